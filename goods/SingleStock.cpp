/*
 * Supports the single-item stock window around SaveStockChange. LoadStockGoodsByNum resolves a
 * typed number to one item ID and reloads the full item through LoadStockGoods. CheckStockInput
 * vets the typed fields before a save. ListRowOf turns each saved movement into a row of the
 * window's list, and QueueStockTiaoMa queues labels for those rows in the current session user's
 * queue.
 */
#include "goods/SingleStock.h"

#include "common/TypedAmount.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "goods/Pricing.h"
#include "goods/TypedNumber.h"
#include "reports/Labels.h"

StockGoods LoadStockGoodsByNum(Db &db, const QString &wuPinNum) {
  // Two rows are enough to tell a unique number from a repeated one without reading them all.
  Query find(db, "Select ID From WuPin Where WuPinNum = :WuPinNum limit 2");
  find.bind(":WuPinNum", wuPinNum);
  if (!find.next())
    throw Refusal(kMeiYouBianHaoBuNengShangHuo, {}, TiShi_IconNone);
  const qint64 id = find.value(0).toLongLong();
  if (find.next())
    throw Refusal(kBianHaoChongFuBuNengShangHuo, {}, TiShi_IconNone);
  const std::optional<StockGoods> goods = LoadStockGoods(db, id);
  // An item deleted between the two reads gets the same refusal as a number that matches nothing.
  if (!goods)
    throw Refusal(kMeiYouBianHaoBuNengShangHuo, {}, TiShi_IconNone);
  return *goods;
}

std::optional<QString> WuPinNumOfId(Db &db, qint64 id) {
  Query read(db, "Select WuPinNum From WuPin Where ID = :ID");
  read.bind(":ID", id);
  if (!read.next())
    return std::nullopt;
  return read.value(0).toString();
}

std::optional<Refusal> CheckStockInput(StockDirection direction, const StockInput &input) {
  // A number edited after the item was loaded, or no loaded item at all, refuses and points at the
  // number field.
  if (input.loadedNum.isEmpty() || input.typedNum.trimmed() != input.loadedNum)
    return Refusal(kQingShuRuBianHaoHuiChe, StockField::Num);
  const QString quantity = input.quantity.trimmed();
  // Only the literal "0" is refused here; other spellings go on to the range check.
  if (quantity.isEmpty() || quantity == QLatin1String("0"))
    return Refusal(kQingShuRuXiuGaiShuLiang, StockField::Quantity);
  const TypedAmount value = ReadTypedAmount(quantity, kGoodsQuantityRange);
  if (value.fault == TypedAmount::Fault::NotANumber)
    return Refusal(kQingShuRuZhengQueShuZi, StockField::Quantity);
  if (value.fault == TypedAmount::Fault::OutOfRange)
    return Refusal(kShangHuoCheHuoShuLiangBuDui, StockField::Quantity);
  // The cost field is checked only on a stock-in; a withdrawal ignores it.
  if (direction == StockDirection::ShangHuo && !CheckedAmount(input.chengBenJia, kGoodsPriceRange))
    return Refusal(kQingShuRuZhengQueShuZi, StockField::ChengBenJia);
  return std::nullopt;
}

StockListRow ListRowOf(const StockChangeDone &done) {
  StockListRow row;
  row.wuPin = done.wuPin;
  row.keHu = done.keHu;
  row.geZi = done.geZi;
  row.moved = done.moved;
  row.stock = done.newShuLiang;
  row.wuPinNum = done.wuPinNum;
  row.danJia = done.danJia;
  return row;
}

void QueueStockTiaoMa(Db &db, const QList<StockListRow> &rows) {
  // The commit is reached only after every row has been queued, so a failure partway leaves no
  // labels.
  Transaction transaction(db);
  for (const StockListRow &row : rows) {
    TiaoMaGoods goods;
    goods.name = row.wuPin;
    goods.price = FormatMoney(row.danJia);
    goods.number = row.wuPinNum;
    goods.cubby = row.geZi;
    // One label per piece moved, each priced in money format and queued for the session's user.
    AddTiaoMa(db, CurrentSession().userId, goods, row.moved);
  }
  transaction.commit();
}
