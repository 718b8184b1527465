// The inventory statistics' lists on a real database: by category, key word,
// value and creation time, the restock filter over the loaded goods, the
// stock per category and the slices of its pie.
#include "goods/InventoryStatistics.h"
#include "common/GridModel.h"
#include "tests/goods/StockFixture.h"

namespace {

// The fixture comes from StockFixture, which provides db, addGoods and one.
class InventoryStatistics : public StockFixture {
protected:
  // The goods numbers a list shows, after the filter.
  QStringList shown(const Statement &statement, const QList<GridRowCondition> &filter = {}) {
    // Runs the statement's SQL with its bindings, applies the row filter, and reads WuPinNum from
    // each row left, in the model's order.
    GridModel model;
    model.setQuery(*db, statement.sql, statement.bindings);
    model.setRowFilter(filter);
    QStringList numbers;
    for (int row = 0; row < model.rowCount(); ++row)
      numbers << model.value(row, QStringLiteral("WuPinNum")).toString();
    return numbers;
  }
};

TEST_F(InventoryStatistics, TheRestockFilterLeavesTheGoodsWithLessThanOnePiece) {
  // Stocks are 0, 0.5, 1 and 3. The restock filter keeps only those below one piece, so a stock of
  // exactly 1 is left out.
  for (const auto &[num, stock] : {std::pair{"S0", 0.0}, {"S05", 0.5}, {"S1", 1.0}, {"S3", 3.0}})
    addGoods({.num = num, .name = "货", .stock = stock});
  EXPECT_EQ(shown(InventoryAllStatement()), QStringList({"S0", "S05", "S1", "S3"}));
  EXPECT_EQ(shown(InventoryAllStatement(), RestockFilter()), QStringList({"S0", "S05"}));
  EXPECT_EQ(shown(InventoryValueStatement(InventoryValueField::ShuLiang, InventoryComparison::Less, 1)),
            QStringList({"S0", "S05"}))
      << "the value query 数量 < 1 finds the same goods";
}

TEST_F(InventoryStatistics, GoodsAreListedByCategoryValueAndCreationTimeWithTheirStockValue) {
  // C1's stock cost is 2 × 6.5 = 13, the KuCunChengBen checked for category 1. C2 and C3 are in
  // category 2.
  addGoods({.num = "C1", .name = "耳钉", .danJia = 19.9, .stock = 2, .chengBenJia = 6.5, .leiBieID = 1,
            .createDt = "2024-05-01 00:00:00"});
  addGoods({.num = "C2", .name = "杯子", .danJia = 8, .stock = 3, .leiBieID = 2,
            .createDt = "2024-05-10 12:00:00"});
  addGoods({.num = "C3", .name = "本子", .danJia = 8, .stock = 0, .leiBieID = 2,
            .createDt = "2024-05-20 00:00:00"});
  EXPECT_EQ(shown(InventoryCategoryStatement(2)), QStringList({"C2", "C3"}));
  EXPECT_EQ(one("Select KuCunChengBen from (" + InventoryCategoryStatement(1).sql + ")", {{":LeiBieID", 1}})
                .toDouble(),
            13.0);

  const struct {
    InventoryValueField field;
    InventoryComparison comparison;
    double value;
    QStringList found;
  } values[] = {{InventoryValueField::DanJia, InventoryComparison::Greater, 8, {"C1"}},
                {InventoryValueField::DanJia, InventoryComparison::Equal, 8, {"C2", "C3"}},
                {InventoryValueField::ShuLiang, InventoryComparison::Greater, 2, {"C2"}}};
  for (const auto &v : values)
    EXPECT_EQ(shown(InventoryValueStatement(v.field, v.comparison, v.value)), v.found) << v.value;

  // start is C1's creation time and end is C3's, which shows which ends count. Before start finds
  // none. After start finds C2 and C3 but not C1, created exactly at start. Between keeps both
  // ends.
  const QDateTime start(QDate(2024, 5, 1), QTime(0, 0)), end(QDate(2024, 5, 20), QTime(0, 0));
  const struct {
    TimeRangeMode mode;
    QStringList found;
  } times[] = {{TimeRangeMode::Before, {}},
               {TimeRangeMode::After, {"C2", "C3"}},
               {TimeRangeMode::Between, {"C1", "C2", "C3"}}};
  for (const auto &t : times)
    EXPECT_EQ(shown(InventoryCreatedStatement({t.mode, start, end})), t.found) << int(t.mode);
}

TEST_F(InventoryStatistics, TheKeyWordIsFoundInAnyOfSixColumnsAsPartOrWhole) {
  // K1 has 红 in its name, K2 in its owner's name, and K3% only in BeiZhu.
  addGoods({.num = "K1", .name = "红色围巾", .geZi = "A01"});
  addGoods({.num = "K2", .name = "手套", .geZi = "B01", .keHu = "红姐", .keHuID = 5});
  addGoods({.num = "K3%", .name = "帽子", .geZi = "C01"});
  Query(*db, "Update WuPin Set BeiZhu = '红' where WuPinNum = 'K3%'").exec();
  const struct {
    const char *keyword;
    bool exact;
    QStringList found;
  } cases[] = {{"红", false, {"K1", "K2", "K3%"}},
               {"红", true, {"K3%"}},
               {"b01", false, {"K2"}},
               {"%", false, {"K3%"}},
               {"饰品", true, {"K1", "K2", "K3%"}}};
  for (const auto &c : cases)
    EXPECT_EQ(shown(InventoryKeywordStatement(QString::fromUtf8(c.keyword), c.exact)), c.found) << c.keyword;
}

TEST_F(InventoryStatistics, EachCategoryCountsItsStockAndGoodsWithoutOneAddNothing) {
  // 饰品 totals 3 + 1.5 = 4.5. 文具 is listed with 0. P4 has no category, so it adds to no total and
  // is not listed.
  addGoods({.num = "P1", .name = "a", .stock = 3, .leiBie = "饰品"});
  addGoods({.num = "P2", .name = "b", .stock = 1.5, .leiBie = "饰品"});
  addGoods({.num = "P3", .name = "c", .stock = 0, .leiBie = "文具"});
  addGoods({.num = "P4", .name = "d", .stock = 9, .leiBie = QString()});
  QStringList totals;
  for (const CategoryStock &category : CategoryStockTotals(*db))
    totals << category.leiBie + "=" + QString::number(category.shuLiang);
  EXPECT_EQ(totals, QStringList({"文具=0", "饰品=4.5"}));
}

TEST_F(InventoryStatistics, SmallSlicesAreGatheredAsOtherOnlyWhenThereAreSeveral) {
  auto labels = [](const QList<PieSlice> &slices) {
    QStringList out;
    for (const PieSlice &slice : slices)
      out << slice.label + "=" + QString::number(slice.value);
    return out;
  };
  // 1 of 100 is below the share; alone it keeps its name.
  EXPECT_EQ(labels(CategoryPieSlices({{"饰品", 60}, {"文具", 39}, {"玩具", 1}})),
            QStringList({"饰品=60", "文具=39", "玩具=1"}));
  // Two slices below the share, 玩具 and 杂货 with 1 each, are joined as 其他=2.
  EXPECT_EQ(labels(CategoryPieSlices({{"饰品", 60}, {"文具", 38}, {"玩具", 1}, {"杂货", 1}})),
            QStringList({"饰品=60", "文具=38", "其他=2"}));
  // With a total of 0 there is no share to compute, so each share is 0 and nothing is gathered.
  const QList<PieSlice> empty = CategoryPieSlices({{"饰品", 0}, {"文具", 0}});
  EXPECT_EQ(labels(empty), QStringList({"饰品=0", "文具=0"})) << "nothing in stock: nothing to gather";
  EXPECT_EQ(empty[0].share, 0);
  // 3 of 3 + 1 gives a share of 0.75.
  EXPECT_DOUBLE_EQ(CategoryPieSlices({{"饰品", 3}, {"文具", 1}})[0].share, 0.75);
}

} // namespace
