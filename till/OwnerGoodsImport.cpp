/*
 * Imports an owner's goods from a workbook in two steps. StageOwnerGoods reads the new-goods sheet
 * and the stock-movement sheet row by row into WuPinTemp and ShangHuoCheHuoTemp under the
 * operator's uid, each row in a savepoint of its own, and returns a mark per row for the result
 * column. The staged rows can then be listed through the SQL texts and removed one at a time.
 * ImportStagedNewGoods and ImportStagedMovements turn them into goods rows or stock changes with a
 * movement record and optional labels, then empty their staging; ClearGoodsStaging empties both
 * tables for the uid.
 */
#include "till/OwnerGoodsImport.h"

#include "common/PinYin.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "exchange/Labels.h"
#include "exchange/WorkbookListItems.h"
#include "exchange/XlsxReader.h"
#include "till/GoodsNumbering.h"
#include "till/Pricing.h"
#include "till/StockChange.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// 1-based columns the per-row result marks are written to on each sheet.
constexpr int kNewGoodsResultColumn = 9;
constexpr int kMovementsResultColumn = 10;
constexpr int kMaxNameLength = 50;
constexpr double kMaxAmount = 65535;

// ---------------------------------------------------------------- reading cells

QString cellText(const XlsxSheet &sheet, int row, int column) { return sheet.text(row, column); }

