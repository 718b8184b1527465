/*
 * Carries out one stock movement of one item and writes it to the ShangHuoCheHuo journal.
 * ApplyStockChange checks the figures against their ranges and rereads the item by ID. It then
 * computes what moves and the resulting stock and cost through CheHuoCap, StockAfter and
 * AverageChengBenJia, updates WuPin, and writes the journal row. SaveStockChange wraps this in its
 * own transaction and commits only when the item was found. InsertStockMovement prepares a new
 * StockMovementWriter for every call, while a batch that keeps one writer prepares its insert only
 * once.
 */
#include "goods/StockChange.h"

#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/SyncFlag.h"
#include "goods/Pricing.h"
#include "goods/TypedNumber.h"

#include <algorithm>
#include <cmath>

namespace {

// A withdrawal, and a stock-in without a cost of its own, leave the stored
// cost as it is.
void updateGoods(Db &db, qint64 id, double shuLiang, std::optional<double> chengBenJia) {
  // There are two statements so that the cost column is written only when a new cost is given;
  // both also apply the sync flag's update.
  Query update(db, chengBenJia ? "Update WuPin set " + kResyncFlag +
                                     ", ShuLiang = :ShuLiang, ChengBenJia = :ChengBenJia where ID = :ID"
                               : "Update WuPin set " + kResyncFlag + ", ShuLiang = :ShuLiang where ID = :ID");
  update.bind(":ShuLiang", shuLiang).bind(":ID", id);
  if (chengBenJia)
    update.bind(":ChengBenJia", *chengBenJia);
  update.exec();
}

} // namespace

qint64 InsertStockMovement(Db &db, const StockMovementRow &row) {
  // A temporary writer prepares the statement for this one row.
  return StockMovementWriter(db).insert(row);
}

// The insert is prepared once here and rebound on each call; Flag is always written as 0.
StockMovementWriter::StockMovementWriter(Db &db)
    : db_(db),
      insert_(std::make_unique<Query>(
          db, "Insert Into ShangHuoCheHuo(WuPinID, DanJia, ChengBenJia, WuPin, KeHu, KeHuID, Pwd, Flag, "
              "GeZi, WuPinNum, ShuLiang, Operate, UID, OperateDt) values(:WuPinID, :DanJia, "
              ":ChengBenJia, :WuPin, :KeHu, :KeHuID, :Pwd, 0, :GeZi, :WuPinNum, :ShuLiang, :Operate, "
              ":UID, :OperateDt)")) {}

StockMovementWriter::~StockMovementWriter() = default;

qint64 StockMovementWriter::insert(const StockMovementRow &row) {
  // Every figure is rounded to money precision before it is bound; the quantity keeps its sign,
  // negative for a withdrawal.
  insert_->bind(":WuPinID", row.wuPinID)
      .bind(":DanJia", RoundMoney(row.danJia))
      .bind(":ChengBenJia", RoundMoney(row.chengBenJia))
      .bind(":WuPin", row.wuPin)
      .bind(":KeHu", row.keHu)
      .bind(":KeHuID", row.keHuID)
      .bind(":Pwd", row.pwd)
      .bind(":GeZi", row.geZi)
      .bind(":WuPinNum", row.wuPinNum)
      .bind(":ShuLiang", RoundMoney(row.shuLiang) + 0.0) // never "-0"
      .bind(":Operate", row.operate)
      .bind(":UID", row.uid)
      .bind(":OperateDt", row.operateDt)
      .exec();
  // The ID of the row just inserted, read right after exec.
  return db_.lastInsertId();
}

std::optional<StockGoods> LoadStockGoods(Db &db, qint64 id) {
  Query read(db, "Select WuPinNum, WuPin, KeHu, GeZi, Pwd, KeHuID, DanJia, ShuLiang, ChengBenJia "
                 "From WuPin Where ID = :ID");
  read.bind(":ID", id);
  if (!read.next())
    return std::nullopt;
  StockGoods goods;
  goods.id = id;
  goods.wuPinNum = read.value("WuPinNum").toString();
  goods.wuPin = read.value("WuPin").toString();
  goods.keHu = read.value("KeHu").toString();
  goods.geZi = read.value("GeZi").toString();
  goods.pwd = read.value("Pwd").toString();
  goods.keHuID = read.value("KeHuID").toLongLong();
  // Figures are rounded on reading, so all later arithmetic starts at money precision.
  goods.danJia = RoundMoney(read.value("DanJia").toDouble());
  goods.shuLiang = RoundMoney(read.value("ShuLiang").toDouble());
  goods.chengBenJia = RoundMoney(read.value("ChengBenJia").toDouble());
  return goods;
}

QString OperateText(StockDirection direction) {
  return direction == StockDirection::ShangHuo ? kShangHuo : kCheHuo;
}

