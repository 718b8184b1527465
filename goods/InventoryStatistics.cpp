/*
 * Builds the inventory window's list statements and its pie data. Each list statement adds one
 * where clause to kSelect, and the operator's values travel only as bindings. The field and the
 * comparison of the value search come from enums mapped to fixed SQL text. CategoryStockTotals
 * sums the stock per category in the database, and CategoryPieSlices turns those totals into
 * slices without touching the database.
 */
#include "goods/InventoryStatistics.h"

#include "data/Db.h"
#include "data/LikePattern.h"

namespace {

// What the list shows, prints and opens the goods editor with, and the stock's
// cost value. Not every column: the owner key, the picture and the sync flag
// have no place in a list of every goods item.
const QString kSelect = QStringLiteral(
    "Select ID, WuPin, WuPinNum, GeZi, KeHu, KeHuID, LeiBie, DanJia, ChengBenJia, DanJia1, DanJia2, DanJia3, "
    "DanJia4, ShuLiang, ChengBenJia*ShuLiang as KuCunChengBen, CreateDt, BeiZhu from WuPin");

// The columns the key word is looked for in.
const QStringList kKeywordColumns = {QStringLiteral("WuPin"), QStringLiteral("LeiBie"),   QStringLiteral("KeHu"),
                                     QStringLiteral("BeiZhu"), QStringLiteral("WuPinNum"), QStringLiteral("GeZi")};

QString valueColumn(InventoryValueField field) {
  // Any field other than ShuLiang maps to DanJia.
  return field == InventoryValueField::ShuLiang ? QStringLiteral("ShuLiang") : QStringLiteral("DanJia");
}

QString comparisonOperator(InventoryComparison comparison) {
  switch (comparison) {
  case InventoryComparison::Less:
    return QStringLiteral("<");
  case InventoryComparison::Equal:
    return QStringLiteral("=");
  case InventoryComparison::Greater:
    // Greater, and any value outside the enum, falls through to ">".
    break;
  }
  return QStringLiteral(">");
}

} // namespace

Statement InventoryAllStatement() { return {kSelect, {}}; }

Statement InventoryCategoryStatement(qint64 leiBieId) {
  return {kSelect + QStringLiteral(" where LeiBieID = :LeiBieID"), {{":LeiBieID", leiBieId}}};
}

Statement InventoryKeywordStatement(const QString &keyword, bool exact) {
  QStringList conditions;
  for (const QString &column : kKeywordColumns)
    conditions << column + (exact ? QStringLiteral(" = :Key") : QStringLiteral(" LIKE :Key ESCAPE '!'"));
  // The six conditions share the one :Key placeholder, so a single binding serves them all.
  return {kSelect + QStringLiteral(" where ") + conditions.join(QStringLiteral(" or ")),
          {{":Key", exact ? keyword : ContainsPattern(keyword)}}};
}

Statement InventoryValueStatement(InventoryValueField field, InventoryComparison comparison, double value) {
  return {kSelect + QStringLiteral(" where ") + valueColumn(field) + QLatin1Char(' ') +
              comparisonOperator(comparison) + QStringLiteral(" :Value"),
          {{":Value", value}}};
}

Statement InventoryCreatedStatement(const TimeRange &range) {
  // This is a copy, with its bounds forced to Strict whatever the caller passed; the caller's
  // range is not changed.
  TimeRange strict = range;
  strict.bounds = TimeRangeBounds::Strict;
  const Statement condition = strict.condition(QStringLiteral("CreateDt"));
  return {kSelect + QStringLiteral(" where ") + condition.sql, condition.bindings};
}

QList<GridRowCondition> RestockFilter() {
  // This is a condition on rows already loaded, not SQL.
  return {{QStringLiteral("ShuLiang"), GridRowCondition::Op::Less, 1}};
}

QList<CategoryStock> CategoryStockTotals(Db &db) {
  QList<CategoryStock> totals;
  Query q(db, QStringLiteral("Select LeiBie, sum(ShuLiang) as LeiJiShuLiang from WuPin group by LeiBie"));
  while (q.next()) {
    // Rows with a NULL category, or a NULL sum, are skipped.
    if (q.value(0).isNull() || q.value(1).isNull())
      continue;
    totals.append({q.value(0).toString(), q.value(1).toDouble()});
  }
  return totals;
}

QList<PieSlice> CategoryPieSlices(const QList<CategoryStock> &totals) {
  double whole = 0;
  for (const CategoryStock &category : totals)
    whole += category.shuLiang;
  // When the whole is 0, every share is 0.
  auto shareOf = [whole](double value) { return whole > 0 ? value / whole : 0.0; };
  int small = 0;
  for (const CategoryStock &category : totals)
    small += whole > 0 && shareOf(category.shuLiang) < kOtherSliceShare;

  QList<PieSlice> slices;
  double other = 0;
  for (const CategoryStock &category : totals) {
    // In that example the two small categories go into other (2), giving the slices (A, 100, 0.98)
    // and ("其他", 2, 0.0196).
    if (small >= 2 && shareOf(category.shuLiang) < kOtherSliceShare)
      other += category.shuLiang;
    else
      slices.append({category.leiBie, category.shuLiang, shareOf(category.shuLiang)});
  }
  if (small >= 2)
    slices.append({kOtherSlice, other, shareOf(other)});
  return slices;
}
