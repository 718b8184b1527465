/*
 * Builds one owner's sales report query in two steps. It first reads the owner's newest
 * settlement, then binds that settlement's LastSellID, the owner, the cut-off time and a settled
 * flag into the fixed report SQL. It returns the query for the caller to read.
 */
#include "members/OwnerSalesReport.h"

#include "data/Db.h"

namespace {

// Every figure is the owner's own, found through his indexes (KeHuID first).
// With a settlement the stock-take difference is matched on the goods name
// as well as on the number.
const char *const kReport = R"(
  WITH unsettled AS (
    Select WuPin, WuPinNum, Sum(ShuLiang) AS ShuLiang, Sum(JinE) AS JinE from Sell
    where KeHuID = :KeHuID and SellDt < :Now and ID > :LastSellID group by WuPin, WuPinNum),
  settled AS (
    Select WuPinNum, Sum(JinE) AS JinE from Sell
    where KeHuID = :KeHuID and SellDt < :Now and ID <= :LastSellID group by WuPinNum),
  stock AS (
    Select WuPinNum, Sum(ShuLiang) AS ShuLiang from WuPin where KeHuID = :KeHuID group by WuPinNum),
  moves AS (
    Select WuPinNum, Sum(ShuLiang) AS ShuLiang from ShangHuoCheHuo where KeHuID = :KeHuID group by WuPinNum)
  Select unsettled.WuPin AS 物品名称, unsettled.WuPinNum AS 条码编号,
         IFNULL(stock.ShuLiang, 0) AS 库存数量, unsettled.ShuLiang AS 未结算数量, unsettled.JinE AS 未结算金额,
         IFNULL(settled.JinE, 0) AS 已结算金额, IFNULL(moves.ShuLiang, 0) AS 累计上货数量,
         IFNULL((Select Sum(YingKui) from PanDianRecord
                 where KeHuID = :KeHuID and WuPinNum = unsettled.WuPinNum
                   and (:Settled = 0 or WuPin = unsettled.WuPin)), 0) AS 盘点盈亏数量
  from unsettled
  left join settled on settled.WuPinNum = unsettled.WuPinNum
  left join stock on stock.WuPinNum = unsettled.WuPinNum
  left join moves on moves.WuPinNum = unsettled.WuPinNum
  order by 未结算金额 desc)";

} // namespace

std::unique_ptr<Query> OwnerSalesReport(Db &db, qint64 keHuId, const QDateTime &now) {
  // Order By ID Desc Limit 1 picks the newest settlement only.
  Query last(db, "Select LastSellID from JieSuanXSK where KeHuID = :KeHuID Order By ID Desc Limit 1");
  last.bind(":KeHuID", keHuId);
  // With no settlement row, lastSellId 0 splits the sales at ID 0. :Settled = 0 also drops the
  // goods-name condition in the stock-take subquery, so its difference is matched on the number
  // alone.
  const bool settled = last.next();
  const qint64 lastSellId = settled ? last.value(0).toLongLong() : 0;

  auto report = std::make_unique<Query>(db, QString::fromUtf8(kReport));
  // The one owner ID is used by every CTE and by the stock-take subquery alike.
  report->bind(":KeHuID", keHuId)
      .bind(":Now", now)
      .bind(":LastSellID", lastSellId)
      .bind(":Settled", settled ? 1 : 0);
  return report;
}
