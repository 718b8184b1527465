// The indexes of the growing tables: a shop's existing file gets the ones
// added since it was made, and the journals' statements use them.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/InstanceLock.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "data/ShiftLookup.h"
#include "data/ShopSettings.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Lists the file's index names, sorted. It leaves out the indexes SQLite makes itself for keys and
// unique columns, whose names start "sqlite_". The '!' escape makes the underscore literal, since
// a bare '_' in LIKE matches any one character.
QStringList indexNames(Db &db) {
  Query q(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
              "ORDER BY name");
  QStringList names;
  while (q.next())
    names << q.value(0).toString();
  return names;
}

// Takes the full index list of a freshly made file, then drops every index and two tables. It then
// has the data module open that file. Opening must make each index again under the same name, and
// make both tables again.
TEST(SchemaIndexes, AFileAtTheProgramVersionGetsTheMissingOnesWhenOpened) {
  TestHome home;
  QStringList all;
  {
    auto db = home.createDatabase();
    all = indexNames(*db);
    ASSERT_TRUE(all.contains("IX_Sell_SellDt"));
    ASSERT_TRUE(all.contains("IX_WebImported_Row"));
    // As a shop's file made before these indexes, the web import's record
    // and the settlements' withheld rent joined the schema.
    for (const QString &name : all)
      db->exec("DROP INDEX " + name);
    // The count(*) queries further down only find a row if opening made these two tables again.
    db->exec("DROP TABLE WebImported");
    db->exec("DROP TABLE WithheldRent");
  }
  // The data module may ask questions while opening; ScriptedPrompts answers them for the test.
  ScriptedPrompts prompts;
  auto module = std::make_unique<TMyDataModule>(ResolveAppPath());
  MyDataModule = module.get();
  ASSERT_NO_THROW(module->DataModuleCreate());
  // Comparing whole sorted lists also catches an index that opening adds beyond the fresh file's
  // set, not only a missing one.
  EXPECT_EQ(indexNames(module->db()), all);
  for (const char *added : {"WebImported", "WithheldRent"}) {
    Query record(module->db(), QStringLiteral("SELECT count(*) FROM ") + added);
    EXPECT_TRUE(record.next()) << added;
  }
  module.reset();
  MyDataModule = nullptr;
  ReleaseInstanceLock();
}

// Adds two indexes by name on a fresh file. Opening must drop exactly those two and keep the index
// the settled-line queries use.
TEST(SchemaIndexes, OnesNoStatementReadsAnyMoreAreDroppedWhenAFileIsOpened) {
  TestHome home;
  {
    auto db = home.createDatabase();
    // As an earlier build made them for the statistics of every settled line.
    db->exec("CREATE INDEX IX_Sell_JieSuan_KeHu ON Sell(JieSuan, KeHu, ShuLiang, JinE)");
    db->exec("CREATE INDEX IX_Sell_JieSuan_WuPin ON Sell(JieSuan, WuPin, WuPinNum, ShuLiang, JinE)");
  }
  ScriptedPrompts prompts;
  auto module = std::make_unique<TMyDataModule>(ResolveAppPath());
  MyDataModule = module.get();
  ASSERT_NO_THROW(module->DataModuleCreate());
  const QStringList names = indexNames(module->db());
  EXPECT_FALSE(names.contains("IX_Sell_JieSuan_KeHu"));
  EXPECT_FALSE(names.contains("IX_Sell_JieSuan_WuPin"));
  EXPECT_TRUE(names.contains("IX_Sell_KeHuID_JieSuan_SellDt"));
  module.reset();
  MyDataModule = nullptr;
  ReleaseInstanceLock();
}

// Records every statement run while two bookings are made and the open shift is looked up. Each
// must reach a large table through an index. The fixed clock gives both bookings the same time,
// and it is cleared at the end so later tests see the real clock.
TEST(SchemaIndexes, BookingsFindTheOpenShiftAndItsItemsThroughAnIndex) {
  TestHome home;
  auto db = home.createDatabase();
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = "LocalHost";
    s.MoneyFormat = "0.#";
  });
  SetClockForTesting([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3)); });
  Query(*db, "Insert Into JiaoBan(JiaoBanNum, UserName, UserID, HostID, State, Flag) "
             "values('20261216090000', 'a', 1, 'LocalHost', 0, 0)")
      .exec();

  StatementRecorder recorder(*db);
  ASSERT_NO_THROW(AddZhangWu(*db, "销售款(现金)", 12.5, Now(), "销售编号：1", kShouRu, 0));
  ASSERT_NO_THROW(AddZhangWu(*db, "销售款(现金)", 3, Now(), "销售编号：2", kShouRu, 0));
  ASSERT_TRUE(CurrentOpenShift(*db).has_value());
  EXPECT_FALSE(OpenJiaoBanNum(*db).isEmpty());
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder.statements()));
  SetClockForTesting(nullptr);
}

// Checks the checker itself. Each case gives a statement, whether a scan of a covering index is
// acceptable for it, and whether it should pass. The same grouping query passes only when a
// covering scan is allowed.
TEST(SchemaIndexes, TheQueryPlanCheckTellsSearchesFromFullScans) {
  TestHome home;
  auto db = home.createDatabase();
  struct Case {
    const char *sql;
    CoveringScan covering;
    bool passes;
  } cases[] = {
      {"Select * from Sell where SellDt between :Start and :End", CoveringScan::Refused, true},
      {"Select * from Sell s where s.BeiZhu = :BeiZhu", CoveringScan::Refused, false},
      {"Select KeHuID, sum(JinE) from Sell group by KeHuID", CoveringScan::Refused, false},
      {"Select KeHuID, sum(JinE) from Sell group by KeHuID", CoveringScan::Allowed, true},
      {"Select * from SellTemp where WuPinNum in (Select WuPinNum from Sell where BeiZhu = :BeiZhu)",
       CoveringScan::Refused, false},                        // in a subquery
      {"Select * from Config", CoveringScan::Refused, true}, // a small table
  };
  // On a mismatch the statement and its plan rows, joined by " | ", are printed to show which step
  // scanned.
  for (const Case &c : cases)
    EXPECT_EQ(bool(ReadsNoLargeTableWhole(*db, c.sql, c.covering)), c.passes)
        << c.sql << "\n"
        << QueryPlan(*db, c.sql).join(" | ").toStdString();
}

} // namespace
