// The statements of the stock-take, its records and the inventory
// statistics find their rows through an index: none reads the goods, the
// records or every operator's worksheet whole. What the operations run is
// recorded as they run it.
//
// Left out on purpose: the lists of every goods item or record, the batch
// numbers of every record, and the key word searches (a part of a
// text can be anywhere in a column, so they read every row by nature). The
// stock per category sums every goods item, from an index alone.
#include "goods/InventoryStatistics.h"
#include "goods/StockTake.h"
#include "goods/StockTakeRecords.h"
#include "tests/goods/StockFixture.h"
#include "tests/support/QueryPlans.h"

namespace {

const QStringList kLargeTables = {"WuPin", "PanDianTemp", "PanDianRecord"};

class StockTakeQueryPlan : public StockFixture {};

TEST_F(StockTakeQueryPlan, CountingApplyingAndListingFindTheirRowsThroughAnIndex) {
  addGoods({.num = "A1", .name = "帆布包", .stock = 5});
  addGoods({.num = "A2", .name = "水杯", .stock = 3});

  StatementRecorder recorder(*db);
  LoadOwnerWorksheet(*db, "1", 3);
  LoadCubbyWorksheet(*db, "1", "A01");
  ZeroWorksheetCounts(*db, "1");
  ScanStockTake(*db, "1", "A1");
  ScanStockTake(*db, "2", "A2"); // the insert of a new row
  SetWorksheetCount(*db, "1", 2, 1);
  ComputeYingKui(*db, "1");
  ApplyStockTake(*db, {"1", "管理员", "20245201030", Now()});
  ClearWorksheet(*db, "2");
  QStringList statements = recorder.statements();
  for (const Statement &list :
       {WorksheetStatement("1"), StockTakeRecordsStatement(QStringLiteral("20245201030")),
        StockTakeSearchStatement(StockTakeSearchField::KeHu, "张", true),
        StockTakeSearchStatement(StockTakeSearchField::GeZi, "A01", true),
        StockTakeSearchStatement(StockTakeSearchField::WuPinNum, "A1", true), InventoryCategoryStatement(1),
        InventoryValueStatement(InventoryValueField::DanJia, InventoryComparison::Greater, 8),
        InventoryValueStatement(InventoryValueField::ShuLiang, InventoryComparison::Less, 1),
        InventoryCreatedStatement({TimeRangeMode::Between, Now().addDays(-7), Now()}),
        InventoryCreatedStatement({TimeRangeMode::Before, Now(), Now()})})
    statements << list.sql;
  EXPECT_EQ(FullScans(*db, statements, kLargeTables), QStringList());

  StatementRecorder totals(*db);
  CategoryStockTotals(*db);
  EXPECT_EQ(FullScans(*db, totals.statements(), kLargeTables, CoveringScan::Allowed), QStringList());
}

} // namespace
