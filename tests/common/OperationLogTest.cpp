// The operation log as its window reads it: the newest lines first, a page
// at a time, through the index on their time.
#include "common/OperationLog.h"
#include "data/Db.h"
#include "tests/support/QueryPlans.h"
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
  EXPECT_EQ(RiZhiCount(*db), 4);

  const QStringList plan = QueryPlan(*db, page.sql);
  EXPECT_TRUE(plan.join('\n').contains("USING INDEX IX_RiZhi_CreateDt")) << plan.join('\n').toStdString();
  EXPECT_FALSE(plan.join('\n').contains("TEMP B-TREE")) << "the index gives the order: nothing is sorted";
  const QStringList count = QueryPlan(*db, "Select count(*) from RiZhi");
  EXPECT_TRUE(count.join('\n').contains("IX_RiZhi_CreateDt")) << count.join('\n').toStdString();
}

} // namespace
