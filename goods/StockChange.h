#pragma once
// One stock movement of one goods item: stock-in ("上货") raises its stock,
// withdrawal ("撤货") lowers it, and either writes one row of the movement
// journal ShangHuoCheHuo. Every window that moves stock (one item at a time,
// or a staged batch) goes through ApplyStockChange, so they follow one set of
// rules:
//   - the item's stock, cost, prices and names are read again by its ID
//     inside the caller's transaction, never taken from a figure on screen,
//     so a sale stored meanwhile is counted;
//   - a withdrawal takes at most what is in stock (never below 0 from a
//     positive stock, nothing from a stock of 0 or less);
//   - a stock-in with a cost of its own makes the item's cost the weighted
//     average of the old stock at the old cost and the new pieces at theirs;
//   - every figure is at money precision (MoneyFormat) before it is used and
//     before it is stored;
//   - the goods row is updated by its ID, with the sync flag's update rule.
//
// The single stock window saves through SaveStockChange (a transaction of its
// own); a batch commit opens one transaction and calls ApplyStockChange for
// each of its rows. StockAfter, CheHuoCap and AverageChengBenJia give the
// figures a window shows before the save.

#include "data/AmountCheck.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class Db;
class Query;

enum class StockDirection { ShangHuo, CheHuo };

// The movement's Operate texts.
inline const QString kShangHuo = QStringLiteral("上货");
inline const QString kCheHuo = QStringLiteral("撤货");

// The movement's Operate text: kShangHuo or kCheHuo.
QString OperateText(StockDirection direction);

inline const QString kShangHuoCheHuoShuLiangBuDui = QStringLiteral("上货撤货数量不对！");

// A goods item as a stock movement sees it, its figures at money precision.
struct StockGoods {
  qint64 id = -1;
  QString wuPinNum;
  QString wuPin;
  QString keHu;
  qint64 keHuID = 0;
  QString pwd;
  QString geZi;
  double danJia = 0;
  double shuLiang = 0;
  double chengBenJia = 0;
};
// The item with the ID; nothing when there is none.
std::optional<StockGoods> LoadStockGoods(Db &db, qint64 id);

// One movement as its window asks for it.
struct StockChange {
  qint64 wuPinID = -1;
  StockDirection direction = StockDirection::ShangHuo;
  double quantity = 0; // as entered, 0 or more
  // The cost of the pieces coming in. Set on a stock-in: the item's cost
  // becomes the weighted average. Unset: the item's cost stays.
  std::optional<double> chengBenJia;
  // What the movement row records as price and cost when the caller's own
  // figures differ from the item's (a batch's edited prices). Unset: the
  // item's retail price, and the stock-in's cost (or the item's cost).
  std::optional<double> rowDanJia;
  std::optional<double> rowChengBenJia;
  QString uid;         // the operator's login name
  QDateTime operateDt; // when it happened
};

// The movement as stored.
struct StockChangeDone {
  qint64 wuPinID = -1;
  QString wuPinNum;
  QString wuPin;
  QString keHu;
  QString geZi;
  double danJia = 0;
  double oldShuLiang = 0;
  double newShuLiang = 0;
  double moved = 0; // pieces moved, 0 or more (a withdrawal after its cap)
  double oldChengBenJia = 0;
  double newChengBenJia = 0;
  qint64 movementID = 0; // the ShangHuoCheHuo row
};

// One row of the movement journal ShangHuoCheHuo as it is written (Flag 0).
struct StockMovementRow {
  qint64 wuPinID = -1;
  double danJia = 0;
  double chengBenJia = 0;
  QString wuPin;
  QString keHu;
  qint64 keHuID = 0;
  QString pwd;
  QString geZi;
  QString wuPinNum;
  double shuLiang = 0; // negative for a withdrawal
  QString operate;     // OperateText
  QString uid;
  QDateTime operateDt;
};
// Writes the row, its figures at money precision; returns its ID.
qint64 InsertStockMovement(Db &db, const StockMovementRow &row);

// Writes rows as InsertStockMovement does, its statement prepared once for a
// run that writes many (an import).
class StockMovementWriter {
public:
  explicit StockMovementWriter(Db &db);
  ~StockMovementWriter();
  qint64 insert(const StockMovementRow &row);

private:
  Db &db_;
  std::unique_ptr<Query> insert_;
};

// The figures of a movement, at money precision.
// Stock-in: stock + quantity. Withdrawal: stock − the capped quantity.
double StockAfter(StockDirection direction, double stock, double quantity);
// What a withdrawal of quantity takes out of stock: the quantity, at most the
// stock, never below 0.
double CheHuoCap(double quantity, double stock);
// (old cost × old stock + cost × quantity) / new stock, from the figures at
// money precision and rounded to it; 0 when the new stock is 0.
double AverageChengBenJia(double oldStock, double oldCost, double quantity, double cost);

// Moves the stock of one item inside the caller's transaction and writes its
// movement row. Nothing happens, and nullopt comes back, when no item has
// the ID. A quantity outside kGoodsQuantityRange (or not a number) throws
// Refusal(kShangHuoCheHuoShuLiangBuDui, {}, TiShi_IconError), a stock-in cost outside
// kGoodsPriceRange Refusal(kWrongNumber, {}, TiShi_IconError); database errors arrive as
// DbError, and the caller rolls back.
std::optional<StockChangeDone> ApplyStockChange(Db &db, const StockChange &change);

// ApplyStockChange in a transaction of its own (a savepoint when the caller
// holds one; a transaction it did not open is never committed here).
std::optional<StockChangeDone> SaveStockChange(Db &db, const StockChange &change);
