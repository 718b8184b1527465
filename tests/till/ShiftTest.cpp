// The shift model on a real database.
#include "till/Shift.h"
#include "common/Gbk.h"
#include "common/Refusal.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/TestHome.h"
#include "till/ShiftPrintout.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh database from TestHome, runs as user 管理员 with ID 1, formats money as
// "0.#", and reads the time from a frozen clock held in the member at.
class ShiftTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    CurrentSession().userName = "管理员";
    CurrentSession().userId = "1";
    ChangeSettings([&](ShopSettings &s) {
      s.CurHostID = "LocalHost";
      s.MoneyFormat = "0.#";
    });
    at = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3));
    // The lambda reads at on every call rather than copying it, so a test can move time forward
    // just by assigning to at, as the handover test does.
    SetClockForTesting([this] { return at; });
  }
  // Clearing the clock hook stops later tests in the same process from seeing the frozen time.
  void TearDown() override { SetClockForTesting(nullptr); }

  TestHome home;
  std::unique_ptr<Db> db;
  QDateTime at;
};

TEST_F(ShiftTest, FloatInputRules) {
  struct Case {
    const char *yiLiu, *shiJi, *beiZhu, *refusal;
  } cases[] = {
      {" ", "100", "", "请正确填写遗留备用金！"},
      {"100", "", "", "请正确填写备用金！"},
      {"200", "180", " ", "备用金不一致请填写原因！"},
      {"100", "100.0", "", "备用金不一致请填写原因！"}, // compared as texts
      {"200", "180", "少了20", ""},
      {"200", "200", "", ""},
  };
  // An empty refusal text means the input is accepted. A whitespace-only blank counts as missing,
  // and a whitespace-only remark does not explain a difference.
  for (const auto &c : cases)
    EXPECT_EQ(CheckFloatInput(c.yiLiu, c.shiJi, c.beiZhu), c.refusal) << c.yiLiu << "/" << c.shiJi;
}

TEST_F(ShiftTest, FirstShiftCarriesTheInitialFloatAndBookingsLandOnIt) {
  EXPECT_FALSE(NewestShift(*db));
  const QString num = OpenShift(*db, "200", "200", FirstUseRemark());
  // The shift number is the clock reading written to the second, so 09:05:03 ends in "090503".
  EXPECT_EQ(num, "20261216090503");
  auto shift = CurrentOpenShift(*db);
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->userName, "管理员");
  EXPECT_DOUBLE_EQ(shift->yuanShiBeiYongJin, 200);

  // The last argument picks the bucket that ShiftItems filters on: 0 for cash and 1 for non-cash.
  // The cash total is therefore 200 + 50 = 250, and the card sale stays out of it.
  ASSERT_NO_THROW(AddZhangWu(*db, "销售款(现金)", 50, Now(), "", kShouRu, 0));
  ASSERT_NO_THROW(AddZhangWu(*db, "销售款(银行卡)", 30, Now(), "", kShouRu, 1));
  const auto cash = ShiftItems(*db, num, 0);
  const auto nonCash = ShiftItems(*db, num, 1);
  EXPECT_EQ(CashTotal(shift->yuanShiBeiYongJin, cash), "250");
  ASSERT_EQ(nonCash.size(), 1);
  EXPECT_EQ(nonCash[0].name, "销售款(银行卡)");
  EXPECT_DOUBLE_EQ(nonCash[0].value, 30);
}

TEST_F(ShiftTest, SettlementItemsLowerTheCashByThePayout) {
  const QString num = OpenShift(*db, "1000", "1000", "");
  AddZhangWu(*db, "销售结算", 1000, Now(), "", kZhiChu, 0);
  AddZhangWu(*db, "结算提成", 50, Now(), "", kShouRu, 0);
  AddZhangWu(*db, "租金欠款", 30, Now(), "", kShouRu, 0);
  // A kZhiChu booking subtracts and kShouRu bookings add, so 1000 − 1000 + 50 + 30 = 80.
  EXPECT_EQ(CashTotal(1000, ShiftItems(*db, num, 0)), "80");
}