// A cell as a number: a number cell, or a text that reads as one after
// trimming. Nothing for an empty cell or any other text.
std::optional<double> cellNumber(const XlsxSheet &sheet, int row, int column) {
  const QVariant value = sheet.value(row, column);
  // A non-finite number cell counts as no number.
  if (value.typeId() == QMetaType::Double)
    return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
  bool ok = false;
  // Text is trimmed first: " 12 " reads as 12, "12元" reads as nothing.
  const double number = value.toString().trimmed().toDouble(&ok);
  return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// An optional number cell: an empty cell is 0.
std::optional<double> cellNumberOrZero(const XlsxSheet &sheet, int row, int column) {
  // Blank or whitespace-only gives 0; any other text must still parse, else the row fails.
  if (cellText(sheet, row, column).trimmed().isEmpty())
    return 0.0;
  return cellNumber(sheet, row, column);
}

// A whole number cell (a goods ID).
std::optional<qint64> cellWholeNumber(const XlsxSheet &sheet, int row, int column) {
  const std::optional<double> number = cellNumber(sheet, row, column);
  // 12.0 passes and 12.5 does not; beyond 9e15 the double is refused, keeping the value exact and
  // within qint64 before the cast.
  if (!number || *number != std::trunc(*number) || std::fabs(*number) > 9e15)
    return std::nullopt;
  return qint64(*number);
}

// Stored as the shop shows money: 12.34 under "0.#" is 12.3.
bool endOfData(const XlsxSheet &sheet, int row) { return cellText(sheet, row, 1).trimmed().isEmpty(); }

// ---------------------------------------------------------------- staging

struct StagedCategory {
  // -1 with empty text stands for no category, which a blank cell is allowed to give.
  qint64 id = -1;
  QString text;
};

// The category column: empty, or an item of an existing category.
std::optional<StagedCategory> readCategory(Db &db, const QString &item) {
  if (item.trimmed().isEmpty())
    return StagedCategory{};
  // The item must carry an ID that ListItemId can read and that exists in LeiBie; either miss
  // fails the row.
  const std::optional<qint64> id = ListItemId(item);
  if (!id)
    return std::nullopt;
  Query exists(db, "SELECT 1 FROM LeiBie WHERE ID = :ID");
  exists.bind(":ID", *id);
  if (!exists.next())
    return std::nullopt;
  return StagedCategory{*id, GetListText(item.trimmed())};
}

// One row of "新物品"; true when it was staged.
bool stageNewGoods(Db &db, const XlsxSheet &sheet, int row, const ImportOwner &owner, const QString &uid) {
  // Columns: 1 name, 2 number, 3 category, 4 cubby, 5 quantity, 6 price, 7 cost, 8 remark;
  // quantity and price must be numbers, cost may be blank.
  const std::optional<double> quantity = cellNumber(sheet, row, 5);
  const std::optional<double> price = cellNumber(sheet, row, 6);
  const std::optional<double> cost = cellNumberOrZero(sheet, row, 7);
  const std::optional<StagedCategory> category = readCategory(db, cellText(sheet, row, 3));
  if (!quantity || !price || !cost || !category)
    return false;
  // The one price fills all five DanJia columns.
  Query insert(db,
               "INSERT INTO WuPinTemp (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, Flag, UID, LeiBie, "
               "LeiBieID, DanJia, DanJia1, DanJia2, DanJia3, DanJia4, CreateDt, ShuLiang, PIC, BeiZhu, "
               "ChengBenJia, Checked) VALUES (:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, :Pwd, 0, :UID, "
               ":LeiBie, :LeiBieID, :DanJia, :DanJia, :DanJia, :DanJia, :DanJia, :CreateDt, :ShuLiang, '', "
               ":BeiZhu, :ChengBenJia, 0)");
  insert.bind(":WuPin", cellText(sheet, row, 1))
      .bind(":WuPinNum", cellText(sheet, row, 2))
      .bind(":GeZi", cellText(sheet, row, 4))
      .bind(":KeHu", owner.name)
      .bind(":KeHuID", owner.id)
      .bind(":Pwd", owner.pwd)
      .bind(":UID", uid)
      .bind(":LeiBie", category->text)
      .bind(":LeiBieID", category->id)
      .bind(":DanJia", RoundMoney(*price))
      .bind(":CreateDt", Now())
      .bind(":ShuLiang", RoundMoney(*quantity))
      .bind(":BeiZhu", cellText(sheet, row, 8))
      .bind(":ChengBenJia", RoundMoney(*cost));
  // Staged only when exactly one row went in.
  return insert.exec() == 1;
}

enum class MovementRow { Skipped, Staged, Failed };

// One row of "上货撤货".
MovementRow stageMovement(Db &db, const XlsxSheet &sheet, int row, const ImportOwner &owner,
                          const QString &uid) {
  // A blank quantity or the exact text 0 skips the row without a mark.
  const QString quantityText = cellText(sheet, row, 6).trimmed();
  if (quantityText.isEmpty() || quantityText == QLatin1String("0"))
    return MovementRow::Skipped;
  // Columns: 1 goods ID, 2 name, 3 number, 4 cubby, 6 quantity, 7 operation, 8 price, 9 cost.
  const std::optional<qint64> goodsId = cellWholeNumber(sheet, row, 1);
  const std::optional<double> quantity = cellNumber(sheet, row, 6);
  const std::optional<double> price = cellNumberOrZero(sheet, row, 8);
  const std::optional<double> cost = cellNumberOrZero(sheet, row, 9);
  if (!goodsId || !quantity || !price || !cost)
    return MovementRow::Failed;
  const QString operate = cellText(sheet, row, 7);
  // The sign comes from the operation, not the cell: -3 under kShangHuo is stored as +3, any other
  // operation as -3.
  const double amount = RoundMoney(std::fabs(*quantity));
  Query insert(db,
               "INSERT INTO ShangHuoCheHuoTemp (KeHuID, KeHu, WuPin, WuPinNum, GeZi, KuCun, ShuLiang, "
               "Operate, Pwd, WuPinID, DanJia, ChengBenJia, UID, OperateDt, Flag) VALUES (:KeHuID, :KeHu, "
               ":WuPin, :WuPinNum, :GeZi, 0, :ShuLiang, :Operate, :Pwd, :WuPinID, :DanJia, :ChengBenJia, "
               ":UID, :OperateDt, 0)");
  insert.bind(":KeHuID", owner.id)
      .bind(":KeHu", owner.name)
      .bind(":WuPin", cellText(sheet, row, 2))
      .bind(":WuPinNum", cellText(sheet, row, 3))
      .bind(":GeZi", cellText(sheet, row, 4))
      .bind(":ShuLiang", operate == kShangHuo ? amount : -amount)
      .bind(":Operate", operate)
      .bind(":Pwd", owner.pwd)
      .bind(":WuPinID", *goodsId)
      .bind(":DanJia", RoundMoney(*price))
      .bind(":ChengBenJia", RoundMoney(*cost))
      .bind(":UID", uid)
      .bind(":OperateDt", Now());
  return insert.exec() == 1 ? MovementRow::Staged : MovementRow::Failed;
}

// Runs one row's staging in a savepoint of its own: a row that fails takes
// nothing with it, and the rows around it stay.
template <typename Stage> auto inSavepoint(Db &db, Stage stage) -> decltype(stage()) {
  Transaction savepoint(db);
  const auto result = stage();
  savepoint.commit();
  return result;
}

// ---------------------------------------------------------------- importing

struct StagedGoods {
  QString name, number, cubby, remark, category;
  qint64 categoryId = -1;
  double price = 0, quantity = 0, cost = 0;
};

// Read back in ID order, the order the rows were staged.
std::vector<StagedGoods> readStagedGoods(Db &db, const QString &uid) {
  Query read(db, "SELECT * FROM WuPinTemp WHERE UID = :UID ORDER BY ID");
  read.bind(":UID", uid);
  std::vector<StagedGoods> goods;
  while (read.next())
    goods.push_back({read.value("WuPin").toString(), read.value("WuPinNum").toString(),
                     read.value("GeZi").toString(), read.value("BeiZhu").toString(),
                     read.value("LeiBie").toString(), read.value("LeiBieID").toLongLong(),
                     read.value("DanJia").toDouble(), read.value("ShuLiang").toDouble(),
                     read.value("ChengBenJia").toDouble()});
  return goods;
}

// A throw here leaves ImportStagedNewGoods before its commit, so none of the part's goods are
// imported.
void checkNewGoods(const StagedGoods &goods) {
  if (goods.name.trimmed().size() > kMaxNameLength)
    throw GoodsImportRefused(goods.name + QStringLiteral("名称太长！"));
  if (goods.quantity < 0 || goods.quantity > kMaxAmount)
    throw GoodsImportRefused(goods.name + QStringLiteral(" 数量不对！"));
  if (goods.price < 0 || goods.price > kMaxAmount)
    throw GoodsImportRefused(goods.name + QStringLiteral(" 单价不对！"));
}

// The row's own number when it has one that is free; otherwise one drawn
// from the counters (drawn is set then). A draw that yields nothing free
// refuses the part instead of drawing for ever.
QString goodsNumber(Db &db, const StagedGoods &goods, const ImportOwner &owner, bool *drawn) {
  *drawn = false;
  // An empty number, or one already taken, falls through to a drawn one.
  if (!goods.number.isEmpty() && !WuPinNumExists(db, goods.number))
    return goods.number;
  const QString number = GetNewWuPinNum(db, owner.name, owner.id);
  if (number.isEmpty() || WuPinNumExists(db, number))
    throw GoodsImportRefused(goods.name + QStringLiteral(" 没有可用的物品编号！"));
  *drawn = true;
  return number;
}

// The movement record of a goods item, as every stock change writes one.
struct Movement {
  qint64 goodsId = 0;
  QString name, number, cubby, operate;
  double quantity = 0, price = 0, cost = 0;
};

void recordMovement(Db &db, const Movement &m, const ImportOwner &owner, const QString &uid) {
  // Every field comes from the movement and the owner; the time is taken now.
  InsertStockMovement(db, {.wuPinID = m.goodsId,
                           .danJia = m.price,
                           .chengBenJia = m.cost,
                           .wuPin = m.name,
                           .keHu = owner.name,
                           .keHuID = owner.id,
                           .pwd = owner.pwd,
                           .geZi = m.cubby,
                           .wuPinNum = m.number,
                           .shuLiang = m.quantity,
                           .operate = m.operate,
                           .uid = uid,
                           .operateDt = Now()});
}

void queueLabels(Db &db, const Movement &m) {
  // The label shows the price as FormatMoney gives it, and one label is asked for per unit of
  // quantity.
  AddTiaoMa(db, TiaoMaGoods{m.name, FormatMoney(m.price), m.number, m.cubby}, m.quantity);
}

qint64 insertGoods(Db &db, const StagedGoods &goods, const QString &number, const ImportOwner &owner,
                   const QString &uid) {
  // New goods start with UseHuiYuanZheKou 0, CXZheKou 10, CXEndDt equal to the creation time and
  // PinYin from the name.
  Query insert(db,
               "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, Flag, UID, LeiBie, LeiBieID, "
               "ChengBenJia, DanJia, DanJia1, DanJia2, DanJia3, DanJia4, CreateDt, ShuLiang, PIC, BeiZhu, "
               "UseHuiYuanZheKou, PinYin, CXZheKou, CXEndDt) VALUES (:WuPin, :WuPinNum, :GeZi, :KeHu, "
               ":KeHuID, :Pwd, 0, :UID, :LeiBie, :LeiBieID, :ChengBenJia, :DanJia, :DanJia, :DanJia, "
               ":DanJia, :DanJia, :CreateDt, :ShuLiang, '', :BeiZhu, 0, :PinYin, 10, :CreateDt)");
  insert.bind(":WuPin", goods.name)
      .bind(":WuPinNum", number)
      .bind(":GeZi", goods.cubby)
      .bind(":KeHu", owner.name)
      .bind(":KeHuID", owner.id)
      .bind(":Pwd", owner.pwd)
      .bind(":UID", uid)
      .bind(":LeiBie", goods.category)
      .bind(":LeiBieID", goods.categoryId)
      .bind(":ChengBenJia", goods.cost)
      .bind(":DanJia", goods.price)
      .bind(":CreateDt", Now())
      .bind(":ShuLiang", goods.quantity)
      .bind(":BeiZhu", goods.remark)
      .bind(":PinYin", GetPYStr(goods.name))
      .exec();
  // The new row's ID becomes the goods ID of its movement record.
  return db.lastInsertId();
}

} // namespace

