// The expiry reminder's two lists and taking cubbies back, on a real
// database: a take-back frees the cubby, detaches its goods and ends the
// lease together or not at all, and only while the lease is still run out.
#include "cubbies/LeaseReminder.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The clock is fixed at this moment, and the lists compare lease ends with it.
const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

// Lease ends are written in the storage text the operations use, so the statements' comparisons
// match real rows.
QString at(const QDateTime &time) { return ToStorageText(time); }

class LeaseReminder : public ::testing::Test {
protected:
  // Each test starts from a new database with one owner; cubbies and leases are added by each
  // test.
  void SetUp() override {
    db = home.createDatabase();
    shop = std::make_unique<LeaseShop>(*db);
    SetLeaseTestGlobals(kNow);
    owner = shop->addOwner("张三", "0A1B2C3D");
  }
  void TearDown() override { ResetLeaseTestGlobals(); }

  // A rented cubby with its active lease, ending at the time.
  qint64 rented(const QString &num, const QDateTime &end) {
    // The cubby is created in state 1 and its lease, state 0, runs one month up to end.
    shop->addCubby(num, shop->shelfA, 100, 1);
    return shop->addLease(owner, num, at(end.addMonths(-1)), at(end), 100);
  }

  // Binds the statement's parameters, collects the 格子号 column and sorts it, so these checks do not
  // depend on the list's own order.
  QStringList cubbiesOf(const Statement &statement) {
    Query q(*db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
      q.bind(name, value);
    QStringList cubbies;
    while (q.next())
      cubbies << q.value("格子号").toString();
    cubbies.sort();
    return cubbies;
  }

  // The cubbies' states, the goods' cubbies and the leases' states with
  // their flags, to see that nothing moved.
  QStringList snapshot() {
    // Cubbies, goods and leases with their Flags, plus the number of ZhangWu rows, each in ID
    // order; two equal snapshots mean nothing was written.
    QStringList rows;
    for (const char *sql :
         {"Select Num || ':' || State || ':' || Flag from GeZi order by ID",
          "Select WuPin || ':' || GeZi || ':' || Flag from WuPin order by ID",
          "Select GeZi || ':' || State || ':' || EndDt || ':' || Flag from ZuLin order by ID",
          "Select count(*) from ZhangWu"}) {
      Query q(*db, sql);
      while (q.next())
        rows << q.value(0).toString();
    }
    return rows;
  }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<LeaseShop> shop;
  GeZhu owner;
};

TEST_F(LeaseReminder, ListsSplitTheActiveLeasesByTheirEndAndTheWarningDays) {
  // At 10:30 on the 15th, AGO, NOW and YEAR have reached their end, IN2 ends within the 3 warning
  // days and IN4 after them.
  rented("IN2", kNow.addDays(2));
  rented("IN4", kNow.addDays(4));
  rented("AGO", kNow.addSecs(-3600));
  rented("NOW", kNow);
  rented("YEAR", kNow.addYears(-1));
  shop->addCubby("OLD", shop->shelfA, 100);
  shop->addLease(owner, "OLD", "2009-12-01 00:00:00", "2010-01-01 00:00:00", 100, 1, 0, 1); // ended

  // NOW is in both lists, so an end equal to the current moment counts as run out and as expiring;
  // the ended OLD lease is in neither, though its end has passed, and with 0 warning days only NOW
  // is expiring.
  const int tiQian = TiQianDaysOf("3");
  EXPECT_EQ(cubbiesOf(ExpiredLeasesStatement(kNow)), QStringList({"AGO", "NOW", "YEAR"}));
  EXPECT_EQ(cubbiesOf(ExpiringLeasesStatement(kNow, tiQian)), QStringList({"IN2", "NOW"}));
  EXPECT_EQ(cubbiesOf(ExpiringLeasesStatement(kNow, 0)), QStringList({"NOW"}));
}

TEST_F(LeaseReminder, WarningDaysComeFromTheSettingOrItsDefault) {
  const struct {
    const char *setting;
    int days;
  } cases[] = {{"3", 3}, {" 7 ", 7}, {"0", 0}, {"", 3}, {"三", 3}, {"-2", 3}, {"2.5", 3}};
  for (const auto &c : cases)
    EXPECT_EQ(TiQianDaysOf(c.setting), c.days) << c.setting;
}

TEST_F(LeaseReminder, TakingBackFreesTheCubbyDetachesItsGoodsAndEndsTheLeaseWithoutBooking) {
  const qint64 lease = rented("A1", kNow.addSecs(-3600));
  const qint64 other = rented("B2", kNow.addDays(30));
  shop->addGoods(owner, "A1", "围巾");
  shop->addGoods(owner, "B2", "杯子");
  // B2's Flag is set to 0 beforehand so the snapshot can show the take-back left the other cubby's
  // row alone, Flag included.
  Query(*db, "Update GeZi Set Flag = 0 where Num = 'B2'").exec();

  // Only A1's lease is taken back: A1 returns to state 0, its goods lose their cubby, the lease
  // gets state 1, every touched Flag becomes -1 and ZhangWu gets no row, so the owner's debt stays
  // 0.
  const TakeBackOutcome outcome = TakeBackGeZi(*db, lease, kNow, "A1");

  EXPECT_TRUE(outcome.done());
  EXPECT_EQ(outcome.message(), "A1 收回成功！");
  // Uploaded rows are marked changed; the other cubby, its goods and lease stay.
  EXPECT_EQ(snapshot(), QStringList({"A1:0:-1", "B2:1:0", "围巾::-1", "杯子:B2:1",
                                     "A1:1:" + at(kNow.addSecs(-3600)) + ":-1",
                                     "B2:0:" + at(kNow.addDays(30)) + ":1", "0"}));
  EXPECT_DOUBLE_EQ(shop->debtOf(owner), 0);
  // B2's lease is still the only one in state 0.
  EXPECT_EQ(other, shop->value("Select ID from ZuLin where State = 0").toLongLong());
}

// The list was shown a while ago: a lease renewed or ended since is left as
// it is, and the operator is told why.
TEST_F(LeaseReminder, AStaleTakeBackChangesNothingAndSaysWhy) {
  const struct {
    const char *change; // what another window did meanwhile
    TakeBackOutcome::Result result;
    const char *message;
  } cases[] = {
      {"Update ZuLin Set EndDt = '2010-02-15 10:30:00'", TakeBackOutcome::Result::Renewed,
       "A1 已经续租，还没有到期，不用收回！"},
      {"Update ZuLin Set State = 1", TakeBackOutcome::Result::Ended, "A1 的租赁已经结束，不用再收回！"},
      {"Delete from ZuLin", TakeBackOutcome::Result::Ended, "A1 的租赁已经结束，不用再收回！"},
  };
  // Each case resets the tables, rents A1 with an end a day ago, then applies another window's
  // change before the take-back; a later EndDt reads as Renewed, a state of 1 or a deleted lease
  // as Ended, and the snapshot must not move.
  for (const auto &c : cases) {
    // Clearing all three tables keeps the previous case's cubby, goods and lease out of the next.
    db->exec("Delete from ZuLin; Delete from GeZi; Delete from WuPin");
    const qint64 lease = rented("A1", kNow.addDays(-1));
    shop->addGoods(owner, "A1", "围巾");
    db->exec(c.change);
    const QStringList before = snapshot();

    const TakeBackOutcome outcome = TakeBackGeZi(*db, lease, kNow, "A1");

    EXPECT_EQ(outcome.result, c.result) << c.change;
    EXPECT_EQ(outcome.message(), QString::fromUtf8(c.message)) << c.change;
    EXPECT_EQ(snapshot(), before) << c.change;
  }
}

// The trigger aborts the lease's state update; the snapshot proves that whatever the take-back
// wrote before it was rolled back, and no transaction stays open.
TEST_F(LeaseReminder, ATakeBackThatFailsOnTheDatabaseWritesNothing) {
  const qint64 lease = rented("A1", kNow.addDays(-1));
  shop->addGoods(owner, "A1", "围巾");
  db->exec(
      "CREATE TRIGGER NoEnd BEFORE UPDATE OF State ON ZuLin BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  const QStringList before = snapshot();

  EXPECT_THROW(TakeBackGeZi(*db, lease, kNow, "A1"), DbError);

  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(db->inTransaction());
}

TEST_F(LeaseReminder, TakingBackAllSaysAllDoneOnlyWhenEveryLeaseWasTakenBack) {
  // Outcomes are built directly, without a database, so only the summary text is tested.
  const auto outcome = [](const char *geZi, TakeBackOutcome::Result result) {
    return TakeBackOutcome{0, geZi, result};
  };
  const auto done = TakeBackOutcome::Result::Done;
  // The single all-done line comes only when every outcome is Done; otherwise a heading is
  // followed by each not-done outcome's message and then the extra failure texts as given.
  EXPECT_EQ(TakeBackSummary({outcome("A1", done), outcome("A2", done)}), QStringList({"全部收回成功！"}));
  EXPECT_EQ(TakeBackSummary({outcome("A1", done), outcome("A2", TakeBackOutcome::Result::Renewed)},
                            {"A3：操作失败"}),
            QStringList({"下列格子没有收回：", "A2 已经续租，还没有到期，不用收回！", "A3：操作失败"}));
}

TEST_F(LeaseReminder, OwnerListForTextMessagesKeepsOrderAndRepeats) {
  // IDs are joined with commas and wrapped in commas, with order and repeats kept; an empty list
  // gives a lone comma.
  EXPECT_EQ(OwnerIdList({12, 40, 12}), ",12,40,12,");
  EXPECT_EQ(OwnerIdList({}), ",");
}

} // namespace
