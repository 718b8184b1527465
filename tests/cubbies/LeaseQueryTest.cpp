// The lease query on a real database: which leases each period, cubby and
// view lists, the titles of its print-outs, deleting an ended record with
// its journals in one transaction; and the plans of the lease lists.
#include "cubbies/LeaseQuery.h"
#include "common/GridModel.h"
#include "common/Refusal.h"
#include "cubbies/LeaseReminder.h"
#include "data/Db.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test here fixes the clock at 2010-01-15 10:30, which is why the default ranges and titles
// below read 2010-1-1 to 2010-1-15.
const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

// Every range uses the default start and end pickers with Strict bounds, and only the mode varies,
// so the same range drives both statements and titles.
TimeRange rangeOf(TimeRangeMode mode) {
  return {mode, DefaultRangeStart(), DefaultRangeEnd(), TimeRangeBounds::Strict};
}

class LeaseQuery : public ::testing::Test {
protected:
  // Each test starts from a new database with one owner and cubbies A1 and B2 on shelf A, each
  // with ZuJin 100.
  void SetUp() override {
    db = home.createDatabase();
    shop = std::make_unique<LeaseShop>(*db);
    SetLeaseTestGlobals(kNow);
    owner = shop->addOwner("张三", "0A1B2C3D");
    for (const char *num : {"A1", "B2"})
      shop->addCubby(num, shop->shelfA, 100);
  }
  // Releases the fixed clock so later tests do not inherit it.
  void TearDown() override { ResetLeaseTestGlobals(); }

  // Every lease here ends on 2011-01-01 with ZuJin 100; only cubby, start and state vary, and
  // state 1 marks the lease ended.
  qint64 lease(const QString &num, const QString &begin, int state = 0) {
    return shop->addLease(owner, num, begin, "2011-01-01 00:00:00", 100, 1, 0, state);
  }

  // The leases listed, as "cubby begin", in the list's order.
  QStringList listed(const Statement &statement, LeaseView view = LeaseView::All) {
    // Loads the statement into a grid model and filters its rows by view, as the window does, then
    // reads cubby number and start in the model's order.
    GridModel list;
    list.setQuery(*db, statement.sql, statement.bindings);
    list.setRowFilter(LeaseViewFilter(view));
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row)
      rows << list.value(row, "格子号").toString() + ' ' + list.value(row, "出租时间").toString();
    return rows;
  }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<LeaseShop> shop;
  GeZhu owner;
};

// With the clock at 2010-01-15 10:30, Between runs from 2010-01-01 to the end picker, so the 2009
// lease and the 23:30 one on the 15th fall outside; Before and After both keep the lease at
// exactly 2010-01-01 00:00:00.
TEST_F(LeaseQuery, EachModeListsTheLeasesStartedInItsPeriodNewestFirst) {
  lease("A1", "2009-12-31 23:59:59");
  lease("A1", "2010-01-01 00:00:00", 1);
  lease("B2", "2010-01-10 09:00:00");
  lease("B2", "2010-01-15 23:30:00"); // after the end picker's 23:00

  EXPECT_EQ(listed(LeaseQueryStatement(rangeOf(TimeRangeMode::Between))),
            QStringList({"B2 2010-01-10 09:00:00", "A1 2010-01-01 00:00:00"}));
  // Before and after take in the start time itself, whatever the box says.
  EXPECT_EQ(listed(LeaseQueryStatement(rangeOf(TimeRangeMode::Before))),
            QStringList({"A1 2010-01-01 00:00:00", "A1 2009-12-31 23:59:59"}));
  // After has no upper bound, so the 23:30 lease on the 15th appears here and, as the newest,
  // comes first.
  EXPECT_EQ(listed(LeaseQueryStatement(rangeOf(TimeRangeMode::After))),
            QStringList({"B2 2010-01-15 23:30:00", "B2 2010-01-10 09:00:00", "A1 2010-01-01 00:00:00"}));
}