void ClearGoodsStaging(Db &db, const QString &uid) {
  Transaction transaction(db);
  // Both staging tables are emptied for this uid only, in one transaction.
  for (const char *sql :
       {"DELETE FROM WuPinTemp WHERE UID = :UID", "DELETE FROM ShangHuoCheHuoTemp WHERE UID = :UID"}) {
    Query clear(db, QString::fromLatin1(sql));
    clear.bind(":UID", uid).exec();
  }
  transaction.commit();
}

QList<WorkbookRowMark> StageOwnerGoods(Db &db, const XlsxReader &workbook, const ImportOwner &owner,
                                       const QString &uid, const WorkbookImportProgress &progress) {
  QList<WorkbookRowMark> marks;
  Transaction transaction(db);
  // Checked before each row; the throw leaves the outer transaction uncommitted, so no row of the
  // run stays staged.
  const auto nextRow = [&] {
    if (progress.cancelled())
      throw WorkbookImportCancelled();
  };
  // A missing sheet is passed over; rows start at 2 and end at the first blank name in column 1.
  if (const XlsxSheet *sheet = workbook.sheet(kNewGoodsSheet))
    for (int row = 2; !endOfData(*sheet, row); ++row) {
      nextRow();
      const bool staged = inSavepoint(db, [&] { return stageNewGoods(db, *sheet, row, owner, uid); });
      marks.append({kNewGoodsSheet, row, kNewGoodsResultColumn, staged});
    }
  if (const XlsxSheet *sheet = workbook.sheet(kMovementsSheet))
    for (int row = 2; !endOfData(*sheet, row); ++row) {
      nextRow();
      const MovementRow staged = inSavepoint(db, [&] { return stageMovement(db, *sheet, row, owner, uid); });
      // Skipped rows get no mark; the others are marked as staged or failed.
      if (staged != MovementRow::Skipped)
        marks.append({kMovementsSheet, row, kMovementsResultColumn, staged == MovementRow::Staged});
    }
  transaction.commit();
  return marks;
}

