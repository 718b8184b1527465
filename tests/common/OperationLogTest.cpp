// The operation log as its window reads it: the newest lines first, a page
// at a time, through the index on their time.
#include "common/OperationLog.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/ShopStatistics.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

TEST(OperationLog, APageIsTheNewestLinesReadThroughTheIndexOnTheirTime) {
  TestHome home;
  auto db = home.createDatabase();
  db->exec("Insert Into RiZhi (MiaoShu, CreateDt, Flag) Values "
           "('b', '2024-05-01 10:00:00', 0), ('a', '2023-12-31 23:59:59', 0), "
           "('c', '2024-05-01 10:00:00', 0), ('d', '2024-05-01 09:59:59', 0)");
  const Statement page = RiZhiPageStatement(3);
  Query lines(*db, page.sql);
  for (const auto &[name, value] : page.bindings)
    lines.bind(name, value);
  QStringList read;
  while (lines.next())
    read << lines.value("MiaoShu").toString();
  EXPECT_EQ(read, (QStringList{"c", "b", "d"})) << "of one second, the later written first";

  // As a new shop plans it and as a shop with years of lines does.
  for (const bool shopStatistics : {false, true}) {
    if (shopStatistics)
      GiveTwentyYearShopStatistics(*db);
    const QString plan = QueryPlan(*db, page.sql).join('\n');
    EXPECT_TRUE(plan.startsWith("SCAN TABLE RiZhi USING INDEX IX_RiZhi_CreateDt")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << "the index gives the order: nothing is sorted";
  }
}

// The footer's count is kept with the lines: the window reads it, it does
// not count years of lines at each opening.
TEST(OperationLog, TheCountIsKeptWithTheLines) {
  TestHome home;
  auto db = home.createDatabase();
  db->exec("Insert Into RiZhi (MiaoShu, CreateDt, Flag) Values ('a', '2024-05-01 10:00:00', 0), "
           "('b', '2024-05-01 10:00:01', 0), ('c', '2024-05-01 10:00:02', 0)");
  AddRiZhi(*db, QStringLiteral("d"));
  EXPECT_EQ(RiZhiCount(*db), 4);
  db->exec("Delete From RiZhi Where MiaoShu In ('a', 'c')");
  EXPECT_EQ(RiZhiCount(*db), 2);
  StatementRecorder recorder(*db);
  RiZhiCount(*db);
  EXPECT_EQ(recorder.statements(), QStringList({"SELECT Lines FROM RiZhiCount"}));
}

} // namespace
