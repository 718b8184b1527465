#include "goods/OwnerGoodsImport.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/MoneyFormat.h"
#include "data/PlannerStatistics.h"
#include "data/SyncFlag.h"
#include "goods/BatchStock.h"
#include "goods/GoodsNumbering.h"
#include "goods/Pricing.h"
#include "goods/StockChange.h"
#include "reports/Labels.h"
#include "workbooks/CellAmount.h"
#include "workbooks/WorkbookListItems.h"
#include "workbooks/XlsxReader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int kNewGoodsResultColumn = 9;
constexpr int kMovementsResultColumn = 10;
constexpr int kMaxNameLength = 50;
// The rows that go by between two reports to the operator's window.
constexpr int kProgressStep = 500;

// ---------------------------------------------------------------- progress

// Counts the rows of a long loop for the operator's window: it reports now
// and then how far the loop is, and stops it at the next row once he has
// cancelled (the transaction around the loop then goes back).
class RowProgress {
public:
  RowProgress(const WorkbookImportProgress &progress, int total) : progress_(progress), total_(total) {}

  // Before each row.
  void next() {
    if (progress_.cancelled())
      throw WorkbookImportCancelled();
    if (progress_.report && done_ % kProgressStep == 0)
      progress_.report(done_, total_);
    ++done_;
  }
  // After the last row.
  void finish() const {
    if (progress_.report)
      progress_.report(done_, total_);
  }

private:
  const WorkbookImportProgress &progress_;
  const int total_;
  int done_ = 0;
};

// ---------------------------------------------------------------- reading cells

QString cellText(const XlsxSheet &sheet, int row, int column) { return sheet.text(row, column); }

// The data of a sheet ends at the first row whose first cell is empty; an
// unreadable first cell does not end it.
bool endOfData(const XlsxSheet &sheet, int row) {
  return cellText(sheet, row, 1).trimmed().isEmpty() && !sheet.isUnreadable(row, 1);
}

int dataRows(const XlsxSheet *sheet) { return sheet ? std::max(0, sheet->rowCount() - 1) : 0; }

// Whether a lookup finds a row; it is left reset, holding nothing open.
bool found(Query &lookup) {
  const bool any = lookup.next();
  lookup.reset();
  return any;
}

constexpr const char *kOwnersStockSql = "SELECT ShuLiang FROM WuPin WHERE ID = :ID AND KeHuID = :KeHuID";

// The stock of the owner's goods item at money precision, through a query
// of kOwnersStockSql; nothing when none of his goods has the ID.
std::optional<double> ownersStock(Query &stock, qint64 goodsId, qint64 ownerId) {
  stock.bind(":ID", goodsId).bind(":KeHuID", ownerId);
  const std::optional<double> shuLiang =
      stock.next() ? std::optional<double>(RoundMoney(stock.value(0).toDouble())) : std::nullopt;
  stock.reset();
  return shuLiang;
}

// ---------------------------------------------------------------- staging

struct StagedCategory {
  qint64 id = -1;
  QString text;
};

enum class MovementRow { Skipped, Staged, Failed };

// The rows of one workbook going into the operator's staging, with the
// statements prepared once for all of them.
class GoodsStaging {
public:
  GoodsStaging(Db &db, const ImportOwner &owner, const QString &uid)
      : owner_(owner), uid_(uid), category_(db, "SELECT 1 FROM LeiBie WHERE ID = :ID"),
        stock_(db, kOwnersStockSql),
        withdrawn_(db, "SELECT total(ShuLiang) FROM ShangHuoCheHuoTemp WHERE UID = :UID AND WuPinID = "
                       ":WuPinID AND Operate = :Operate"),
        newGoods_(db,
                  "INSERT INTO WuPinTemp (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, Flag, UID, LeiBie, "
                  "LeiBieID, DanJia, DanJia1, DanJia2, DanJia3, DanJia4, CreateDt, ShuLiang, PIC, BeiZhu, "
                  "ChengBenJia, Checked) VALUES (:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, :Pwd, 0, :UID, "
                  ":LeiBie, :LeiBieID, :DanJia, :DanJia, :DanJia, :DanJia, :DanJia, :CreateDt, :ShuLiang, "
                  "'', :BeiZhu, :ChengBenJia, 0)"),
        movement_(db,
                  "INSERT INTO ShangHuoCheHuoTemp (KeHuID, KeHu, WuPin, WuPinNum, GeZi, KuCun, ShuLiang, "
                  "Operate, Pwd, WuPinID, DanJia, ChengBenJia, UID, OperateDt, Flag) VALUES (:KeHuID, "
                  ":KeHu, :WuPin, :WuPinNum, :GeZi, :KuCun, :ShuLiang, :Operate, :Pwd, :WuPinID, :DanJia, "
                  ":ChengBenJia, :UID, :OperateDt, 0)") {}

