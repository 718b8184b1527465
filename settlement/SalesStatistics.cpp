#include "settlement/SalesStatistics.h"

#include "common/TimeRange.h"
#include "data/SellSums.h"
#include "settlement/PeriodSums.h"

namespace {

const QString kSums = QStringLiteral("Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE");

Statement ofPeriod(const QString &columns, const TimeRange &range) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  return {"select " + columns + ", " + kSums + " from Sell where " + time.sql, time.bindings};
}

Statement largestFirst(Statement statement) {
  statement.sql += " order by JinE desc";
  return statement;
}

Statement perItem(Statement statement) {
  statement.sql += " group by WuPin, WuPinNum";
  return statement;
}

// The sums of rows of the sums tables, NULL where no line had the figure,
// as Sum() over the lines gives it.
const QString kSumsOfSums =
    QStringLiteral("CASE WHEN sum(ShuLiangCount) > 0 THEN sum(ShuLiang) END as ShuLiang, "
                   "CASE WHEN sum(JinECount) > 0 THEN sum(JinE) END as JinE");

} // namespace

Statement ItemSalesByGeZiStatement(Db &db, const TimeRange &range, const QString &geZi) {
  if (geZi.isEmpty())
    return PeriodItemsStatement(db, range, ItemsBy::Item);
  Statement statement = ofPeriod(QStringLiteral("WuPin, WuPinNum"), range);
  statement.sql += " and GeZi = :GeZi";
  statement.bindings.append({QStringLiteral(":GeZi"), geZi});
  return perItem(statement);
}

Statement ItemSalesByKeHuStatement(Db &db, const TimeRange &range, std::optional<qint64> keHuId) {
  if (!keHuId)
    return PeriodItemsStatement(db, range, ItemsBy::Item);
  Statement statement = ofPeriod(QStringLiteral("WuPin, WuPinNum"), range);
  statement.sql += " and KeHuID = :KeHuID";
  statement.bindings.append({QStringLiteral(":KeHuID"), *keHuId});
  return perItem(statement);
}

Statement OwnerRankingStatement(const TimeRange &range) {
  return largestFirst(PeriodSumsStatement(range, SumsBy::KeHu));
}

Statement GeZiRankingStatement(const TimeRange &range) {
  return largestFirst(PeriodSumsStatement(range, SumsBy::GeZi));
}

Statement SellerStatement(const TimeRange &range) {
  return largestFirst(PeriodSumsStatement(range, SumsBy::Seller));
}

Statement SettlementOwnersStatement(bool settled) {
  // Grouped in the order of the index: an owner's cubbies of both flags
  // come one after the other.
  return {"select KeHu, " + kSumsOfSums + " from " + kSellTotalSums +
              " where JieSuan = :JieSuan group by KeHu",
          {{QStringLiteral(":JieSuan"), settled ? 1 : 0}}};
}

Statement SettlementItemsStatement(bool settled) {
  // Grouped in the order of the index: the rows of an item (one per owner
  // it was sold for) come one after the other.
  return {"select WuPin, WuPinNum, " + kSumsOfSums + " from " + kSellItemSums +
              " where JieSuan = :JieSuan group by WuPin, WuPinNum",
          {{QStringLiteral(":JieSuan"), settled ? 1 : 0}}};
}