QString StagedNewGoodsSql() {
  // JiaZhi is price times quantity; the caller binds :UID.
  return QStringLiteral("SELECT *, DanJia*ShuLiang AS JiaZhi FROM WuPinTemp WHERE UID = :UID");
}

QString StagedMovementsSql() {
  return QStringLiteral(
      "SELECT *, DanJia*ShuLiang AS JiaZhi FROM ShangHuoCheHuoTemp WHERE UID = :UID AND Operate = :Operate");
}

void DeleteStagedNewGoods(Db &db, qint64 id) {
  // Deletes by ID alone, whatever the uid.
  Query remove(db, "DELETE FROM WuPinTemp WHERE ID = :ID");
  remove.bind(":ID", id).exec();
}

void DeleteStagedMovement(Db &db, qint64 id) {
  Query remove(db, "DELETE FROM ShangHuoCheHuoTemp WHERE ID = :ID");
  remove.bind(":ID", id).exec();
}

int ImportStagedNewGoods(Db &db, const ImportOwner &owner, const QString &uid, bool labels) {
  Transaction transaction(db);
  const std::vector<StagedGoods> staged = readStagedGoods(db, uid);
  for (const StagedGoods &goods : staged) {
    checkNewGoods(goods);
    bool drawn = false;
    const QString number = goodsNumber(db, goods, owner, &drawn);
    const Movement stockIn{insertGoods(db, goods, number, owner, uid),
                           goods.name,
                           number,
                           goods.cubby,
                           kShangHuo,
                           goods.quantity,
                           goods.price,
                           goods.cost};
    recordMovement(db, stockIn, owner, uid);
    // Only a drawn number moves the counter on; a row's own free number leaves it alone.
    if (drawn)
      AdvanceWuPinNumCounter(db, BianMaMode, owner.name, owner.id, number);
    if (labels)
      queueLabels(db, stockIn);
  }
  Query done(db, "DELETE FROM WuPinTemp WHERE UID = :UID");
  done.bind(":UID", uid).exec();
  transaction.commit();
  // The count of staged rows, all of which were imported when this point is reached.
  return int(staged.size());
}