  // One row of "新物品"; true when it was staged.
  bool stageNewGoods(const XlsxSheet &sheet, int row) {
    const std::optional<double> quantity = CellAmount(sheet, row, 5, kGoodsQuantityRange);
    const std::optional<double> price = CellAmount(sheet, row, 6, kGoodsPriceRange);
    const std::optional<double> cost = OptionalCellAmount(sheet, row, 7, kGoodsPriceRange);
    const std::optional<StagedCategory> category = readCategory(cellText(sheet, row, 3));
    if (!quantity || !price || !cost || !category)
      return false;
    newGoods_.bind(":WuPin", cellText(sheet, row, 1))
        .bind(":WuPinNum", cellText(sheet, row, 2))
        .bind(":GeZi", cellText(sheet, row, 4))
        .bind(":KeHu", owner_.name)
        .bind(":KeHuID", owner_.id)
        .bind(":Pwd", owner_.pwd)
        .bind(":UID", uid_)
        .bind(":LeiBie", category->text)
        .bind(":LeiBieID", category->id)
        .bind(":DanJia", RoundMoney(*price))
        .bind(":CreateDt", Now())
        .bind(":ShuLiang", RoundMoney(*quantity))
        .bind(":BeiZhu", cellText(sheet, row, 8))
        .bind(":ChengBenJia", RoundMoney(*cost));
    return newGoods_.exec() == 1;
  }

  // One row of "上货撤货": a stock-in or a withdrawal of one of the owner's
  // goods, a withdrawal no more than the item's stock less what is already
  // staged to leave it.
  MovementRow stageMovement(const XlsxSheet &sheet, int row) {
    if (cellText(sheet, row, 6).trimmed().isEmpty())
      return MovementRow::Skipped;
    const std::optional<double> quantity = CellAmount(sheet, row, 6, kGoodsQuantityRange);
    if (quantity && RoundMoney(*quantity) == 0)
      return MovementRow::Skipped;
    const std::optional<qint64> goodsId =
        CheckedWholeNumber(cellText(sheet, row, 1), 1, std::numeric_limits<qint64>::max());
    const std::optional<double> price = OptionalCellAmount(sheet, row, 8, kGoodsPriceRange);
    const std::optional<double> cost = OptionalCellAmount(sheet, row, 9, kGoodsPriceRange);
    const QString operate = cellText(sheet, row, 7).trimmed();
    if (!goodsId || !quantity || !price || !cost || (operate != kShangHuo && operate != kCheHuo))
      return MovementRow::Failed;
    const std::optional<double> stock = ownersStock(stock_, *goodsId, owner_.id);
    if (!stock)
      return MovementRow::Failed;
    const double amount = RoundMoney(*quantity);
    if (operate == kCheHuo && amount > RoundMoney(*stock + stagedWithdrawals(*goodsId)))
      return MovementRow::Failed;
    movement_.bind(":KeHuID", owner_.id)
        .bind(":KeHu", owner_.name)
        .bind(":WuPin", cellText(sheet, row, 2))
        .bind(":WuPinNum", cellText(sheet, row, 3))
        .bind(":GeZi", cellText(sheet, row, 4))
        .bind(":KuCun", *stock)
        .bind(":ShuLiang", operate == kShangHuo ? amount : -amount)
        .bind(":Operate", operate)
        .bind(":Pwd", owner_.pwd)
        .bind(":WuPinID", *goodsId)
        .bind(":DanJia", RoundMoney(*price))
        .bind(":ChengBenJia", RoundMoney(*cost))
        .bind(":UID", uid_)
        .bind(":OperateDt", Now());
    return movement_.exec() == 1 ? MovementRow::Staged : MovementRow::Failed;
  }

private:
  // The category column: empty, or an item of an existing category.
  std::optional<StagedCategory> readCategory(const QString &item) {
    if (item.trimmed().isEmpty())
      return StagedCategory{};
    const std::optional<qint64> id = ListItemId(item);
    if (!id || !found(category_.bind(":ID", *id)))
      return std::nullopt;
    return StagedCategory{*id, GetListText(item.trimmed())};
  }