TEST_F(LeaseQuery, ACubbyNarrowsTheListAndAnUnlistedTextFindsNothing) {
  lease("A1", "2010-01-02 00:00:00");
  lease("B2", "2010-01-03 00:00:00");
  const TimeRange range = rangeOf(TimeRangeMode::Between);
  // The cubby text is matched without regard to case, so 'a1' finds A1, and a number no cubby has
  // returns no rows.
  EXPECT_EQ(listed(LeaseQueryStatement(range, "a1")), QStringList({"A1 2010-01-02 00:00:00"}));
  EXPECT_EQ(listed(LeaseQueryStatement(range, "Z9")), QStringList());
}

// Both leases start inside the period, so only the state decides which view shows each one.
TEST_F(LeaseQuery, TheViewShowsEndedOrRunningLeasesWhateverTheirDates) {
  lease("A1", "2010-01-02 00:00:00", 1);
  lease("B2", "2010-01-03 00:00:00", 0);
  const Statement statement = LeaseQueryStatement(rangeOf(TimeRangeMode::Between));
  EXPECT_EQ(listed(statement, LeaseView::Ended), QStringList({"A1 2010-01-02 00:00:00"}));
  EXPECT_EQ(listed(statement, LeaseView::Running), QStringList({"B2 2010-01-03 00:00:00"}));
  EXPECT_EQ(listed(statement, LeaseView::All).size(), 2);
}

// The Excel title differs from the screen title only for Before with every lease, where it lacks
// the 的.
TEST_F(LeaseQuery, TitlesNameThePeriodAndTheView) {
  const struct {
    TimeRangeMode mode;
    LeaseView view;
    const char *title;
    const char *excel;
  } cases[] = {
      {TimeRangeMode::Between, LeaseView::All, "2010-1-1 至 2010-1-15 的租赁记录",
       "2010-1-1 至 2010-1-15 的租赁记录"},
      {TimeRangeMode::Before, LeaseView::All, "早于 2010-1-1 的租赁记录", "早于 2010-1-1 租赁记录"},
      {TimeRangeMode::Before, LeaseView::Ended, "早于 2010-1-1 的租赁到期记录",
       "早于 2010-1-1 的租赁到期记录"},
      {TimeRangeMode::After, LeaseView::Running, "晚于 2010-1-1 的租赁未到期记录",
       "晚于 2010-1-1 的租赁未到期记录"},
  };
  // Screen and Excel titles are built from the same range and view, so each case checks both.
  for (const auto &c : cases) {
    EXPECT_EQ(LeaseQueryTitle(rangeOf(c.mode), c.view), QString::fromUtf8(c.title));
    EXPECT_EQ(LeaseQueryExcelTitle(rangeOf(c.mode), c.view), QString::fromUtf8(c.excel));
  }
}

// The second pair must carry the GeZi ID of B2, so the box holds real row IDs next to the numbers.
TEST_F(LeaseQuery, TheCubbyBoxListsEveryCubbyWithItsId) {
  const auto cubbies = GeZiChoices(*db);
  ASSERT_EQ(cubbies.size(), 2);
  EXPECT_EQ(cubbies[0].first, "A1");
  EXPECT_EQ(cubbies[1].first, "B2");
  EXPECT_EQ(cubbies[1].second, shop->value("Select ID from GeZi where Num = 'B2'").toLongLong());
}

