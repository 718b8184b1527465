// The reminders the program gives on its own: birthdays and expired leases
// at the first activation, and the compaction of the database at start-up.
#include "app/Reminders.h"
#include "app/CompactReminder.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "members/SmsRecipients.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ShopStatistics.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Each test gets a new TMyDataModule, published through the global MyDataModule while it lives.
// Any clock set by setNow is removed again in TearDown.
class RemindersTest : public ::testing::Test {
protected:
  void SetUp() override {
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    // The global is already set when DataModuleCreate runs, so it points at this module during
    // creation.
    ASSERT_NO_THROW(module->DataModuleCreate());
  }
  // TearDown undoes SetUp in reverse order. The global is cleared before the module is freed, so
  // it never points at a destroyed module.
  void TearDown() override {
    SetClockForTesting(nullptr);
    MyDataModule = nullptr;
    module.reset();
  }
  Db &db() { return module->db(); }
  void setNow(const QDateTime &now) {
    // The lambda captures now by value, so every read of the clock returns that same instant until
    // TearDown.
    SetClockForTesting([now] { return now; });
  }

  // home is declared before module, so it is built first and destroyed after the module.
  TestHome home;
  std::unique_ptr<TMyDataModule> module;
};

TEST_F(RemindersTest, BirthdaysMatchTheCalendarTheyAreKeptIn) {
  // 2024-02-10 is the first day of the first lunar month.
  const QDate today(2024, 2, 10);
  // A birthday counts only if it falls today in the member's own calendar (阳历 or 农历), reminders
  // are 是 and State is 0.
  struct Member {
    QVariant birthday;
    const char *calendar;
    const char *remind;
    int state;
    bool counted;
  } members[] = {
      {"1990-02-10 00:00:00", "阳历", "是", 0, true},
      {"1985-01-01", "农历", "是", 0, true},           // lunar 1-1
      {"1990-01-01 00:00:00", "阳历", "是", 0, false}, // lunar day, solar calendar
      {"1990-02-10", "农历", "是", 0, false},          // solar day, lunar calendar
      {"1990-02-10", "阳历", "否", 0, false},          // no reminders wanted
      {"1990-02-10", "阳历", "是", 1, false},          // card stopped
      {QVariant(), "阳历", "是", 0, false},
  };
  int expected = 0;
  for (const Member &m : members) {
    Query insert(db(), "Insert Into HuiYuan (Name, HBirthday, RiLi, TiXing, State) "
                       "Values ('会员', :B, :RiLi, :TiXing, :State)");
    insert.bind(":B", m.birthday)
        .bind(":RiLi", QString::fromUtf8(m.calendar))
        .bind(":TiXing", QString::fromUtf8(m.remind))
        .bind(":State", m.state)
        .exec();
    // The expected count is summed from the rows so it stays in step with them; here it comes to
    // 2.
    expected += m.counted ? 1 : 0;
  }
  EXPECT_EQ(CountBirthdaysToday(db(), today), expected);
  // The next day matches no row, so the count depends on the date and not merely on rows being
  // present.
  EXPECT_EQ(CountBirthdaysToday(db(), today.addDays(1)), 0);
}

TEST_F(RemindersTest, BirthdaysInEveryStoredFormAreFoundThroughTheirIndex) {
  // 2024-02-10 is lunar 1-1.
  const QDate today(2024, 2, 10);
  struct Member {
    const char *birthday;
    const char *calendar;
    bool counted;
  } members[] = {
      {"1990-02-10 00:00:00", "阳历", true}, // the storage form
      {"1990-02-10", "阳历", true},          // a date alone, as older versions kept it
      {"1990-2-10", "阳历", true},           // the display form
      {"1985-1-1 0:00:00", "农历", true},
      {"1990-12-10", "阳历", false},
      {"1990-02-01 00:00:00", "阳历", false},
      {"1990-02-10 08:00", "阳历", false}, // its digits say 2-10, but it is no date the program reads
  };
  // Here the expected count comes to 4: the three solar forms of 2-10 and the lunar 1-1.
  int expected = 0;
  for (const Member &m : members) {
    Query(db(), "Insert Into HuiYuan (Name, PID, HBirthday, RiLi, TiXing, State) "
                "Values (:Name, 1, :B, :RiLi, '是', 0)")
        .bind(":Name", QString::fromLatin1(m.birthday))
        .bind(":B", QString::fromLatin1(m.birthday))
        .bind(":RiLi", QString::fromUtf8(m.calendar))
        .exec();
    expected += m.counted ? 1 : 0;
  }

  // The recorder keeps only the statements run from here on: those of CountBirthdaysToday and
  // ReadSmsShengRiHuiYuan.
  StatementRecorder recorder(db());
  EXPECT_EQ(CountBirthdaysToday(db(), today), expected);
  ReadSmsShengRiHuiYuan(db(), today);
  EXPECT_TRUE(NoneReadsALargeTableWhole(db(), recorder.statements()));

  // The members of the day's birthdays, never every active member: as a
  // new shop plans it, and as a shop of 80,000 members does.
  const QStringList birthdays = recorder.statements().filter("From HuiYuan Where");
  ASSERT_FALSE(birthdays.isEmpty());
  // Each plan is checked twice. The first pass uses the new database as it is; the second follows
  // GiveTwentyYearShopStatistics, which gives the planner a large shop's statistics.
  for (const bool shopStatistics : {false, true}) {
    if (shopStatistics)
      GiveTwentyYearShopStatistics(db());
    for (const QString &statement : birthdays) {
      const QString plan = QueryPlan(db(), statement).join("; ");
      EXPECT_TRUE(plan.startsWith("SEARCH TABLE HuiYuan USING INDEX IX_HuiYuan_HBirthdayMD (<expr>=?)"))
          << (shopStatistics ? "with" : "without") << " statistics: " << plan.toStdString();
    }
  }
  // Counting again after the statistics shows that the result does not change with the plan.
  EXPECT_EQ(CountBirthdaysToday(db(), today), expected);
}