  // The withdrawals already staged for the item, 0 or less.
  double stagedWithdrawals(qint64 goodsId) {
    withdrawn_.bind(":UID", uid_).bind(":WuPinID", goodsId).bind(":Operate", kCheHuo);
    const double staged = withdrawn_.next() ? withdrawn_.value(0).toDouble() : 0;
    withdrawn_.reset();
    return staged;
  }

  const ImportOwner &owner_;
  const QString &uid_;
  Query category_;
  Query stock_;
  Query withdrawn_;
  Query newGoods_;
  Query movement_;
};

// ---------------------------------------------------------------- importing

std::vector<NewGoods> readStagedGoods(Db &db, const QString &uid) {
  Query read(db, "SELECT WuPin, WuPinNum, GeZi, BeiZhu, LeiBie, LeiBieID, DanJia, ShuLiang, ChengBenJia "
                 "FROM WuPinTemp WHERE UID = :UID ORDER BY ID");
  read.bind(":UID", uid);
  std::vector<NewGoods> goods;
  while (read.next())
    goods.push_back({read.value(0).toString(), read.value(1).toString(), read.value(2).toString(),
                     read.value(3).toString(), read.value(4).toString(), read.value(5).toLongLong(),
                     read.value(6).toDouble(), read.value(7).toDouble(), read.value(8).toDouble()});
  return goods;
}

// A staged row's figures, checked again as the import takes them: the
// staging is a table anyone's rows may have been left in.
void checkFigures(const QString &name, double quantity, double price, double cost) {
  if (!CheckedAmount(quantity, kGoodsQuantityRange))
    throw Refusal(name + QStringLiteral(" 数量不对！"), {}, TiShi_IconError);
  if (!CheckedAmount(price, kGoodsPriceRange))
    throw Refusal(name + QStringLiteral(" 单价不对！"), {}, TiShi_IconError);
  if (!CheckedAmount(cost, kGoodsPriceRange))
    throw Refusal(name + QStringLiteral(" 成本价不对！"), {}, TiShi_IconError);
}

void checkNewGoods(const NewGoods &goods) {
  if (goods.name.trimmed().size() > kMaxNameLength)
    throw Refusal(goods.name + QStringLiteral("名称太长！"), {}, TiShi_IconError);
  checkFigures(goods.name, goods.quantity, goods.price, goods.cost);
}

// The movement record of a goods item, as every stock change writes one.
struct Movement {
  qint64 goodsId = 0;
  QString name, number, cubby, operate;
  double quantity = 0, price = 0, cost = 0;
};