// CheckLeaseDeletable refuses with 0 as its first argument, refuses a state of 0 as a lease not
// yet ended, and returns an empty text only for state 1.
TEST_F(LeaseQuery, OnlyAnEndedRecordIsDeletedWithItsJournalAndLogLine) {
  EXPECT_EQ(CheckLeaseDeletable(0, {}), "没有可以删除的记录！");
  EXPECT_EQ(CheckLeaseDeletable(1, 0), "该格子租赁还没有到期暂时不能删除！");
  EXPECT_EQ(CheckLeaseDeletable(1, 1), "");

  const qint64 running = lease("A1", "2010-01-02 00:00:00", 0);
  const qint64 ended = lease("B2", "2010-01-03 00:00:00", 1);
  // A running lease must raise a Refusal and leave both leases in place with no DeleteRecord or
  // RiZhi row.
  try {
    DeleteEndedLease(*db, running, "收银员");
    ADD_FAILURE() << "a running lease was deleted";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), "该格子租赁还没有到期暂时不能删除！");
  }
  EXPECT_EQ(shop->count("ZuLin"), 2);
  EXPECT_EQ(shop->count("DeleteRecord") + shop->count("RiZhi"), 0);

  // The ended lease goes; one DeleteRecord row names the table and the ID, and RiZhi records
  // operator, owner and cubby.
  DeleteEndedLease(*db, ended, "收银员");
  EXPECT_EQ(shop->count("ZuLin", "ID = :V", ended), 0);
  EXPECT_EQ(shop->value("Select TabName || ':' || IDs from DeleteRecord").toString(),
            "ZuLin:" + QString::number(ended));
  EXPECT_EQ(shop->value("Select MiaoShu from RiZhi").toString(),
            "删除租赁记录，操作人：收银员；格主姓名：张三；格子号：B2");

  // Deleting the same ID again is refused as Changed, the kind a stale list meets when the row is
  // already gone.
  try {
    DeleteEndedLease(*db, ended, "收银员");
    ADD_FAILURE() << "a record that is gone was deleted";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), "该租赁记录已经不存在！");
    EXPECT_EQ(refusal.kind(), Refusal::Kind::Changed);
  }
}

// The trigger makes the DeleteRecord insert fail; the lease must remain, no RiZhi line be written
// and no transaction be left open, so deletion, journal and log line commit together or not at
// all.
TEST_F(LeaseQuery, ADeletionWhoseJournalFailsKeepsTheRecord) {
  const qint64 ended = lease("B2", "2010-01-03 00:00:00", 1);
  db->exec(
      "CREATE TRIGGER NoJournal BEFORE INSERT ON DeleteRecord BEGIN SELECT RAISE(ABORT, 'no journal'); END");
  EXPECT_ANY_THROW(DeleteEndedLease(*db, ended, "收银员"));
  EXPECT_EQ(shop->count("ZuLin", "ID = :V", ended), 1);
  EXPECT_EQ(shop->count("RiZhi"), 0);
  EXPECT_FALSE(db->inTransaction());
}

// A shop keeps years of leases: the reminder's lists find the active ones by
// their end, the query finds a period by the start, never reading every lease.
TEST_F(LeaseQuery, EveryLeaseListSearchesAnIndex) {
  const struct {
    Statement statement;
    const char *index;
  } cases[] = {
      {ExpiredLeasesStatement(kNow), "IX_ZuLin_State_EndDt"},
      {ExpiringLeasesStatement(kNow, 3), "IX_ZuLin_State_EndDt"},
      {LeaseQueryStatement(rangeOf(TimeRangeMode::Before)), "IX_ZuLin_BeginDt"},
      {LeaseQueryStatement(rangeOf(TimeRangeMode::After)), "IX_ZuLin_BeginDt"},
      {LeaseQueryStatement(rangeOf(TimeRangeMode::Between)), "IX_ZuLin_BeginDt"},
      {LeaseQueryStatement(rangeOf(TimeRangeMode::Between), "A1"), "IX_ZuLin_"},
  };
  for (const auto &c : cases) {
    // Each list statement must scan ZuLin through an index, never in full, and its plan must name
    // the expected index; with a cubby filter any IX_ZuLin_ index is accepted.
    EXPECT_EQ(FullScans(*db, {c.statement.sql}, {"ZuLin"}), QStringList());
    EXPECT_TRUE(QueryPlan(*db, c.statement.sql).join('\n').contains(c.index))
        << c.statement.sql.toStdString();
  }
  // The writes find their rows by key too.
  StatementRecorder recorder(*db);
  TakeBackGeZi(*db, shop->addLease(owner, "A1", "2009-12-01 00:00:00", "2010-01-01 00:00:00", 100), kNow);
  DeleteEndedLease(*db, lease("B2", "2010-01-03 00:00:00", 1), "收银员");
  EXPECT_EQ(FullScans(*db, recorder.statements(), {"ZuLin", "WuPin", "GeZi"}), QStringList());
}

} // namespace