double CheHuoCap(double quantity, double stock) {
  // A quantity of 5 with stock 3 takes 3; with stock −2, min gives −2 and max gives 0; a quantity
  // of 2 with stock 10 takes 2.
  return RoundMoney(std::max(0.0, std::min(RoundMoney(quantity), RoundMoney(stock))));
}

double StockAfter(StockDirection direction, double stock, double quantity) {
  const double before = RoundMoney(stock);
  if (direction == StockDirection::ShangHuo)
    return RoundMoney(before + RoundMoney(quantity));
  // Stock 3 with a withdrawal of 5 ends at 3 − 3 = 0.
  return RoundMoney(before - CheHuoCap(quantity, before));
}

double AverageChengBenJia(double oldStock, double oldCost, double quantity, double cost) {
  const double newStock = RoundMoney(RoundMoney(oldStock) + RoundMoney(quantity));
  // A new stock of 0 (for example, old stock −4 plus 4 coming in) gives 0 rather than dividing by
  // zero.
  if (newStock == 0)
    return 0;
  // 10 pieces at 2 plus 5 pieces at 5 give (20 + 25) / 15 = 3.
  return RoundMoney((RoundMoney(oldCost) * RoundMoney(oldStock) + RoundMoney(cost) * RoundMoney(quantity)) /
                    newStock);
}

std::optional<StockChangeDone> ApplyStockChange(Db &db, const StockChange &change) {
  // The ranges are checked before anything is read, so a refusal touches no table.
  if (!CheckedAmount(change.quantity, kGoodsQuantityRange))
    throw Refusal(kShangHuoCheHuoShuLiangBuDui, {}, TiShi_IconError);
  if (change.chengBenJia && !CheckedAmount(*change.chengBenJia, kGoodsPriceRange))
    throw Refusal(kWrongNumber, {}, TiShi_IconError);
  const std::optional<StockGoods> goods = LoadStockGoods(db, change.wuPinID);
  // A missing item returns before any write, leaving the transaction with nothing to undo.
  if (!goods)
    return std::nullopt;

  StockChangeDone done;
  done.wuPinID = change.wuPinID;
  done.wuPinNum = goods->wuPinNum;
  done.wuPin = goods->wuPin;
  done.keHu = goods->keHu;
  done.geZi = goods->geZi;
  done.danJia = goods->danJia;
  done.oldShuLiang = goods->shuLiang;
  done.oldChengBenJia = goods->chengBenJia;
  // The cost stays the old one unless a stock-in brings its own cost.
  done.newChengBenJia = goods->chengBenJia;
  // The journal cost is the item's cost, replaced by the stock-in's cost, and last by the caller's
  // rowChengBenJia when that is given.
  double rowChengBenJia = goods->chengBenJia;
  if (change.direction == StockDirection::ShangHuo) {
    done.moved = RoundMoney(change.quantity);
    if (change.chengBenJia) {
      rowChengBenJia = RoundMoney(*change.chengBenJia);
      done.newChengBenJia =
          AverageChengBenJia(done.oldShuLiang, done.oldChengBenJia, done.moved, rowChengBenJia);
    }
  } else {
    // The withdrawal records the capped quantity, so the journal shows what actually left the
    // stock.
    done.moved = CheHuoCap(change.quantity, done.oldShuLiang);
  }
  // moved is already capped, so the cap inside StockAfter changes nothing for a withdrawal.
  done.newShuLiang = StockAfter(change.direction, done.oldShuLiang, done.moved);
  if (change.rowChengBenJia)
    rowChengBenJia = *change.rowChengBenJia;

  const bool averaged = change.direction == StockDirection::ShangHuo && change.chengBenJia;
  updateGoods(db, change.wuPinID, done.newShuLiang,
              averaged ? std::optional<double>(done.newChengBenJia) : std::nullopt);
  StockMovementRow row;
  row.wuPinID = change.wuPinID;
  row.danJia = change.rowDanJia.value_or(goods->danJia);
  row.chengBenJia = rowChengBenJia;
  row.wuPin = goods->wuPin;
  row.keHu = goods->keHu;
  row.keHuID = goods->keHuID;
  row.pwd = goods->pwd;
  row.geZi = goods->geZi;
  row.wuPinNum = goods->wuPinNum;
  // The sign tells the direction: a withdrawal of 3 is written as −3.
  row.shuLiang = change.direction == StockDirection::ShangHuo ? done.moved : -done.moved;
  row.operate = OperateText(change.direction);
  row.uid = change.uid;
  row.operateDt = change.operateDt;
  done.movementID = InsertStockMovement(db, row);
  return done;
}

std::optional<StockChangeDone> SaveStockChange(Db &db, const StockChange &change) {
  Transaction transaction(db);
  std::optional<StockChangeDone> done = ApplyStockChange(db, change);
  // Without an item nothing was written, and the transaction ends uncommitted.
  if (done)
    transaction.commit();
  return done;
}