int ImportStagedMovements(Db &db, const ImportOwner &owner, const QString &uid, const QString &operate,
                          bool labels) {
  Transaction transaction(db);
  std::vector<Movement> staged;
  {
    // Only this operation's rows, in ID order.
    Query read(db, "SELECT * FROM ShangHuoCheHuoTemp WHERE UID = :UID AND Operate = :Operate ORDER BY ID");
    read.bind(":UID", uid).bind(":Operate", operate);
    while (read.next())
      staged.push_back({read.value("WuPinID").toLongLong(), read.value("WuPin").toString(),
                        read.value("WuPinNum").toString(), read.value("GeZi").toString(), operate,
                        read.value("ShuLiang").toDouble(), read.value("DanJia").toDouble(),
                        read.value("ChengBenJia").toDouble()});
  }
  // Adds the signed quantity, turns any nonzero Flag into -1, and matches only goods of this
  // owner.
  Query apply(db, "UPDATE WuPin SET Flag=(iif(Flag=0, 0, -1 )), ShuLiang = ShuLiang + :ShuLiang "
                  "WHERE ID = :WuPinID AND KeHuID = :KeHuID");
  int applied = 0;
  for (const Movement &movement : staged) {
    // A quantity beyond ±kMaxAmount refuses the whole run before its commit.
    if (movement.quantity < -kMaxAmount || movement.quantity > kMaxAmount)
      throw GoodsImportRefused(movement.name + QStringLiteral(" 数量不对！"));
    apply.bind(":ShuLiang", movement.quantity).bind(":WuPinID", movement.goodsId).bind(":KeHuID", owner.id);
    // A row matching no goods of the owner records nothing and is not counted, yet the delete at
    // the end still clears it.
    if (apply.exec() == 1) {
      recordMovement(db, movement, owner, uid);
      ++applied;
    }
    // Labels are queued for every kShangHuo row, whether or not its update matched.
    if (labels && operate == kShangHuo)
      queueLabels(db, movement);
  }
  Query done(db, "DELETE FROM ShangHuoCheHuoTemp WHERE UID = :UID AND Operate = :Operate");
  done.bind(":UID", uid).bind(":Operate", operate).exec();
  transaction.commit();
  // The number of rows actually applied, which can be fewer than were staged.
  return applied;
}
