// The planner's statistics of a growing database: made for a table once it
// has rows enough, made again when it has doubled, never for an index on a
// column of few values, and loaded on the connection that made them.
#include "data/PlannerStatistics.h"

#include "data/Db.h"
#include "data/Schema.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

QStringList statistics(Db &db) {
  QStringList rows;
  Query query(db, "SELECT name FROM sqlite_master WHERE name = 'sqlite_stat1'");
  if (!query.next())
    return rows;
  Query stat(db, "SELECT tbl, ifnull(idx, ''), stat FROM sqlite_stat1 ORDER BY 1, 2");
  while (stat.next())
    rows << stat.value(0).toString() + '|' + stat.value(1).toString() + '|' + stat.value(2).toString();
  return rows;
}

// Members with a birthday on one of 200 days and a state that is nearly
// always 0.
void addMembers(Db &db, int from, int to) {
  Transaction batch(db);
  Query insert(db, "INSERT INTO HuiYuan (Name, CID, HBirthday, State, Flag, PID) "
                   "VALUES (:Name, :CID, :HBirthday, :State, 0, 2)");
  for (int m = from; m < to; ++m)
    insert.bind(":Name", QStringLiteral("会员%1").arg(m))
        .bind(":CID", QStringLiteral("HY%1").arg(m, 6, 10, QChar('0')))
        .bind(":HBirthday", QDate(1990, 1, 1).addDays(m % 200).toString("yyyy-MM-dd 00:00:00"))
        .bind(":State", m % 50 == 0 ? 1 : 0)
        .exec();
  batch.commit();
}

TEST(PlannerStatistics, AreMadeForGrownTablesAndAgainWhenTheyDouble) {
  TestHome home;
  auto db = home.createDatabase();
  addMembers(*db, 0, int(kStatisticsMinRows) - 1);
  EXPECT_EQ(UpdatePlannerStatistics(*db), QStringList()) << "a small table keeps the planner's guesses";
  EXPECT_TRUE(statistics(*db).isEmpty());

  addMembers(*db, int(kStatisticsMinRows) - 1, 1500);
  EXPECT_EQ(TablesDueForStatistics(*db), QStringList({"HuiYuan"}));
  const QStringList made = UpdatePlannerStatistics(*db);
  ASSERT_FALSE(made.isEmpty());
  EXPECT_EQ(made.first(), "HuiYuan");
  EXPECT_TRUE(made.contains("HuiYuanFenLei") && made.contains("Sell")) << "every table without statistics";
  EXPECT_FALSE(made.contains("WuPinGram")) << "a table without row IDs is its one index";
  // The card and the birthday index: the state and category indexes, on a
  // column of two values and of one, are left to the planner's guess; the
  // member categories' one row is counted, empty tables are not.
  EXPECT_EQ(statistics(*db), QStringList({"HuiYuan|IX_HuiYuan_CID|1500 1",
                                          "HuiYuan|IX_HuiYuan_HBirthdayMD|1500 8", "HuiYuanFenLei||1"}));
  // Used at once by the connection that made them: a member by the month
  // and day of his birthday, not by his state.
  const QString plan = QueryPlan(*db, "SELECT * FROM HuiYuan WHERE State = 0 AND " +
                                          QLatin1String(kHBirthdayMonthDay) + " = 510")
                           .join("; ");
  EXPECT_TRUE(plan.contains("IX_HuiYuan_HBirthdayMD")) << plan.toStdString();

  // Not due again until the table has doubled; opening a file at the
  // program's version (its indexes made) makes them then.
  addMembers(*db, 1500, 2900);
  EXPECT_EQ(TablesDueForStatistics(*db), QStringList());
  addMembers(*db, 2900, 3100);
  CreateSchemaIndexes(*db);
  EXPECT_TRUE(TablesDueForStatistics(*db).isEmpty());
  EXPECT_TRUE(statistics(*db).contains("HuiYuan|IX_HuiYuan_CID|3100 1"));
}

TEST(PlannerStatistics, ATableWhoseIndexesAllHaveFewValuesKeepsItsRows) {
  TestHome home;
  auto db = home.createDatabase();
  Transaction batch(*db);
  Query insert(*db, "INSERT INTO ZhangWu (Name, JinE, Flag) VALUES (:Name, 1, 0)");
  for (int i = 0; i < 1200; ++i)
    insert.bind(":Name", i % 2 ? QStringLiteral("租金") : QStringLiteral("会员充值")).exec();
  batch.commit();
  // Its date index holds only NULLs: every index has one or two values.
  EXPECT_EQ(UpdatePlannerStatistics(*db).value(0), "ZhangWu");
  EXPECT_TRUE(statistics(*db).contains("ZhangWu||1200")) << statistics(*db).join(", ").toStdString();
  EXPECT_TRUE(TablesDueForStatistics(*db).isEmpty()) << "counted, so not due at every opening";
}

} // namespace