TEST_F(ShiftTest, CountedFloatDiffersButCashStartsFromTheCarriedOne) {
  const QString num = OpenShift(*db, "200", "180", "少了20");
  auto shift = CurrentOpenShift(*db);
  EXPECT_DOUBLE_EQ(shift->shiJiBeiYongJin, 180);
  // The cash total starts from the carried float of 200, not the counted 180.
  EXPECT_EQ(CashTotal(shift->yuanShiBeiYongJin, ShiftItems(*db, num, 0)), "200");
}

TEST_F(ShiftTest, ShiftNumbersStayUniqueWithinOneSecond) {
  const QString first = OpenShift(*db, "0", "0", "");
  // Closing the first shift before opening another forces a second number within the same frozen
  // second. That second number moves to the next second, 090504.
  Query(*db, "Update JiaoBan set State = 1").exec();
  const QString second = OpenShift(*db, "0", "0", "");
  EXPECT_NE(first, second);
  EXPECT_EQ(second, "20261216090504");
}

TEST_F(ShiftTest, ManualItemsAreStampedAndOnlyTheyMayBeDeleted) {
  // Returns 0 when no shift is open and 1 once the item is stored. Passing false stores the amount
  // negated, as the -5 below shows.
  EXPECT_EQ(AddManualShiftItem(*db, "找零", 5, false), 0); // no open shift
  const QString num = OpenShift(*db, "100", "100", "");
  EXPECT_EQ(AddManualShiftItem(*db, "找零", 5, false), 1);
  AddZhangWu(*db, "销售款(现金)", 50, Now(), "", kShouRu, 0);
  const auto items = ShiftItems(*db, num, 0);
  ASSERT_EQ(items.size(), 2);
  // The manual item was added first, so it comes first, and its name carries the clock time as
  // h:mm:ss.
  EXPECT_EQ(items[0].name, "找零[9:05:03]");
  EXPECT_DOUBLE_EQ(items[0].value, -5);
  EXPECT_TRUE(IsManualItemName(items[0].name));
  EXPECT_FALSE(IsManualItemName(items[1].name));
  DeleteShiftItem(*db, items[0].id);
  EXPECT_EQ(ShiftItems(*db, num, 0).size(), 1);

  // 42 characters plus the 9-character stamp make 51, one over the limit that 41 + 9 = 50 just
  // meets.
  EXPECT_THROW(AddManualShiftItem(*db, QString(42, QChar(u'长')), 1, true), Refusal);
  EXPECT_NO_THROW(AddManualShiftItem(*db, QString(41, QChar(u'短')), 1, true)); // 50 with "[9:05:03]"
}

TEST_F(ShiftTest, FloatLeftFollowsCashTotalAndTaken) {
  // FloatLeft is the cash total minus the amount taken: 250 − 200 = 50. A blank on either side
  // gives no value.
  EXPECT_EQ(FloatLeft("250", "200").value_or("?"), "50");
  EXPECT_EQ(FloatLeft("250", "250").value_or("?"), "0");
  EXPECT_FALSE(FloatLeft("250", ""));
  EXPECT_FALSE(FloatLeft("", "10"));
}

