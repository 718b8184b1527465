#include "settlement/SalesStatistics.h"

#include "common/TimeRange.h"

namespace {

const QString kSums = QStringLiteral("Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE");

GridStatement ofPeriod(const QString &columns, const TimeRange &range) {
  const TimeRangeCondition time = SmallPeriod(range, QStringLiteral("SellDt"));
  return {"select " + columns + ", " + kSums + " from Sell where " + time.sql, time.bindings};
}

GridStatement perItem(GridStatement statement) {
  statement.sql += " group by WuPin, WuPinNum";
  return statement;
}

// The unary plus keeps the engine from walking a whole index of the column
// (cubby and time) in its order instead of searching the period's sales; the
// groups and their collation stay the column's.
GridStatement ranked(GridStatement statement, const QString &column) {
  statement.sql += " group by +" + column + " order by JinE desc";
  return statement;
}

QString settlementCondition(bool settled) {
  return settled ? QStringLiteral("JieSuan = 1") : QStringLiteral("JieSuan = 0");
}

} // namespace

GridStatement ItemSalesByGeZiStatement(const TimeRange &range, const QString &geZi) {
  GridStatement statement = ofPeriod(QStringLiteral("WuPin, WuPinNum"), range);
  if (!geZi.isEmpty()) {
    statement.sql += " and GeZi = :GeZi";
    statement.bindings.append({QStringLiteral(":GeZi"), geZi});
  }
  return perItem(statement);
}

GridStatement ItemSalesByKeHuStatement(const TimeRange &range, std::optional<qint64> keHuId) {
  GridStatement statement = ofPeriod(QStringLiteral("WuPin, WuPinNum"), range);
  if (keHuId) {
    statement.sql += " and KeHuID = :KeHuID";
    statement.bindings.append({QStringLiteral(":KeHuID"), *keHuId});
  }
  return perItem(statement);
}

GridStatement OwnerRankingStatement(const TimeRange &range) {
  return ranked(ofPeriod(QStringLiteral("KeHu"), range), QStringLiteral("KeHu"));
}

GridStatement GeZiRankingStatement(const TimeRange &range) {
  return ranked(ofPeriod(QStringLiteral("GeZi"), range), QStringLiteral("GeZi"));
}

GridStatement SellerStatement(const TimeRange &range) {
  return ranked(ofPeriod(QStringLiteral("Seller"), range), QStringLiteral("Seller"));
}

GridStatement SettlementOwnersStatement(bool settled) {
  return {"select KeHu, " + kSums + " from Sell where " + settlementCondition(settled) + " group by KeHu",
          {}};
}

GridStatement SettlementItemsStatement(bool settled) {
  return {"select WuPin, WuPinNum, " + kSums + " from Sell where " + settlementCondition(settled) +
              " group by WuPin, WuPinNum",
          {}};
}
