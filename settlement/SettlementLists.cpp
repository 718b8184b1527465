#include "settlement/SettlementLists.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"

namespace {

// Before any sale: the lower bound of a first settlement's content.
const QString kBeforeAnySale = QStringLiteral("1899-12-30 00:00:00");

// The owner's per-item figures beside the sales: stock, stock moved in,
// stock-take difference. Joined on the goods number.
const char *const kItemFigures = R"(
  stock AS (
    Select WuPinNum, Sum(ShuLiang) AS KuCun from WuPin
    where KeHuID = :KeHuID group by WuPinNum),
  moves AS (
    Select WuPinNum, Sum(ShuLiang) AS JinHuoCount from ShangHuoCheHuo
    where KeHuID = :KeHuID group by WuPinNum),
  counts AS (
    Select WuPinNum, Sum(YingKui) AS YingKui from PanDianRecord
    where KeHuID = :KeHuID group by WuPinNum))";

} // namespace

std::optional<SettlementRow> NewestSettlement(Db &db, qint64 keHuId) {
  Query query(db,
              "Select ID, KeHuID, KeHuName, JinE, TiCheng, LastSellID, JieZhiDt, CreateDt from JieSuanXSK "
              "where KeHuID = :KeHuID Order By JieZhiDt Desc Limit 1");
  if (!query.bind(":KeHuID", keHuId).next())
    return std::nullopt;
  SettlementRow row;
  row.id = query.value("ID").toLongLong();
  row.keHuId = query.value("KeHuID").toLongLong();
  row.keHuName = query.value("KeHuName").toString();
  row.jinE = query.value("JinE").toDouble();
  row.tiCheng = query.value("TiCheng").toDouble();
  row.lastSellId = query.value("LastSellID").toLongLong();
  row.jieZhiDt = FromStorageValue(query.value("JieZhiDt"));
  row.createDt = FromStorageValue(query.value("CreateDt"));
  return row;
}

QString LastSettlementText(const std::optional<SettlementRow> &last) {
  if (!last)
    return QStringLiteral("首次结算");
  return QStringLiteral("上次结算操作时间：") + ToDisplayDateTime(last->createDt) +
         QStringLiteral(" | 上次结算截止时间：") + ToDisplayDateTime(last->jieZhiDt) +
         QStringLiteral(" | 结算金额：") + FormatMoney(last->jinE) + QStringLiteral(" 元");
}

Statement PeriodSalesStatement(qint64 keHuId, const QDateTime &cutOff) {
  return {"Select * from V_Sell where KeHuID = :KeHuID and JieSuan = 0 and 销售时间 <= :JieZhiDt",
          {{":KeHuID", keHuId}, {":JieZhiDt", ToStorageText(cutOff)}}};
}

Statement PeriodStatisticsStatement(qint64 keHuId, const QDateTime &cutOff) {
  const QString sql = QStringLiteral(R"(
    WITH period AS (
      Select WuPin, WuPinNum, Sum(ShuLiang) AS WeiJieSuanCount, Sum(JinE) AS WeiJieSuanJinE from Sell
      where KeHuID = :KeHuID and JieSuan = 0 and SellDt <= :JieZhiDt group by WuPin, WuPinNum),
    settled AS (
      Select WuPinNum, Sum(ShuLiang) AS YiJieSuanCount from SellItemSums
      where KeHuID = :KeHuID and JieSuan <> 0 group by WuPinNum),%1
    Select period.WuPin AS WuPin, period.WuPinNum AS WuPinNum,
           IFNULL(period.WeiJieSuanJinE, 0) AS WeiJieSuanJinE,
           IFNULL(period.WeiJieSuanCount, 0) AS WeiJieSuanCount,
           IFNULL(settled.YiJieSuanCount, 0) AS YiJieSuanCount, IFNULL(stock.KuCun, 0) AS KuCun,
           IFNULL(moves.JinHuoCount, 0) AS JinHuoCount, IFNULL(counts.YingKui, 0) AS YingKui
    from period
    left join settled on settled.WuPinNum = period.WuPinNum
    left join stock on stock.WuPinNum = period.WuPinNum
    left join moves on moves.WuPinNum = period.WuPinNum
    left join counts on counts.WuPinNum = period.WuPinNum
    order by WeiJieSuanJinE desc)")
                          .arg(QLatin1String(kItemFigures));
  return {sql, {{":KeHuID", keHuId}, {":JieZhiDt", ToStorageText(cutOff)}}};
}