TEST_F(ShiftTest, ManualItemAndTakenAmountRules) {
  struct Case {
    const char *name, *amount, *refusal;
  } items[] = {
      {" ", "5", "请填写项目名称！"},
      {"找零", "", "请填写正确的金额，不必填写负数！"},
      {"找零", "0", "请填写正确的金额，不必填写负数！"},
      {"找零", "1.2.3", "请填写正确的金额，不必填写负数！"},
      {"找零", "0.5", ""},
  };
  for (const auto &c : items)
    EXPECT_EQ(CheckManualItemInput(c.name, c.amount), c.refusal) << c.name << "/" << c.amount;

  struct Taken {
    const char *total, *taken, *refusal;
  } taken[] = {
      {"250", " ", "请输入本次提走金额！"},
      {"250", "1.2.3", "请输入数字！"},
      {"250", "250", ""},
      {"250", "250.04", ""}, // stored as 250 under "0.#"
      {"250", "250.06", "提走现金金额不能大于当前现金总计！"},
      {"250.5", "251", "提走现金金额不能大于当前现金总计！"},
      {"-20", "0", ""}, // a drawer below zero can still be handed over
      {"-20", "1", "提走现金金额不能大于当前现金总计！"},
  };
  for (const auto &c : taken)
    EXPECT_EQ(CheckTakenAmount(c.total, c.taken), c.refusal) << c.total << "/" << c.taken;
}

TEST_F(ShiftTest, HandoverClosesTheShiftAndRefusesWithoutOne) {
  const QString num = OpenShift(*db, "200", "200", "");
  at = at.addSecs(3600);
  // The clock moves one hour, so the handover is stamped 10:05:03. The "￥" prefix is accepted, and
  // 150 is what gets stored as taken.
  HandOverShift(*db, num, "50", "￥150", "留言");
  auto newest = NewestShift(*db);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->state, 1);
  // beiYongJin takes the float-left value, 50, handed to the next shift.
  EXPECT_DOUBLE_EQ(newest->beiYongJin, 50);
  Query q(*db, "Select TiZou, JiaoBanDt, LiuYan from JiaoBan");
  ASSERT_TRUE(q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 150);
  EXPECT_EQ(q.value(1).toString(), "2026-12-16 10:05:03");
  EXPECT_EQ(q.value(2).toString(), "留言");
  EXPECT_FALSE(CurrentOpenShift(*db));
  // With the shift already handed over, a second handover has no open shift and is refused.
  EXPECT_THROW(HandOverShift(*db, num, "50", "150", ""), Refusal);
}

TEST_F(ShiftTest, AShiftFromOpeningToHandoverReadsNoGrowingTableWhole) {
  // The recorder captures every statement issued during the whole lifecycle, so each one's query
  // plan can be checked for full scans of growing tables.
  StatementRecorder recorder(*db);
  const QString num = OpenShift(*db, "200", "200", "");
  ASSERT_NO_THROW(AddZhangWu(*db, "销售款(现金)", 50, Now(), "", kShouRu, 0));
  ASSERT_EQ(AddManualShiftItem(*db, "买水", 5, false), 1);
  DeleteShiftItem(*db, ShiftItems(*db, num, 0).last().id);
  ShiftItems(*db, num, 1);
  HandOverShift(*db, num, "50", "150", "");
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder.statements()));
}

TEST_F(ShiftTest, PrintoutLinesByteForByte) {
  const QVector<ShiftItem> cash = {{1, "销售款(现金)", 50}, {2, "找零[9:05:03]", -5}};
  const QVector<ShiftItem> nonCash = {{3, "销售款(银行卡)", 30}};
  // The cash subtotal is 50 − 5 = 45. Amounts are right-aligned so that each ruled line fills 32
  // columns.
  const QStringList lines = JiaoBanMingXiLines(cash, nonCash, "管理员", at);
  const QStringList expected = {
      "交班明细[16 09:05:03]，管理员",    "================================",
      "项目名称                项目金额", "--------------现金--------------",
      "销售款(现金)                50元", "找零[9:05:03]               -5元",
      "累计：2笔                   45元", "-------------非现金-------------",
      "销售款(银行卡)              30元", "累计：1笔                   30元",
      "================================", "接班人：",
  };
  EXPECT_EQ(lines, expected);
  // The first and last lines are skipped because the header and the 接班人 line are not padded.
  // GbkWidth counts each Chinese character as two columns.
  for (int i = 1; i < lines.size() - 1; ++i)
    EXPECT_EQ(GbkWidth(lines[i]), 32) << lines[i].toStdString();
}

} // namespace