TEST_F(RemindersTest, ExpiredMeansActiveAndEndedByNow) {
  const QDateTime now(QDate(2024, 5, 6), QTime(12, 0));
  // A lease counts when State is 0 and EndDt is at or before now. The one ending exactly now
  // counts, the one a minute later does not, and State 1 is skipped even though it ended long ago.
  struct Lease {
    QDateTime end;
    int state;
  } leases[] = {
      {now.addSecs(-3600), 0}, // counted
      {now, 0},                // counted: ends exactly now
      {now.addSecs(60), 0},
      {now.addDays(-10), 1}, // already ended
  };
  for (const Lease &l : leases)
    Query(db(), "Insert Into ZuLin (GeZi, EndDt, State) Values ('A1', :End, :State)")
        .bind(":End", l.end)
        .bind(":State", l.state)
        .exec();
  EXPECT_EQ(CountExpiredLeases(db(), now), 2);
}

TEST(CompactReminderDue, ThirtyDaysEitherWayFromTheStartOfTheStoredDay) {
  const QDateTime morning(QDate(2024, 3, 31), QTime(10, 0));
  const QDateTime midnight(QDate(2024, 3, 31), QTime(0, 0));
  // The reminder is due when now lies more than 30 days from the start of the stored day, in
  // either direction. From 2024-03-01 00:00, 30 days later is 2024-03-31 00:00: due at 10:00, not
  // due at exactly midnight. For 2024-05-01, 30 days 14 hours ahead is due; for 2024-04-30, 29
  // days 14 hours is not.
  struct Case {
    const char *stored;
    QDateTime now;
    bool due;
  } cases[] = {
      {"2024-03-31", morning, false},
      {"2024-03-02", morning, false},
      {"2024-03-01", morning, true},
      {"2024-03-01", midnight, false},
      {"2024-05-01", morning, true},
      {"2024-04-30", morning, false},
      {"2024-03-01 00:00:00", morning, true},
      // the short date form the compaction writes
      {"2024-3-2", morning, false},
      {"2024-3-1", morning, true},
      {"2024-3-31", midnight, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CompactReminderDue(c.stored, c.now), c.due)
        << c.stored << " " << c.now.toString().toStdString();
  // A string that is no date makes CompactReminderDue throw rather than answer either way.
  EXPECT_THROW(CompactReminderDue("上个月", morning), std::exception);
}

TEST_F(RemindersTest, NewDatabaseIsNotRemindedAndRemembersToday) {
  setNow(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
  ScriptedPrompts prompts;
  CheckCompactReminder(*module);
  EXPECT_TRUE(prompts.shown().isEmpty());
  // The "x" default shows that the key was written, in the short date form.
  EXPECT_EQ(GetConfigStr("CampactAccessDt", "x"), "2024-3-31");
}

TEST_F(RemindersTest, CompactionReminderAsksAndCompactsOnYesOnly) {
  setNow(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
  const QString question = QStringLiteral("请定期压缩修复数据库，点击是开始压缩修复数据库。");
  // 2024-01-02 is far more than 30 days before the set now, so the reminder is due.
  SetConfigStr("CampactAccessDt", "2024-01-02");
  {
    ScriptedPrompts prompts;
    prompts.answer(TiShi_No);
    CheckCompactReminder(*module);
    EXPECT_EQ(prompts.texts(), QStringList{question});
    // After No, the old date stays, so the reminder comes again at the next check.
    EXPECT_EQ(GetConfigStr("CampactAccessDt", "x"), "2024-01-02");
  }
  {
    ScriptedPrompts prompts;
    prompts.answer(TiShi_Yes);
    CheckCompactReminder(*module);
    EXPECT_EQ(prompts.texts(),
              (QStringList{question, QStringLiteral("数据库压缩修复完成，点击是直接进入。")}));
    // After Yes, the compaction runs, its completion message follows, and today is stored.
    EXPECT_EQ(GetConfigStr("CampactAccessDt", "x"), "2024-3-31");
  }
}

TEST_F(RemindersTest, AnUnreadableDateIsPassedOver) {
  SetConfigStr("CampactAccessDt", "上个月");
  ScriptedPrompts prompts;
  // CheckCompactReminder keeps the throw from CompactReminderDue to itself and shows no prompt.
  EXPECT_NO_THROW(CheckCompactReminder(*module));
  EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