void recordMovement(StockMovementWriter &writer, const Movement &m, const ImportOwner &owner,
                    const QString &uid) {
  writer.insert({.wuPinID = m.goodsId,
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

void queueLabels(Db &db, const QString &labelsFor, const Movement &m) {
  AddTiaoMa(db, labelsFor, TiaoMaGoods{m.name, FormatMoney(m.price), m.number, m.cubby}, m.quantity);
}

// The staged new goods going into the shop, with the statements prepared
// once for all of them.
class NewGoodsImport {
public:
  NewGoodsImport(Db &db, const ImportOwner &owner, int bianMaMode, const QString &uid)
      : db_(db), owner_(owner), bianMaMode_(bianMaMode), uid_(uid),
        numberTaken_(db, "SELECT ID FROM WuPin WHERE WuPinNum = :WuPinNum"), goods_(db) {}

  // The goods item with its first stock-in.
  void add(const NewGoods &staged, const QString &labelsFor) {
    checkNewGoods(staged);
    bool drawn = false;
    NewGoods goods = staged;
    goods.number = goodsNumber(staged, &drawn);
    goods_.add(goods, owner_, uid_);
    if (drawn)
      AdvanceWuPinNumCounter(db_, bianMaMode_, owner_.name, owner_.id, goods.number);
    if (!labelsFor.isEmpty())
      AddTiaoMa(db_, labelsFor, TiaoMaGoods{goods.name, FormatMoney(goods.price), goods.number, goods.cubby},
                goods.quantity);
  }

private:
  bool numberTaken(const QString &number) {
    return number.isEmpty() || found(numberTaken_.bind(":WuPinNum", number));
  }

  // The row's own number when it has one that is free; otherwise one drawn
  // from the counters (drawn is set then). A draw that yields nothing free
  // refuses the part instead of drawing for ever.
  QString goodsNumber(const NewGoods &goods, bool *drawn) {
    *drawn = false;
    if (!numberTaken(goods.number))
      return goods.number;
    const QString number = GetNewWuPinNum(db_, bianMaMode_, owner_.name, owner_.id);
    if (numberTaken(number))
      throw Refusal(goods.name + QStringLiteral(" 没有可用的物品编号！"), {}, TiShi_IconError);
    *drawn = true;
    return number;
  }

  Db &db_;
  const ImportOwner &owner_;
  int bianMaMode_;
  const QString &uid_;
  Query numberTaken_;
  NewGoodsWriter goods_;
};

std::vector<Movement> readStagedMovements(Db &db, const QString &uid, const QString &operate) {
  Query read(db, "SELECT WuPinID, WuPin, WuPinNum, GeZi, ShuLiang, DanJia, ChengBenJia FROM "
                 "ShangHuoCheHuoTemp WHERE UID = :UID AND Operate = :Operate ORDER BY ID");
  read.bind(":UID", uid).bind(":Operate", operate);
  std::vector<Movement> staged;
  while (read.next())
    staged.push_back({read.value(0).toLongLong(), read.value(1).toString(), read.value(2).toString(),
                      read.value(3).toString(), operate, read.value(4).toDouble(), read.value(5).toDouble(),
                      read.value(6).toDouble()});
  return staged;
}

// The staged movements going into the owner's goods, with the statements
// prepared once for all of them.
class MovementImport {
public:
  MovementImport(Db &db, const ImportOwner &owner, const QString &uid)
      : owner_(owner), uid_(uid), stock_(db, kOwnersStockSql),
        apply_(db, "UPDATE WuPin SET " + kResyncFlag +
                       ", ShuLiang = ShuLiang + :ShuLiang WHERE ID = :WuPinID AND KeHuID = :KeHuID"),
        movements_(db) {}

  // Moves the item's stock and records it; false, changing nothing, when the
  // item is not one of the owner's goods. A withdrawal beyond the stock
  // (which a sale since the staging may have lowered) refuses the part.
  bool apply(const Movement &movement) {
    const bool withdrawal = movement.operate == kCheHuo;
    checkFigures(movement.name, withdrawal ? -movement.quantity : movement.quantity, movement.price,
                 movement.cost);
    const std::optional<double> stock = ownersStock(stock_, movement.goodsId, owner_.id);
    if (!stock)
      return false;
    if (withdrawal && RoundMoney(*stock + movement.quantity) < 0)
      throw Refusal(movement.name + QStringLiteral(" ") + kBatchTooMuch, {}, TiShi_IconError);
    apply_.bind(":ShuLiang", movement.quantity).bind(":WuPinID", movement.goodsId).bind(":KeHuID", owner_.id);
    if (apply_.exec() != 1)
      return false;
    recordMovement(movements_, movement, owner_, uid_);
    return true;
  }

private:
  const ImportOwner &owner_;
  const QString &uid_;
  Query stock_;
  Query apply_;
  StockMovementWriter movements_;
};

} // namespace

void ClearGoodsStaging(Db &db, const QString &uid) {
  Transaction transaction(db);
  for (const char *sql :
       {"DELETE FROM WuPinTemp WHERE UID = :UID", "DELETE FROM ShangHuoCheHuoTemp WHERE UID = :UID"}) {
    Query clear(db, QString::fromLatin1(sql));
    clear.bind(":UID", uid).exec();
  }
  transaction.commit();
}

QList<WorkbookRowMark> StageOwnerGoods(Db &db, const XlsxReader &workbook, const ImportOwner &owner,
                                       const QString &uid, const WorkbookImportProgress &progress) {
  const XlsxSheet *newGoods = workbook.sheet(kNewGoodsSheet);
  const XlsxSheet *movements = workbook.sheet(kMovementsSheet);
  QList<WorkbookRowMark> marks;
  Transaction transaction(db);
  GoodsStaging staging(db, owner, uid);
  RowProgress rows(progress, dataRows(newGoods) + dataRows(movements));
  if (newGoods)
    for (int row = 2; !endOfData(*newGoods, row); ++row) {
      rows.next();
      const bool staged = !newGoods->hasUnreadableCell(row) && staging.stageNewGoods(*newGoods, row);
      marks.append({kNewGoodsSheet, row, kNewGoodsResultColumn, staged});
    }
  if (movements)
    for (int row = 2; !endOfData(*movements, row); ++row) {
      rows.next();
      const MovementRow staged =
          movements->hasUnreadableCell(row) ? MovementRow::Failed : staging.stageMovement(*movements, row);
      if (staged != MovementRow::Skipped)
        marks.append({kMovementsSheet, row, kMovementsResultColumn, staged == MovementRow::Staged});
    }
  rows.finish();
  transaction.commit();
  return marks;
}

QString StagedNewGoodsSql() {
  return QStringLiteral("SELECT *, DanJia*ShuLiang AS JiaZhi FROM WuPinTemp WHERE UID = :UID");
}

QString StagedMovementsSql() {
  return QStringLiteral(
      "SELECT *, DanJia*ShuLiang AS JiaZhi FROM ShangHuoCheHuoTemp WHERE UID = :UID AND Operate = :Operate");
}

void DeleteStagedNewGoods(Db &db, qint64 id) {
  Query remove(db, "DELETE FROM WuPinTemp WHERE ID = :ID");
  remove.bind(":ID", id).exec();
}

void DeleteStagedMovement(Db &db, qint64 id) {
  Query remove(db, "DELETE FROM ShangHuoCheHuoTemp WHERE ID = :ID");
  remove.bind(":ID", id).exec();
}

int ImportStagedNewGoods(Db &db, const ImportOwner &owner, int bianMaMode, const QString &uid,
                         const QString &labelsFor, const WorkbookImportProgress &progress) {
  Transaction transaction(db);
  const std::vector<NewGoods> staged = readStagedGoods(db, uid);
  // The search pieces of thousands of goods are cut at once at the end.
  GoodsGramsBulkAdd grams(db);
  NewGoodsImport goods(db, owner, bianMaMode, uid);
  RowProgress rows(progress, int(staged.size()));
  for (const NewGoods &row : staged) {
    rows.next();
    goods.add(row, labelsFor);
  }
  rows.finish();
  grams.finish();
  Query done(db, "DELETE FROM WuPinTemp WHERE UID = :UID");
  done.bind(":UID", uid).exec();
  transaction.commit();
  UpdatePlannerStatisticsAfterImport(db);
  return int(staged.size());
}

int ImportStagedMovements(Db &db, const ImportOwner &owner, const QString &uid, const QString &operate,
                          const QString &labelsFor, const WorkbookImportProgress &progress) {
  Transaction transaction(db);
  const std::vector<Movement> staged = readStagedMovements(db, uid, operate);
  MovementImport movements(db, owner, uid);
  RowProgress rows(progress, int(staged.size()));
  int applied = 0;
  for (const Movement &movement : staged) {
    rows.next();
    if (!movements.apply(movement))
      continue;
    ++applied;
    if (!labelsFor.isEmpty() && operate == kShangHuo)
      queueLabels(db, labelsFor, movement);
  }
  rows.finish();
  Query done(db, "DELETE FROM ShangHuoCheHuoTemp WHERE UID = :UID AND Operate = :Operate");
  done.bind(":UID", uid).bind(":Operate", operate).exec();
  transaction.commit();
  UpdatePlannerStatisticsAfterImport(db);
  return applied;
}
