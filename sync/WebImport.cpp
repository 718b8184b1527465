/*
 * Takes owners' web-entered new goods and stock movements from the online-query server into the
 * local database, then removes them on the server. Server rows are parsed into WebGoods and
 * WebMovement values; WebRecord keeps, per shop and table, the server ids already taken in, in
 * WebImported. That record is the state shared between loading and importing. Loading and each
 * import first retry the removal of recorded rows, and loading leaves recorded ids out. An import
 * validates, writes and records its group in one transaction, refreshes the planner statistics,
 * then asks the server to delete the taken rows and forgets them once it has.
 */
#include "sync/WebImport.h"

#include "common/Gbk.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/PlannerStatistics.h"
#include "data/Session.h"
#include "data/SyncFlag.h"
#include "goods/GoodsEdit.h"
#include "goods/GoodsNumbering.h"
#include "goods/NewGoods.h"
#include "goods/StockChange.h"
#include "reports/Labels.h"
#include "sync/RemoteServer.h"
#include "sync/SyncData.h"

#include <QDebug>
#include <QSet>

namespace {

// The local names of the two server tables, as WebImported records them.
const QString kWuPinTab = QStringLiteral("WuPin");
// These names serve both as the Tab value in WebImported and as the suffix of the server table.
const QString kShangHuoCheHuoTab = QStringLiteral("ShangHuoCheHuo");

// Stock-ins and withdrawals both live in ShangHuoCheHuo, so every list other than NewGoods maps to
// it.
QString tabOf(WebList list) { return list == WebList::NewGoods ? kWuPinTab : kShangHuoCheHuoTab; }

QString serverTable(const QString &shop, const QString &tab) {
  return QStringLiteral("ORV_") + shop + QLatin1Char('_') + tab;
}

// ---------------------------------------------------------------- the server's rows

QString text(const RemoteServer::Row &row, const char *column) {
  return row.value(QLatin1String(column)).toString();
}

// Parses the column's text as an integer. An absent or non-numeric value gives the fallback: "12"
// gives 12, and "" gives 0 (or -1 where a caller passes it, as for LeiBieID).
qint64 whole(const RemoteServer::Row &row, const char *column, qint64 none = 0) {
  bool ok = false;
  const qint64 value = text(row, column).toLongLong(&ok);
  return ok ? value : none;
}

// A figure; nothing when the server sent none or no number.
std::optional<double> figure(const RemoteServer::Row &row, const char *column) {
  // Keeps "no number" apart from 0: "3.5" gives 3.5, and "" or "abc" gives nullopt, which
  // checkedFigure then refuses.
  bool ok = false;
  const double value = text(row, column).toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// The category id falls back to -1 rather than 0, unlike the other ids.
WebGoods goodsOf(const RemoteServer::Row &row) {
  return {.id = whole(row, "ID"),
          .wuPin = text(row, "WuPin"),
          .keHu = text(row, "KeHu"),
          .keHuID = whole(row, "KeHuID"),
          .pwd = text(row, "Pwd"),
          .geZi = text(row, "GeZi"),
          .leiBie = text(row, "LeiBie"),
          .leiBieID = whole(row, "LeiBieID", -1),
          .danJia = figure(row, "DanJia"),
          .shuLiang = figure(row, "ShuLiang"),
          .beiZhu = text(row, "BeiZhu"),
          .createDt = FromStorageText(text(row, "CreateDt")),
          .wuPinNum = text(row, "WuPinNum"),
          .flag = int(whole(row, "Flag"))};
}

WebMovement movementOf(const RemoteServer::Row &row) {
  return {.id = whole(row, "ID"),
          .wuPinID = whole(row, "WuPinID"),
          .wuPin = text(row, "WuPin"),
          .keHu = text(row, "KeHu"),
          .keHuID = whole(row, "KeHuID"),
          .pwd = text(row, "Pwd"),
          .geZi = text(row, "GeZi"),
          .wuPinNum = text(row, "WuPinNum"),
          .danJia = figure(row, "DanJia"),
          .shuLiang = figure(row, "ShuLiang"),
          .operate = text(row, "Operate"),
          .operateDt = FromStorageText(text(row, "OperateDt")),
          .flag = int(whole(row, "Flag"))};
}

// With no owner a null argument is sent, which the header describes as listing the rows of every
// owner.
QVariant ownerArgument(std::optional<qint64> keHuID) { return keHuID ? QVariant(*keHuID) : QVariant(); }

// ---------------------------------------------------------------- the record

// The server ids of one table recorded for the shop in WebImported.
class WebRecord {
public:
  // Holds the Db by reference, so a record must not outlive it. The insert query is prepared on
  // the first add and reused for later ones.
  WebRecord(Db &db, const QString &shop, const QString &tab) : db_(db), shop_(shop), tab_(tab) {}

  QSet<qint64> ids() {
    Query read(db_, "SELECT RemoteID FROM WebImported WHERE BianHao = :BianHao AND Tab = :Tab");
    read.bind(":BianHao", shop_).bind(":Tab", tab_);
    QSet<qint64> ids;
    while (read.next())
      ids.insert(read.value(0).toLongLong());
    return ids;
  }

  // Each call stores one row stamped with the current time; inside an import this runs within the
  // group's transaction.
  void add(qint64 id) {
    if (!insert_)
      insert_ = std::make_unique<Query>(db_, "INSERT INTO WebImported (BianHao, Tab, RemoteID, ImportDt) "
                                             "VALUES (:BianHao, :Tab, :RemoteID, :ImportDt)");
    insert_->bind(":BianHao", shop_).bind(":Tab", tab_).bind(":RemoteID", id).bind(":ImportDt", Now()).exec();
  }

  // Forgets ids whose rows the server has removed, in one transaction.
  void forget(const QList<qint64> &ids) {
    // The commit comes only after the last delete, so a failing delete throws before any deletion
    // is committed.
    Transaction transaction(db_);
    Query remove(db_,
                 "DELETE FROM WebImported WHERE BianHao = :BianHao AND Tab = :Tab AND RemoteID = :RemoteID");
    for (qint64 id : ids)
      remove.bind(":BianHao", shop_).bind(":Tab", tab_).bind(":RemoteID", id).exec();
    transaction.commit();
  }

private:
  Db &db_;
  const QString shop_;
  const QString tab_;
  std::unique_ptr<Query> insert_;
};

// For example {3, 17} gives "3,17", the form deleteByIDs takes.
QString idList(const QList<qint64> &ids) {
  QStringList texts;
  for (qint64 id : ids)
    texts << QString::number(id);
  return texts.join(QLatin1Char(','));
}

// Removes the recorded rows on the server and then forgets them. False when
// the server did not remove them; they stay recorded for another try. A
// record that cannot be forgotten now only costs a removal more later.
bool removeOnServer(Db &db, RemoteServer &server, const QString &shop, const QString &tab,
                    const QList<qint64> &ids) {
  // An empty list makes no server call and counts as removed, which matches WebImportDone::removed
  // defaulting to true.
  if (ids.isEmpty())
    return true;
  try {
    server.call(QStringLiteral("deleteByIDs"),
                {{QStringLiteral("@Tab"), serverTable(shop, tab)}, {QStringLiteral("@IDs"), idList(ids)}});
  } catch (const RemoteError &error) {
    qWarning() << "web import: the server did not remove the rows taken in:" << error.what();
    return false;
  }
  // At this point the server has already removed the rows, so the result stays true even if
  // forgetting them fails.
  try {
    WebRecord(db, shop, tab).forget(ids);
  } catch (const DbError &error) {
    qWarning() << "web import: the rows removed stay recorded:" << error.what();
  }
  return true;
}

// ---------------------------------------------------------------- checks

// A figure of a row inside its range, or the refusal of the group.
double checkedFigure(const std::optional<double> &value, AmountRange range, const QString &message,
                     int icon) {
  // A missing value, or one CheckedAmount does not accept, throws a Refusal that abandons the
  // whole group. An accepted one is rounded with RoundMoney.
  const std::optional<double> checked = value ? CheckedAmount(*value, range) : std::nullopt;
  if (!checked)
    throw Refusal(message, {}, icon);
  return RoundMoney(*checked);
}

// Reads the owner's name and key from the local KeHu row, never from the web row. Returns nullopt
// when no owner has that ID.
std::optional<ImportOwner> localOwner(Db &db, qint64 keHuID) {
  Query owner(db, "SELECT Name, Pwd FROM KeHu WHERE ID = :ID");
  owner.bind(":ID", keHuID);
  if (!owner.next())
    return std::nullopt;
  return ImportOwner{owner.value(0).toString(), keHuID, owner.value(1).toString()};
}

// Labels are queued for the session's current user, not for the uid passed to the import.
void queueLabels(Db &db, const QString &name, double price, const QString &number, const QString &cubby,
                 double quantity) {
  AddTiaoMa(db, CurrentSession().userId, TiaoMaGoods{name, FormatMoney(price), number, cubby}, quantity);
}

} // namespace

QString WebTableName(const QString &shop, WebList list) { return serverTable(shop, tabOf(list)); }

// A goods row is listed with its server id negated, so listed 5 becomes -5. A movement keeps its
// id unchanged.
qint64 WebRowServerId(WebList list, qint64 listedId) {
  return list == WebList::NewGoods ? -listedId : listedId;
}

void ConnectWebImport(RemoteServer &server, const RemoteSettings &settings, const QString &shop,
                      const QString &queryPwd) {
  // Both checks run before any connection is opened, and the shop number is compared trimmed.
  if (shop.trimmed().isEmpty() || !NamesAServer(settings))
    throw Refusal(kQingSheZhiWangLuo);
  int account = -1;
  try {
    server.open(settings);
    account = server.login(shop.trimmed(), queryPwd);
  } catch (const RemoteError &error) {
    qWarning() << "web import: no connection:" << error.what();
    throw Refusal(kWangLuoLianJieShiBai);
  }
  // A barred account gets its own text; any other negative result means the number and password
  // opened no account.
  if (account == kLoginBarred)
    throw Refusal(kLoginBarredText);
  if (account < 0)
    throw Refusal(kWuFaDengLuWangLuo);
}

bool RemoveImportedWebRows(Db &db, RemoteServer &server, const QString &shop) {
  bool all = true;
  // The call comes before "&& all" so that the second table is still tried after the first one
  // fails.
  for (const QString &tab : {kWuPinTab, kShangHuoCheHuoTab}) {
    const QSet<qint64> recorded = WebRecord(db, shop, tab).ids();
    all = removeOnServer(db, server, shop, tab, recorded.values()) && all;
  }
  return all;
}

// Called first so that the ids it forgets are gone; rows whose removal failed stay recorded and
// are filtered out below. Its result is not checked here.
WebLists LoadWebLists(Db &db, RemoteServer &server, const QString &shop, std::optional<qint64> keHuID) {
  RemoveImportedWebRows(db, server, shop);
  const QSet<qint64> goodsTaken = WebRecord(db, shop, kWuPinTab).ids();
  const QSet<qint64> movementsTaken = WebRecord(db, shop, kShangHuoCheHuoTab).ids();
  WebLists lists;
  for (const RemoteServer::Row &row :
       server.rows(QStringLiteral("web_goods"), {{QStringLiteral("@KeHuID"), ownerArgument(keHuID)}})) {
    const WebGoods goods = goodsOf(row);
    // Goods are compared by server id, which is the listed id negated; movements are compared by
    // their id as given.
    if (!goodsTaken.contains(WebRowServerId(WebList::NewGoods, goods.id)))
      lists.goods << goods;
  }
  // One server query per sign: 1 fills the stock-ins and -1 the withdrawals, using the same owner
  // argument.
  for (auto [sign, list] : {std::pair{1, &lists.stockIns}, std::pair{-1, &lists.withdrawals}})
    for (const RemoteServer::Row &row :
         server.rows(QStringLiteral("web_movements"),
                     {{QStringLiteral("@KeHuID"), ownerArgument(keHuID)}, {QStringLiteral("@Sign"), sign}})) {
      const WebMovement movement = movementOf(row);
      if (!movementsTaken.contains(movement.id))
        *list << movement;
    }
  return lists;
}

// The counter is advanced only after the goods are written, and both steps share the caller's
// transaction.
qint64 ImportNewWuPin(Db &db, const NewGoods &goods, const ImportOwner &owner, int bianMaMode,
                      const QString &uid) {
  const qint64 id = NewGoodsWriter(db).add(goods, owner, uid);
  AdvanceWuPinNumCounter(db, bianMaMode, owner.name, owner.id, goods.number);
  return id;
}

bool ImportShangHuoCheHuoRow(Db &db, const WebMovement &row, const QString &uid) {
  std::optional<ImportOwner> owner;
  {
    // The goods must match both the row's WuPinID and its KeHuID. The block ends the read query
    // before the writes begin.
    Query goods(db, "SELECT KeHu, Pwd FROM WuPin WHERE ID = :ID AND KeHuID = :KeHuID");
    goods.bind(":ID", row.wuPinID).bind(":KeHuID", row.keHuID);
    if (goods.next())
      owner = ImportOwner{goods.value(0).toString(), row.keHuID, goods.value(1).toString()};
  }
  if (!owner)
    return false;
  // The quantity is signed: with a stock of 10, a withdrawal of -3 leaves 7. A missing quantity
  // counts as 0, although ImportWebMovements checks it first.
  const double quantity = RoundMoney(row.shuLiang.value_or(0));
  Query move(db, "UPDATE WuPin SET " + kResyncFlag + ", ShuLiang = ShuLiang + :ShuLiang WHERE ID = :WuPinID");
  move.bind(":ShuLiang", quantity).bind(":WuPinID", row.wuPinID).exec();
  // The owner's name, ID and key come from the local goods row, and the time is now rather than
  // the row's OperateDt.
  InsertStockMovement(db, {.wuPinID = row.wuPinID,
                           .danJia = row.danJia.value_or(0),
                           .wuPin = row.wuPin,
                           .keHu = owner->name,
                           .keHuID = owner->id,
                           .pwd = owner->pwd,
                           .geZi = row.geZi,
                           .wuPinNum = row.wuPinNum,
                           .shuLiang = quantity,
                           .operate = row.operate,
                           .uid = uid,
                           .operateDt = Now()});
  return true;
}

WebImportDone ImportWebGoods(Db &db, RemoteServer &server, const QString &shop, int bianMaMode,
                             const QList<WebGoods> &rows, bool labels, const QString &uid) {
  // Retries the removal of earlier imports before this group starts.
  RemoveImportedWebRows(db, server, shop);
  QList<qint64> taken;
  WebImportDone done;
  {
    Transaction transaction(db);
    WebRecord record(db, shop, kWuPinTab);
    // Rows taken in since the list was read (in another window, or a list
    // that could not be read again) are not taken in twice.
    const QSet<qint64> recorded = record.ids();
    // Every row is checked before the flag and record skip, so a bad row refuses the group even if
    // it would have been skipped.
    for (const WebGoods &row : rows) {
      if (GbkWidth(row.wuPin.trimmed()) > kWuPinNameWidth)
        throw Refusal(row.wuPin + QStringLiteral("名称太长！"), {}, TiShi_IconError);
      const double quantity = checkedFigure(row.shuLiang, kGoodsQuantityRange,
                                            row.wuPin + QStringLiteral(" 数量不对！"), TiShi_IconError);
      const double price = checkedFigure(row.danJia, kGoodsPriceRange,
                                         row.wuPin + QStringLiteral(" 单价不对！"), TiShi_IconError);
      const qint64 serverId = WebRowServerId(WebList::NewGoods, row.id);
      // Rows with another Flag, or rows already recorded, are skipped without being named in
      // passedOver.
      if (row.flag != kWebNewGoodsFlag || recorded.contains(serverId))
        continue;
      const std::optional<ImportOwner> owner = localOwner(db, row.keHuID);
      // Per-owner numbering has no number for an owner unknown here; a row
      // without a number is passed over rather than waited for.
      const QString number = owner ? GetNewWuPinNum(db, bianMaMode, owner->name, owner->id) : QString();
      // A number already in use locally leaves the row passed over, as an unknown owner does.
      if (!owner || WuPinNumExists(db, number)) {
        done.passedOver << row.wuPin;
        continue;
      }
      // The price and quantity are the checked, rounded values, and the cost is set to 0.
      const NewGoods goods{.name = row.wuPin,
                           .number = number,
                           .cubby = row.geZi,
                           .remark = row.beiZhu,
                           .category = row.leiBie,
                           .categoryId = row.leiBieID,
                           .price = price,
                           .quantity = quantity,
                           .cost = 0};
      ImportNewWuPin(db, goods, *owner, bianMaMode, uid);
      if (labels)
        queueLabels(db, goods.name, goods.price, goods.number, goods.cubby, goods.quantity);
      // The id is recorded in the same transaction as the goods, so they commit or fail together.
      record.add(serverId);
      taken << serverId;
    }
    transaction.commit();
  }
  // Runs after the commit, even when nothing was taken in.
  UpdatePlannerStatisticsAfterImport(db);
  done.imported = int(taken.size());
  // The server removal happens outside the transaction; if it fails, removed is false and the ids
  // stay recorded for another try.
  done.removed = removeOnServer(db, server, shop, kWuPinTab, taken);
  return done;
}

WebImportDone ImportWebMovements(Db &db, RemoteServer &server, const QString &shop, WebList list,
                                 const QList<WebMovement> &rows, bool labels, const QString &uid) {
  RemoveImportedWebRows(db, server, shop);
  // Only a refused stock-in shows the error icon; a refused withdrawal shows none.
  const int icon = list == WebList::StockIns ? TiShi_IconError : TiShi_IconNone;
  QList<qint64> taken;
  WebImportDone done;
  {
    Transaction transaction(db);
    WebRecord record(db, shop, kShangHuoCheHuoTab);
    const QSet<qint64> recorded = record.ids();
    // The row is a copy so that its quantity can be replaced by the checked and rounded value
    // before use.
    for (WebMovement row : rows) {
      row.shuLiang = checkedFigure(row.shuLiang, kSignedGoodsQuantityRange,
                                   row.wuPin + QStringLiteral(" 数量不对！"), icon);
      if (recorded.contains(row.id))
        continue;
      // The movement is passed over when no local goods item has both its WuPinID and its KeHuID.
      if (!ImportShangHuoCheHuoRow(db, row, uid)) {
        done.passedOver << row.wuPin;
        continue;
      }
      // Labels are queued only for stock-ins (kShangHuo), with a missing price printed as 0.
      if (labels && row.operate == kShangHuo)
        queueLabels(db, row.wuPin, row.danJia.value_or(0), row.wuPinNum, row.geZi, *row.shuLiang);
      record.add(row.id);
      taken << row.id;
    }
    transaction.commit();
  }
  UpdatePlannerStatisticsAfterImport(db);
  done.imported = int(taken.size());
  done.removed = removeOnServer(db, server, shop, kShangHuoCheHuoTab, taken);
  return done;
}

// Converts listed ids to server ids, so listed goods 5 and 8 are sent as "-5,-8". Nothing is
// recorded in WebImported.
int DeleteWebRows(RemoteServer &server, const QString &shop, WebList list, const QList<qint64> &listedIds) {
  QList<qint64> ids;
  for (qint64 id : listedIds)
    ids << WebRowServerId(list, id);
  return server.call(QStringLiteral("deleteByIDs"), {{QStringLiteral("@Tab"), WebTableName(shop, list)},
                                                     {QStringLiteral("@IDs"), idList(ids)}});
}

QString WebImportLogLine(const QString &userName, const QDateTime &at) {
  return userName + QStringLiteral(" 导入网上数据，操作时间：") + ToDisplayDateTime(at);
}

// Withdrawals, and any value outside the enum, fall through to the last line.
QString WebDeleteLogLine(const QString &userName, WebList list) {
  switch (list) {
  case WebList::NewGoods:
    return QStringLiteral("删除格主网上添加的新物品数据，操作人：") + userName;
  case WebList::StockIns:
    return QStringLiteral("删除格主网上上货数据，操作人：") + userName;
  case WebList::Withdrawals:
    break;
  }
  return QStringLiteral("删除格主网上撤货数据，操作人：") + userName;
}

// ["A", "B"] gives kMeiYouDaoRu, then "A", then "B".
QStringList PassedOverLines(const QStringList &names) {
  if (names.isEmpty())
    return {};
  return QStringList{kMeiYouDaoRu} + names;
}
