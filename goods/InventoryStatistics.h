#pragma once
// Inventory statistics ("物品盘点"): goods across every owner with their stock
// and its cost value KuCunChengBen, listed by category, by a key word, by
// comparing the price or the stock with a value, or by creation time; the
// goods that need restocking; and the stock per category for the pie.
// Nothing here changes anything.

#include "common/GridModel.h"
#include "common/TimeRange.h"
#include "data/Statement.h"

#include <QList>
#include <QString>
#include <QStringList>

class Db;

// Every goods item.
Statement InventoryAllStatement();
// The goods of the category (LeiBie.ID).
Statement InventoryCategoryStatement(qint64 leiBieId);

// The goods whose name, category, owner, remark, number or cubby contains
// the key word, or (exact) equals it. The search reads every goods item:
// no index finds text in the middle of a column, nor one value in six
// columns at once.
Statement InventoryKeywordStatement(const QString &keyword, bool exact);

// "按值查询": the field and the comparison come from these fixed lists (in
// the order of their choice lists), so only the value is the operator's,
// and it is bound as a number.
enum class InventoryValueField { DanJia = 0, ShuLiang = 1 };
inline const QStringList kInventoryValueFields = {QStringLiteral("单价"), QStringLiteral("数量")};
enum class InventoryComparison { Greater = 0, Less = 1, Equal = 2 };
inline const QStringList kInventoryComparisons = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")};
inline const QString kInventoryNoValue = QStringLiteral("请输入要搜索的关键字！");
inline const QString kInventoryValueKeys = QStringLiteral("请输入数字!");
Statement InventoryValueStatement(InventoryValueField field, InventoryComparison comparison, double value);

// The goods created before the start, after it (both strict) or between start
// and end (inclusive).
Statement InventoryCreatedStatement(const TimeRange &range);

// "需要补货的物品": the loaded goods whose stock is below 1.
QList<GridRowCondition> RestockFilter();

// The stock of one category, for the pie.
struct CategoryStock {
  QString leiBie;
  double shuLiang = 0;
};
// Each category's total stock, in the order of the categories' texts; goods
// without a category add nothing, a category whose goods have no stock
// counts 0.
QList<CategoryStock> CategoryStockTotals(Db &db);

// Slices below this share of the whole stock are gathered into one slice
// "其他", so a shop of many small categories keeps a readable pie. Two small
// slices at least: one alone keeps its own name.
inline constexpr double kOtherSliceShare = 0.02;
inline const QString kOtherSlice = QStringLiteral("其他");

struct PieSlice {
  QString label; // the category, or "其他"
  double value = 0;
  double share = 0; // of the whole stock, 0 to 1; 0 when the whole is 0
};
QList<PieSlice> CategoryPieSlices(const QList<CategoryStock> &totals);
