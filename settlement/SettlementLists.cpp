/*
 * Reads an owner's newest settlement and builds the SQL with named bindings behind the settlement
 * grids; only NewestSettlement, SettlementContentStatement and SettlementOwners run queries
 * themselves. Time bounds are bound as text from ToStorageText, so they compare with the stored
 * sale and cut-off times in that form. The per-item figures shared by two statements come from one
 * template, itemFigures, which is filled with the alias of the row they are computed for.
 */
#include "settlement/SettlementLists.h"

#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"

namespace {

// Before any sale: the lower bound of a first settlement's content.
const QString kBeforeAnySale = QStringLiteral("1899-12-30 00:00:00");

// The stock moved in and the stock-take difference of one of the owner's
// goods items (the row "item"), found through the indexes on the owner and
// the goods number.
const char *const kItemFigures = R"(
           IFNULL((Select Sum(ShuLiang) from ShangHuoCheHuo where KeHuID = :KeHuID
                   and WuPinNum = %1.WuPinNum), 0) AS JinHuoCount,
           IFNULL((Select Sum(YingKui) from PanDianRecord where KeHuID = :KeHuID
                   and WuPinNum = %1.WuPinNum), 0) AS YingKui)";

// %1 becomes the outer row's alias: itemFigures("period") correlates both sums on period.WuPinNum.
// The text starts with the next column entry, so the caller places it right after a comma.
QString itemFigures(const char *item) { return QString::fromLatin1(kItemFigures).arg(QLatin1String(item)); }

} // namespace

std::optional<SettlementRow> NewestSettlement(Db &db, qint64 keHuId) {
  // Ordered by cut-off rather than by ID, so the newest is the one with the latest cut-off;
  // nullopt when the owner has none.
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
  // Only JieSuan = 0 lines are taken, with no lower time bound: any unsettled line up to and
  // including the cut-off is included, however old.
  return {"Select * from V_Sell where KeHuID = :KeHuID and JieSuan = 0 and 销售时间 <= :JieZhiDt",
          {{":KeHuID", keHuId}, {":JieZhiDt", ToStorageText(cutOff)}}};
}

Statement PeriodStatisticsStatement(qint64 keHuId, const QDateTime &cutOff) {
  // The period's items are a few hundred of the owner's thousands: each
  // one's figures are found through the indexes on the owner and the goods
  // number, not summed for all his goods first.
  const QString sql = QStringLiteral(R"(
    Select period.WuPin AS WuPin, period.WuPinNum AS WuPinNum,
           IFNULL(period.WeiJieSuanJinE, 0) AS WeiJieSuanJinE,
           IFNULL(period.WeiJieSuanCount, 0) AS WeiJieSuanCount,
           IFNULL((Select Sum(ShuLiang) from SellItemSums where KeHuID = :KeHuID
                   and WuPinNum = period.WuPinNum and JieSuan <> 0), 0) AS YiJieSuanCount,
           IFNULL((Select Sum(ShuLiang) from WuPin where KeHuID = :KeHuID
                   and WuPinNum = period.WuPinNum), 0) AS KuCun,%1
    from (Select WuPin, WuPinNum, Sum(ShuLiang) AS WeiJieSuanCount, Sum(JinE) AS WeiJieSuanJinE from Sell
          where KeHuID = :KeHuID and JieSuan = 0 and SellDt <= :JieZhiDt group by WuPin, WuPinNum) AS period
    order by WeiJieSuanJinE desc)")
                          .arg(itemFigures("period"));
  // The one :KeHuID binding serves the derived table and every correlated sum; the derived table
  // groups the unsettled lines per goods item, and IFNULL turns the sums of items with no matching
  // rows into 0.
  return {sql, {{":KeHuID", keHuId}, {":JieZhiDt", ToStorageText(cutOff)}}};
}

Statement AllTimeStatement(qint64 keHuId) {
  // The left join keeps goods never sold; their sums, and CASE sums that see no matching JieSuan
  // (a CASE without ELSE yields NULL), come out as 0 through IFNULL.
  const QString sql = QStringLiteral(R"(
    Select WuPin.WuPin AS WuPin, WuPin.WuPinNum AS WuPinNum, WuPin.DanJia AS DanJia, WuPin.KeHuID AS KeHuID,
           IFNULL(WuPin.ShuLiang, 0) AS KuCun,
           IFNULL(sold.XiaoShouCount, 0) AS XiaoShouCount, IFNULL(sold.XiaoShouJinE, 0) AS XiaoShouJinE,
           IFNULL(sold.YJXiaoShouCount, 0) AS YJXiaoShouCount, IFNULL(sold.YJXiaoShouJinE, 0) AS YJXiaoShouJinE,
           IFNULL(sold.WJXiaoShouCount, 0) AS WJXiaoShouCount, IFNULL(sold.WJXiaoShouJinE, 0) AS WJXiaoShouJinE,%1
    from WuPin
    left join (
      Select WuPinNum, Sum(ShuLiang) AS XiaoShouCount, Sum(JinE) AS XiaoShouJinE,
             Sum(CASE WHEN JieSuan = 1 THEN ShuLiang END) AS YJXiaoShouCount,
             Sum(CASE WHEN JieSuan = 1 THEN JinE END) AS YJXiaoShouJinE,
             Sum(CASE WHEN JieSuan = 0 THEN ShuLiang END) AS WJXiaoShouCount,
             Sum(CASE WHEN JieSuan = 0 THEN JinE END) AS WJXiaoShouJinE
      from SellItemSums where KeHuID = :KeHuID group by WuPinNum) AS sold on sold.WuPinNum = WuPin.WuPinNum
    where WuPin.KeHuID = :KeHuID
    order by WuPin.WuPinNum)")
                          .arg(itemFigures("WuPin"));
  return {sql, {{":KeHuID", keHuId}}};
}

Statement HistoryStatement(qint64 keHuId) {
  // TiChengJinE is worked out per row from the stored JinE and TiCheng: JinE 200 at TiCheng 10
  // gives 20.
  return {"select *, (JieSuanXSK.JinE*JieSuanXSK.TiCheng/100) AS TiChengJinE from JieSuanXSK "
          "where KeHuID = :KeHuID order by ID desc",
          {{":KeHuID", keHuId}}};
}

Statement SettlementContentStatement(Db &db, qint64 keHuId, const QDateTime &jieZhiDt) {
  // The previous cut-off is the latest one strictly before this cut-off, whatever order the
  // settlements were made in.
  Query previous(db, "Select JieZhiDt from JieSuanXSK Where JieZhiDt < :JieZhiDt and KeHuID = :KeHuID "
                     "order by JieZhiDt Desc Limit 1");
  previous.bind(":JieZhiDt", jieZhiDt).bind(":KeHuID", keHuId);
  // The previous cut-off is bound as it was read, in its stored form; with none, kBeforeAnySale
  // opens the range. The lower bound is exclusive and the upper inclusive, so consecutive
  // settlements share no sale; lines are chosen by time alone, settled or not.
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
  // keHuId 0 stands for every owner and adds no clause.
  if (keHuId != 0) {
    statement.sql += QStringLiteral(" and KeHuID = :KeHuID");
    statement.bindings.append({":KeHuID", keHuId});
  }
  return statement;
}

QVector<QPair<QString, qint64>> SettlementOwners(Db &db) {
  // Every owner, by ID, with the name first in each pair.
  Query query(db, "Select Name, ID from KeHu order by ID");
  QVector<QPair<QString, qint64>> owners;
  while (query.next())
    owners.push_back({query.value(0).toString(), query.value(1).toLongLong()});
  return owners;
}