Statement AllTimeStatement(qint64 keHuId) {
  const QString sql = QStringLiteral(R"(
    WITH sold AS (
      Select WuPinNum, Sum(ShuLiang) AS XiaoShouCount, Sum(JinE) AS XiaoShouJinE,
             Sum(CASE WHEN JieSuan = 1 THEN ShuLiang END) AS YJXiaoShouCount,
             Sum(CASE WHEN JieSuan = 1 THEN JinE END) AS YJXiaoShouJinE,
             Sum(CASE WHEN JieSuan = 0 THEN ShuLiang END) AS WJXiaoShouCount,
             Sum(CASE WHEN JieSuan = 0 THEN JinE END) AS WJXiaoShouJinE
      from SellItemSums where KeHuID = :KeHuID group by WuPinNum),%1
    Select WuPin.WuPin AS WuPin, WuPin.WuPinNum AS WuPinNum, WuPin.DanJia AS DanJia, WuPin.KeHuID AS KeHuID,
           IFNULL(WuPin.ShuLiang, 0) AS KuCun,
           IFNULL(sold.XiaoShouCount, 0) AS XiaoShouCount, IFNULL(sold.XiaoShouJinE, 0) AS XiaoShouJinE,
           IFNULL(sold.YJXiaoShouCount, 0) AS YJXiaoShouCount, IFNULL(sold.YJXiaoShouJinE, 0) AS YJXiaoShouJinE,
           IFNULL(sold.WJXiaoShouCount, 0) AS WJXiaoShouCount, IFNULL(sold.WJXiaoShouJinE, 0) AS WJXiaoShouJinE,
           IFNULL(moves.JinHuoCount, 0) AS JinHuoCount, IFNULL(counts.YingKui, 0) AS YingKui
    from WuPin
    left join sold on sold.WuPinNum = WuPin.WuPinNum
    left join moves on moves.WuPinNum = WuPin.WuPinNum
    left join counts on counts.WuPinNum = WuPin.WuPinNum
    where WuPin.KeHuID = :KeHuID
    order by WuPin.WuPinNum)")
                          .arg(QLatin1String(kItemFigures));
  return {sql, {{":KeHuID", keHuId}}};
}

Statement HistoryStatement(qint64 keHuId) {
  return {"select *, (JieSuanXSK.JinE*JieSuanXSK.TiCheng/100) AS TiChengJinE from JieSuanXSK "
          "where KeHuID = :KeHuID order by ID desc",
          {{":KeHuID", keHuId}}};
}

Statement SettlementContentStatement(Db &db, qint64 keHuId, const QDateTime &jieZhiDt) {
  Query previous(db, "Select JieZhiDt from JieSuanXSK Where JieZhiDt < :JieZhiDt and KeHuID = :KeHuID "
                     "order by JieZhiDt Desc Limit 1");
  previous.bind(":JieZhiDt", jieZhiDt).bind(":KeHuID", keHuId);
  const QVariant beginDt = previous.next() ? previous.value(0) : QVariant(kBeforeAnySale);
  return {"select WuPin, WuPinNum, Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE from Sell "
          "Where SellDt > :BeginDt and SellDt <= :JieZhiDt and KeHuID = :KeHuID Group By WuPin, WuPinNum",
          {{":BeginDt", beginDt}, {":JieZhiDt", ToStorageText(jieZhiDt)}, {":KeHuID", keHuId}}};
}

Statement SettlementRecordsStatement(const TimeRange &range, qint64 keHuId) {
  const Statement time = range.condition(QStringLiteral("CreateDt"));
  Statement statement{
      "select *, (JieSuanXSK.JinE*JieSuanXSK.TiCheng/100) AS TiChengJinE from JieSuanXSK where " + time.sql,
      time.bindings};
  if (keHuId != 0) {
    statement.sql += QStringLiteral(" and KeHuID = :KeHuID");
    statement.bindings.append({":KeHuID", keHuId});
  }
  return statement;
}

QVector<QPair<QString, qint64>> SettlementOwners(Db &db) {
  Query query(db, "Select Name, ID from KeHu order by ID");
  QVector<QPair<QString, qint64>> owners;
  while (query.next())
    owners.push_back({query.value(0).toString(), query.value(1).toLongLong()});
  return owners;
}
