// Settling an owner's sales money and undoing it, on a real database.
#include "settlement/OwnerSettlement.h"
#include "common/Gbk.h"
#include "common/GridModel.h"
#include "common/Refusal.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "settlement/Bookkeeping.h"
#include "settlement/SaveSettlement.h"
#include "settlement/SettlementLists.h"
#include "settlement/SettlementPrintouts.h"
#include "settlement/SettlementReports.h"
#include "settlement/UndoSettlement.h"
#include "tests/settlement/SettlementShop.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/ShopStatistics.h"
#include "tests/support/TestHome.h"
#include "till/Shift.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using Kind = Refusal::Kind;

// Fixture for settlement tests on a real database: each test gets a fresh database from its
// TestHome, a SettlementShop over it, a session user, adjusted shop settings, a frozen clock, and
// one owner who starts with a debt of 30.
class OwnerSettlement : public ::testing::Test {
protected:
  // The database is created before the SettlementShop because the shop is built on it; the owner
  // is added last, once session and settings are in place.
  void SetUp() override {
    db = home.createDatabase();
    shop = std::make_unique<SettlementShop>(*db);
    CurrentSession().userId = "1";
    CurrentSession().userName = QStringLiteral("管理员");
    // MoneyFormat "0.#" shows money with at most one decimal, so the totals, rates and payouts in
    // these tests are one-decimal figures such as 10.3 or 22.7.
    ChangeSettings([&](ShopSettings &s) {
      s.CurHostID = "LocalHost";
      s.MoneyFormat = "0.#";
      s.PiaoTitle = QStringLiteral("小格子");
    });
    // No receipt footer by default; the inventory-list check sets one and clears it again around
    // its own call.
    ChangeSettings([&](ShopSettings &s) { s.PiaoWei.clear(); });
    // The hook reads the member `now` on each call, so a test that later assigns `now` moves the
    // time seen by every following save, undo and log entry.
    SetClockForTesting([this] { return now; });
    // The second argument is the owner's debt: 30 here is what a settlement withholds from the
    // payout and what an undo owes back.
    zhang = shop->addOwner(QStringLiteral("张三"), 30);
  }
  // The clock hook and the shop settings are set through free functions, so they are put back here
  // rather than going away with the fixture's database.
  void TearDown() override {
    SetClockForTesting(nullptr);
    ChangeSettings([&](ShopSettings &s) {
      s.PiaoTitle.clear();
      s.MoneyFormat = "0.#";
    });
  }

  // The password field is "P" plus the owner's name, which the saved settlement row stores as Pwd.
  GeZhu owner(qint64 id) { return {id, shop->ownerName(id), "P" + shop->ownerName(id)}; }

  // The rate stays text on the draft, so tests can pass malformed or out-of-range rates that only
  // the save or SettlementRate rejects.
  SettlementDraft query(qint64 id, const QDateTime &cutOff, const QString &rate = "5") {
    SettlementDraft draft = QuerySettlement(*db, owner(id), cutOff);
    draft.rate = rate;
    return draft;
  }

  // The refusal's kind and text, or Kind::Refused with an empty text when
  // nothing was thrown.
  static std::pair<Kind, QString> refusalOf(const std::function<void()> &work) {
    // Only a Refusal is caught; any other exception propagates and fails the test. When nothing is
    // thrown, a comparison against a refusal with a real text still fails.
    try {
      work();
    } catch (const Refusal &refusal) {
      return {refusal.kind(), refusal.text()};
    }
    return {Kind::Refused, QString()};
  }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<SettlementShop> shop;
  // Mutable on purpose: tests advance it to move the frozen clock.
  QDateTime now{QDate(2024, 5, 10), QTime(9, 30, 0)};
  // The minute before midnight on the day before `now`; DefaultCutOff(now) must yield exactly
  // this.
  const QDateTime cutOff{QDate(2024, 5, 9), QTime(23, 59, 0)};
  qint64 zhang = 0;
};

// Sales of 600 and 400 make 1000; 5% commission is 50; the debt of 30 is withheld; the payout is
// 1000 − 50 − 30 = 920.
TEST_F(OwnerSettlement, RateFiveOnAThousandWithADebtOfThirty) {
  // An open shift with a drawer of 1000 lets the test check that the payout is taken from the
  // cash.
  const QString shift = OpenShift(*db, "1000", "1000", "");
  const qint64 first = shop->addSale(zhang, "001", 2, 600, QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
  const qint64 second = shop->addSale(zhang, "002", 1, 400, QDateTime(QDate(2024, 5, 8), QTime(15, 0)));

  SettlementDraft draft = query(zhang, DefaultCutOff(now));
  EXPECT_EQ(draft.cutOff, cutOff);
  draft.beiZhu = QStringLiteral("五月上旬");
  const SettlementAmounts shown = *draft.amounts();
  EXPECT_EQ(shown.total, 1000);
  EXPECT_EQ(shown.commission, 50);
  EXPECT_EQ(shown.debt, 30);
  EXPECT_EQ(shown.payout, 920);

  // Both sales fall before the cut-off, so both are marked settled and the owner's debt drops to 0
  // once it is withheld.
  const SavedSettlement saved = SaveSettlement(*db, draft);
  EXPECT_EQ(saved.salesMarked, 2);
  EXPECT_EQ(shop->jieSuan(first), 1);
  EXPECT_EQ(shop->jieSuan(second), 1);
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 0);

  // Three bookings: the sales total as an expense, and the commission and the withheld rent as
  // income.
  const auto bookings = shop->bookings();
  EXPECT_EQ(bookings.size(), 3);
  EXPECT_EQ(bookings.value("销售结算"), "1000 支出 格主姓名:张三");
  EXPECT_EQ(bookings.value("结算提成"), "50 收入 格主姓名:张三");
  EXPECT_EQ(bookings.value("租金欠款"), "30 收入 格主姓名：张三，方式：销售款代扣");
  // 1000 in the drawer minus the 920 payout leaves 80.
  EXPECT_EQ(CashTotal(1000, ShiftItems(*db, shift, 0)), "80") << "the cash falls by the payout";

  // TiCheng stores the rate (5), not the commission amount (50). LastSellID is the newest settled
  // sale, and CreateDt is the frozen clock.
  Query row(*db, "Select * From JieSuanXSK");
  ASSERT_TRUE(row.next());
  EXPECT_EQ(row.value("ID").toLongLong(), saved.id);
  EXPECT_EQ(row.value("KeHuName").toString(), "张三");
  EXPECT_EQ(row.value("Pwd").toString(), "P张三");
  EXPECT_EQ(row.value("KeHuID").toLongLong(), zhang);
  EXPECT_EQ(row.value("UID").toInt(), 1);
  EXPECT_EQ(row.value("UName").toString(), "管理员");
  EXPECT_DOUBLE_EQ(row.value("JinE").toDouble(), 1000);
  EXPECT_DOUBLE_EQ(row.value("TiCheng").toDouble(), 5);
  EXPECT_EQ(row.value("LastSellID").toLongLong(), second);
  EXPECT_EQ(row.value("JieZhiDt").toString(), "2024-05-09 23:59:00");
  EXPECT_EQ(row.value("CreateDt").toString(), "2024-05-10 09:30:00");
  EXPECT_EQ(row.value("BeiZhu").toString(), "五月上旬");
  EXPECT_EQ(row.value("Flag").toInt(), 0);
  // The log text formats the date without leading zeros, unlike the stored JieZhiDt.
  EXPECT_EQ(shop->one("Select MiaoShu From RiZhi").toString(),
            "管理员 为 张三 结算销售款，操作时间：2024-5-10 9:30:00");
}

// The cut-off is inclusive: a sale at exactly the cut-off is settled, one a second later is not,
// and another owner's sales are never touched.
TEST_F(OwnerSettlement, PaysAndMarksEveryUnsettledSaleUpToTheCutOff) {
  const qint64 atCutOff = shop->addSale(zhang, "001", 1, 100, cutOff);
  const qint64 after = shop->addSale(zhang, "001", 1, 7, cutOff.addSecs(1));
  const qint64 other = shop->addSale(shop->addOwner("李四"), "009", 1, 5, cutOff.addDays(-1));
  SaveSettlement(*db, query(zhang, cutOff));
  EXPECT_EQ(shop->jieSuan(atCutOff), 1) << "a sale stamped exactly at the cut-off is settled";
  EXPECT_EQ(shop->jieSuan(after), 0);
  EXPECT_EQ(shop->jieSuan(other), 0);

  // A sale older than that cut-off that was not settled (stored late) is
  // paid by the next settlement, not only marked.
  const qint64 late = shop->addSale(zhang, "002", 1, 20, cutOff.addDays(-3));
  // Moving the clock two days makes cutOff plus one day lie in the past, so the second save is not
  // refused as a cut-off that has not passed.
  now = now.addDays(2);
  // Rate "0" keeps the total plain: the late 20 plus the 7 sold a second after the old cut-off
  // gives 27. The period now begins at the late sale.
  const SettlementDraft next = query(zhang, cutOff.addDays(1), "0");
  EXPECT_EQ(next.total(), 27);
  EXPECT_EQ(next.beginDt(), cutOff.addDays(-3));
  SaveSettlement(*db, next);
  EXPECT_EQ(shop->jieSuan(late), 1);
  EXPECT_EQ(shop->one("Select JinE From JieSuanXSK Order By ID Desc Limit 1").toDouble(), 27);
}

// Two sales of 5.13 sum to 10.26, kept as 10.3; rate 5.55 is stored as 5.6, and the commission is
// cut to 0.6.
TEST_F(OwnerSettlement, TotalAndRateAreAtMoneyPrecision) {
  shop->addSale(zhang, "001", 1, 5.13, cutOff.addDays(-1));
  shop->addSale(zhang, "002", 1, 5.13, cutOff.addDays(-1));
  SettlementDraft draft = query(zhang, cutOff, "5.55");
  EXPECT_EQ(draft.total(), 10.3);
  SaveSettlement(*db, draft);
  EXPECT_DOUBLE_EQ(shop->one("Select JinE From JieSuanXSK").toDouble(), 10.3);
  EXPECT_DOUBLE_EQ(shop->one("Select TiCheng From JieSuanXSK").toDouble(), 5.6);
  EXPECT_EQ(shop->bookings().value("销售结算").section(' ', 0, 0), "10.3");
  EXPECT_EQ(shop->bookings().value("结算提成").section(' ', 0, 0), "0.6") << "10.3 × 5.6% = 0.5768";

  // Each case gives the total, the rate text, the debt, and the expected commission and payout
  // after money rounding.
  struct Case {
    double total;
    const char *rate;
    double debt;
    double commission, payout;
  } cases[] = {
      {1000, "5.55", 0, 56, 944},    {1000, "", 0, 0, 1000}, {1000, " 5 ", 30, 50, 920}, {0, "5", 0, 0, 0},
      {1, "5", 0, 0.1, 0.9},         // half a jiao: the payout follows
      {0.1 + 0.2, "0", 0.1, 0, 0.2}, // binary noise cut before it is paid
  };
  // Each case is traced: 5.55 acts as 5.6, so 1000 gives 56 and pays 944; an empty rate gives no
  // commission; " 5 " is trimmed and pays 1000 − 50 − 30; 1 at 5% is 0.05, shown as 0.1, paying
  // 0.9; 0.1 + 0.2 is cut to 0.3 before the 0.1 debt leaves 0.2.
  for (const Case &c : cases) {
    const auto rate = SettlementRate(c.rate);
    ASSERT_TRUE(rate) << c.rate;
    const SettlementAmounts a = ComputeSettlementAmounts(c.total, *rate, c.debt);
    EXPECT_EQ(a.commission, c.commission) << c.total << " at " << c.rate;
    EXPECT_EQ(a.payout, c.payout) << c.total << " at " << c.rate;
  }
  // A malformed rate yields an empty optional rather than a partial number.
  EXPECT_FALSE(SettlementRate("5.5.5"));
  EXPECT_FALSE(SettlementRate("abc"));
}

// Every way a save can be refused is checked, with nothing written to the settlement, booking or
// log tables afterwards.
TEST_F(OwnerSettlement, RefusalsWriteNothing) {
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  // A cut-off equal to the frozen now, or later, has not passed yet and is refused.
  EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, query(zhang, now)); }),
            std::make_pair(Kind::Refused, kCutOffNotPast));
  EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, query(zhang, now.addSecs(60))); }),
            std::make_pair(Kind::Refused, kCutOffNotPast));
  // A rate over 100 would pay the owner less than nothing; 1e308 stored a
  // rate whose commission came out as 0.
  const std::pair<const char *, QString> rates[] = {
      {"1.2.3", kRateNotNumber},  {"inf", kRateNotNumber},    {"1e400", kRateNotNumber},
      {"1e308", kRateOutOfRange}, {"100.1", kRateOutOfRange}, {"-0.5", kRateOutOfRange},
  };
  // "1e400" is beyond double range and counts as no number, while "1e308" parses but is out of
  // range; each is refused both by the save and by SettlementRate alone.
  for (const auto &[rate, refusal] : rates) {
    EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, query(zhang, cutOff, rate)); }),
              std::make_pair(Kind::Refused, refusal))
        << rate;
    EXPECT_FALSE(SettlementRate(rate)) << rate;
  }
  // The only sale lies one day before the cut-off, so a cut-off two days back finds nothing, which
  // is reported as NothingToDo rather than Refused.
  EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, query(zhang, cutOff.addDays(-2))); }),
            std::make_pair(Kind::NothingToDo, kNothingToSettle));
  EXPECT_EQ(shop->count("JieSuanXSK") + shop->count("ZhangWu") + shop->count("RiZhi"), 0);
  // 100 is the upper bound and is still accepted.
  EXPECT_EQ(*SettlementRate("100"), 100) << "the whole total is a rate";
}

// A sale line or a debt that is no amount (inf from an import) would be paid
// and booked as FormatMoney shows it: 0.
TEST_F(OwnerSettlement, SalesOrADebtThatAreNoAmountAreNotSettled) {
  // One owner has a normal sale and an infinite one; another has an infinite debt. Both saves are
  // refused, and no sale is marked settled.
  const double inf = std::numeric_limits<double>::infinity();
  const qint64 li = shop->addOwner("李四", 0);
  shop->addSale(li, "001", 1, 100, cutOff.addDays(-1));
  shop->addSale(li, "002", 1, inf, cutOff.addDays(-1));
  const qint64 wang = shop->addOwner("王五", inf);
  shop->addSale(wang, "003", 1, 100, cutOff.addDays(-1));
  for (const qint64 owner : {li, wang})
    EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, query(owner, cutOff)); }),
              std::make_pair(Kind::Refused, kSettlementAmountWrong))
        << owner;
  EXPECT_EQ(shop->count("JieSuanXSK") + shop->count("ZhangWu") + shop->count("RiZhi"), 0);
  EXPECT_EQ(shop->one("Select Count(*) From Sell Where JieSuan <> 0").toInt(), 0);
}

// An owner with no debt gets only the sales and commission bookings.
TEST_F(OwnerSettlement, ADebtOfZeroBooksNoRentEntry) {
  const qint64 li = shop->addOwner("李四", 0);
  shop->addSale(li, "001", 1, 100, cutOff.addDays(-1));
  SaveSettlement(*db, query(li, cutOff));
  EXPECT_FALSE(shop->bookings().contains("租金欠款"));
  EXPECT_EQ(shop->bookings().size(), 2);
}

// Two drafts read from the same state: the first save marks the sales, so the second finds the
// data changed and is refused instead of paying twice.
TEST_F(OwnerSettlement, TwoWindowsOnOneOwnerPayOnce) {
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  const SettlementDraft first = query(zhang, cutOff);
  const SettlementDraft second = query(zhang, cutOff);
  SaveSettlement(*db, first);
  EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, second); }),
            std::make_pair(Kind::Changed, kSettlementChanged));
  EXPECT_EQ(shop->count("JieSuanXSK"), 1);
  EXPECT_EQ(shop->one("Select Count(*) From ZhangWu Where Name = '销售结算'").toInt(), 1);
  EXPECT_TRUE(query(zhang, cutOff).sales.isEmpty()) << "queried again, nothing is left to pay";
}

// Each change makes a draft read just before it stale: an edited amount, a deleted line, a new
// earlier sale, or a changed debt. The changes accumulate, so each draft is read from the state
// the previous changes left.
TEST_F(OwnerSettlement, AChangeBetweenQueryAndSaveRefuses) {
  const qint64 line = shop->addSale(zhang, "001", 3, 30, cutOff.addDays(-1));
  shop->addSale(zhang, "002", 1, 70, cutOff.addDays(-1));
  const std::function<void()> changes[] = {
      [&] { Query(*db, "Update Sell Set ShuLiang = 2, JinE = 20 Where ID = :ID").bind(":ID", line).exec(); },
      [&] { Query(*db, "Delete From Sell Where ID = :ID").bind(":ID", line).exec(); },
      [&] { shop->addSale(zhang, "003", 1, 1, cutOff.addDays(-2)); },
      [&] { Query(*db, "Update KeHu Set QianKuan = 45 Where ID = :ID").bind(":ID", zhang).exec(); },
  };
  for (const auto &change : changes) {
    const SettlementDraft draft = query(zhang, cutOff);
    change();
    EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, draft); }),
              std::make_pair(Kind::Changed, kSettlementChanged));
    EXPECT_EQ(shop->count("JieSuanXSK") + shop->count("ZhangWu") + shop->count("RiZhi"), 0);
    EXPECT_EQ(shop->one("Select Count(*) From Sell Where JieSuan <> 0").toInt(), 0);
  }
  // A draft read after all the changes matches the data and saves.
  EXPECT_NO_THROW(SaveSettlement(*db, query(zhang, cutOff))) << "the query after the change pays";
}

// A temporary trigger aborts only the commission booking, so the settlement row and the sales
// booking are already inserted when it fails; all of them must be rolled back together.
TEST_F(OwnerSettlement, AFailingBookingRollsTheSaveBack) {
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  db->exec("CREATE TEMP TRIGGER refuse_commission BEFORE INSERT ON ZhangWu WHEN NEW.Name = '结算提成' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(refusalOf([&] { SaveSettlement(*db, query(zhang, cutOff)); }).first, Kind::Failed);
  EXPECT_EQ(shop->count("JieSuanXSK") + shop->count("ZhangWu") + shop->count("RiZhi"), 0);
  // The debt is still 30 because its clearing is rolled back with the rest.
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 30);
  EXPECT_EQ(shop->one("Select Count(*) From Sell Where JieSuan <> 0").toInt(), 0);
}

// ------------------------------------------------------------ undo

TEST_F(OwnerSettlement, UndoBooksTheReverseAndReopensExactlyWhatItClosed) {
  // An April sale of 300, settled at 10% with an April 30 cut-off, which also withholds the debt
  // of 30.
  const qint64 april = shop->addSale(zhang, "001", 1, 300, QDateTime(QDate(2024, 4, 20), QTime(12, 0)));
  SaveSettlement(*db, query(zhang, QDateTime(QDate(2024, 4, 30), QTime(23, 59)), "10"));
  // Stored after the April settlement, stamped before its cut-off.
  const qint64 late = shop->addSale(zhang, "002", 1, 200, QDateTime(QDate(2024, 4, 25), QTime(12, 0)));
  const qint64 may = shop->addSale(zhang, "003", 1, 800, QDateTime(QDate(2024, 5, 3), QTime(12, 0)));
  // One minute before `now`, past the May cut-off, so the May batch leaves it open.
  const qint64 after = shop->addSale(zhang, "004", 1, 9, now.addSecs(-60));
  // The May batch pays the late 200 plus the 800, which is 1000, and withholds no debt because
  // April already cleared it.
  const SavedSettlement mayBatch = SaveSettlement(*db, query(zhang, cutOff, "5"));
  EXPECT_EQ(mayBatch.amounts.total, 1000);
  // The April settlement has the lower ID because it was saved first.
  const qint64 aprilId = shop->one("Select Min(ID) From JieSuanXSK").toLongLong();
  const int bookingsBefore = int(shop->count("ZhangWu"));

  // Only the newest settlement may be undone; the refused attempt books nothing.
  EXPECT_EQ(refusalOf([&] { UndoSettlement(*db, aprilId); }), std::make_pair(Kind::Refused, kOnlyNewestUndo));
  EXPECT_EQ(shop->count("ZhangWu"), bookingsBefore);

  // Undoing May reopens exactly its two sales. The April sale stays settled even though the late
  // sale, reopened, is stamped before April's cut-off.
  const UndoneSettlement undone = UndoSettlement(*db, mayBatch.id);
  EXPECT_EQ(undone.jinE, 1000);
  EXPECT_EQ(undone.tiChengJinE, 50);
  EXPECT_EQ(undone.salesReopened, 2);
  EXPECT_EQ(shop->jieSuan(april), 1);
  EXPECT_EQ(shop->jieSuan(late), 0);
  EXPECT_EQ(shop->jieSuan(may), 0);
  EXPECT_EQ(shop->jieSuan(after), 0);
  const auto bookings = shop->bookings();
  // The reverse bookings swap sides: the sales total returns as income and the commission leaves
  // as an expense.
  EXPECT_EQ(bookings.value("反结算销售金额"), "1000 收入 格主姓名:张三");
  EXPECT_EQ(bookings.value("反结算提成金额"), "50 支出 格主姓名:张三");
  EXPECT_FALSE(bookings.contains("反结算租金欠款")) << "the May settlement withheld no debt";
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 0) << "the April settlement still holds the debt";
  // The settlement row is deleted, and its ID is journaled in DeleteRecord.
  EXPECT_EQ(shop->one("Select Count(*) From JieSuanXSK Where ID = :ID", mayBatch.id).toInt(), 0);
  EXPECT_EQ(shop->one("Select IDs From DeleteRecord Where TabName = 'JieSuanXSK'").toString(),
            QString::number(mayBatch.id));

  // Undoing the only one left reopens everything of the owner, and the debt
  // it withheld is owed again.
  EXPECT_EQ(UndoSettlement(*db, aprilId).qianKuan, 30);
  // With the April undo every sale of the owner is open again.
  EXPECT_EQ(shop->jieSuan(april), 0);
  EXPECT_EQ(shop->one("Select Count(*) From Sell Where JieSuan <> 0").toInt(), 0);
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 30);
}

// Sales 55.5 at 5 % with 30 rent unpaid: the settlement pays 22.7. Undone,
// everything is as before it; settled again, as if settled once.
TEST_F(OwnerSettlement, SettleUndoSettleIsTheSameAsSettlingOnce) {
  // 5% of 55.5 is 2.775, kept as 2.8; 55.5 − 2.8 − 30 pays 22.7.
  const QString shift = OpenShift(*db, "1000", "1000", "");
  shop->addSale(zhang, "001", 1, 55.5, cutOff.addDays(-1));
  // Bookings signed as they move the books: income +, expense −.
  auto booked = [&] {
    // Rounding to two decimals keeps binary noise in the sum from breaking the exact comparisons.
    return shop->one("Select Round(Sum(iif(LeiBie = '支出', -JinE, JinE)), 2) From ZhangWu").toDouble();
  };
  auto cash = [&] { return CashTotal(1000, ShiftItems(*db, shift, 0)); };

  const SavedSettlement first = SaveSettlement(*db, query(zhang, cutOff));
  EXPECT_EQ(first.amounts.payout, 22.7);
  EXPECT_DOUBLE_EQ(booked(), -22.7) << "-55.5 + 2.8 + 30";
  // The drawer of 1000 loses the 22.7 payout.
  EXPECT_EQ(cash(), "977.3");
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 0);

  // The undo reverses all three bookings, including the withheld rent as a 30 expense, so the
  // signed sum returns to 0 and the drawer to 1000.
  const UndoneSettlement undone = UndoSettlement(*db, first.id);
  EXPECT_EQ(undone.jinE, 55.5);
  EXPECT_EQ(undone.tiChengJinE, 2.8);
  EXPECT_EQ(undone.qianKuan, 30);
  EXPECT_EQ(shop->bookings().value("反结算租金欠款"), "30 支出 格主姓名:张三");
  EXPECT_DOUBLE_EQ(booked(), 0);
  EXPECT_EQ(cash(), "1000") << "the drawer holds what it held before the settlement";
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 30);
  EXPECT_EQ(shop->count("JieSuanXSK"), 0);
  EXPECT_EQ(shop->one("Select Count(*) From Sell Where JieSuan <> 0").toInt(), 0);

  // The second settlement gets a creation time a minute after the first one's.
  now = now.addSecs(60);
  const SettlementDraft again = query(zhang, cutOff);
  EXPECT_EQ(again.amounts()->debt, 30);
  const SavedSettlement second = SaveSettlement(*db, again);
  // 55.5 − 2.8 alone would be 52.7; the restored debt of 30 is withheld again.
  EXPECT_EQ(second.amounts.payout, 22.7) << "not 52.7: the rent is withheld again";
  EXPECT_DOUBLE_EQ(booked(), -22.7);
  EXPECT_EQ(cash(), "977.3");
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 0);

  // The second one's undo finds its own withheld debt, not the first one's.
  EXPECT_EQ(UndoSettlement(*db, second.id).qianKuan, 30);
  // The second undo brings the books and the debt back to where the first undo left them.
  EXPECT_DOUBLE_EQ(booked(), 0);
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 30);
}

// A renamed owner keeps his old bookings; the undo still finds the debt its
// settlement withheld and adds it to what he owes since, and one that
// withheld none gives none back.
TEST_F(OwnerSettlement, UndoFindsTheWithheldDebtByItsSettlement) {
  // After saving, the settlement row and the owner are renamed and the owner owes 12 more; the
  // undo adds the withheld 30 on top, giving 42.
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  const SavedSettlement withDebt = SaveSettlement(*db, query(zhang, cutOff));
  Query(*db, "Update JieSuanXSK Set KeHuName = '张三丰'").exec();
  Query(*db, "Update KeHu Set Name = '张三丰', QianKuan = 12").exec();
  EXPECT_EQ(UndoSettlement(*db, withDebt.id).qianKuan, 30);
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 42);

  // With the debt cleared, the next settlement withholds nothing; its undo gives back 0 and books
  // no second reverse-rent entry.
  Query(*db, "Update KeHu Set QianKuan = 0").exec();
  const SavedSettlement noDebt = SaveSettlement(*db, query(zhang, cutOff));
  EXPECT_EQ(UndoSettlement(*db, noDebt.id).qianKuan, 0);
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 0);
  EXPECT_EQ(shop->one("Select Count(*) From ZhangWu Where Name = '反结算租金欠款'").toInt(), 1);
}

// The withheld debt's booking is the bookkeeping window's to edit or delete;
// the undo owes the owner what the settlement withheld all the same.
TEST_F(OwnerSettlement, UndoOwesTheWithheldDebtWhateverBecameOfItsBooking) {
  // The withheld-rent booking is either edited to 5 or deleted before the undo; the undo must
  // still owe the 30.
  const std::vector<std::pair<const char *, std::function<void(qint64)>>> cases = {
      {"edited to 5",
       [&](qint64 booking) {
         ZhangWuEntry entry = *ReadZhangWuEntry(*db, booking);
         entry.jinE = "5";
         entry.beiZhu = QStringLiteral("改过");
         UpdateZhangWuEntry(*db, entry);
       }},
      {"deleted", [&](qint64 booking) { DeleteZhangWu(*db, booking); }},
  };
  for (const auto &[what, change] : cases) {
    // Each pass resets the debt to 30 and adds a fresh sale, so it has its own settlement and
    // booking.
    Query(*db, "Update KeHu Set QianKuan = 30").exec();
    shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
    const SavedSettlement saved = SaveSettlement(*db, query(zhang, cutOff));
    // max(ID) picks this pass's booking, since an earlier pass's edited booking remains.
    const qint64 booking = shop->one("Select max(ID) From ZhangWu Where Name = '租金欠款'").toLongLong();
    EXPECT_EQ(shop->one("Select BeiZhu From ZhangWu Where ID = :ID", booking).toString(),
              "格主姓名：张三，方式：销售款代扣")
        << what;
    change(booking);
    const UndoneSettlement undone = UndoSettlement(*db, saved.id);
    EXPECT_EQ(undone.qianKuan, 30) << what;
    EXPECT_DOUBLE_EQ(shop->debt(zhang), 30) << what;
    // The newest reverse-rent booking shows 30, not the edited 5.
    EXPECT_EQ(shop->one("Select JinE From ZhangWu Where Name = '反结算租金欠款' Order By ID Desc").toDouble(),
              30)
        << what;
    // After the undo the WithheldRent table is empty.
    EXPECT_EQ(shop->count("WithheldRent"), 0) << what << ": the record goes with its settlement";
  }
}

// A settlement saved before the withheld debt was recorded with it: its
// booking carries the settlement's number, and its undo reads it there.
TEST_F(OwnerSettlement, UndoOfAnOldSettlementReadsItsTaggedBooking) {
  // The settlement's WithheldRent record is removed and its booking gets amount 25 and a remark
  // ending with the settlement's number, so the undo can only learn the debt from that booking.
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  const SavedSettlement saved = SaveSettlement(*db, query(zhang, cutOff));
  const QString oldRemark = "格主姓名：张三，方式：销售款代扣，结算编号：" + QString::number(saved.id);
  Query(*db, "Delete From WithheldRent").exec();
  Query(*db, "Update ZhangWu Set JinE = 25, BeiZhu = :BeiZhu Where Name = '租金欠款'")
      .bind(":BeiZhu", oldRemark)
      .exec();
  // Another settlement's booking with a longer number is not this one's.
  Query(*db, "Insert Into ZhangWu (Name, JinE, BeiZhu, LeiBie) Values ('租金欠款', 99, :BeiZhu, '收入')")
      .bind(":BeiZhu",
            QStringLiteral("格主姓名：李四，方式：销售款代扣，结算编号：1") + QString::number(saved.id))
      .exec();
  // The decoy's number is "1" followed by this settlement's ID, so it must not match; its 99 is
  // ignored and 25 is owed back.
  EXPECT_EQ(UndoSettlement(*db, saved.id).qianKuan, 25);
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 25);
}

// An unknown settlement ID is refused. A journal insert that aborts must then leave everything
// unchanged, and stored amounts that are no number must be refused before any booking.
TEST_F(OwnerSettlement, UndoRefusalsAndAFailingJournalWriteNothing) {
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  const SavedSettlement saved = SaveSettlement(*db, query(zhang, cutOff));
  EXPECT_EQ(refusalOf([&] { UndoSettlement(*db, saved.id + 1); }),
            std::make_pair(Kind::Refused, kCannotUndo));

  // The temporary trigger makes the DeleteRecord insert fail partway through the undo.
  db->exec(
      "CREATE TEMP TRIGGER refuse_journal BEFORE INSERT ON DeleteRecord BEGIN SELECT RAISE(ABORT, 'x'); END");
  const qint64 bookings = shop->count("ZhangWu");
  EXPECT_EQ(refusalOf([&] { UndoSettlement(*db, saved.id); }), std::make_pair(Kind::Failed, kUndoFailed));
  EXPECT_EQ(shop->count("ZhangWu"), bookings);
  EXPECT_EQ(shop->count("JieSuanXSK"), 1);
  // The sale stays settled and the debt stays at 0: nothing of the undo survives the failure.
  EXPECT_EQ(shop->one("Select Count(*) From Sell Where JieSuan <> 0").toInt(), 1);
  EXPECT_TRUE(IsSaleSettled(*db, shop->one("Select ID From Sell").toLongLong()));
  EXPECT_DOUBLE_EQ(shop->debt(zhang), 0) << "the withheld debt is not given back either";

  // A stored rate or total that is no amount books no nonsense back.
  db->exec("DROP TRIGGER refuse_journal");
  // Each column is set to 1e308 in turn, then both are restored, so each pass tests one bad
  // column.
  for (const char *column : {"TiCheng", "JinE"}) {
    Query(*db, QStringLiteral("Update JieSuanXSK Set %1 = 1e308").arg(column)).exec();
    EXPECT_EQ(refusalOf([&] { UndoSettlement(*db, saved.id); }),
              std::make_pair(Kind::Refused, kUndoAmountWrong))
        << column;
    Query(*db, "Update JieSuanXSK Set TiCheng = 5, JinE = 100").exec();
  }
  // Neither refused undo booked anything, and once the values are restored the undo goes through.
  EXPECT_EQ(shop->count("ZhangWu"), bookings);
  EXPECT_NO_THROW(UndoSettlement(*db, saved.id));
}

// ------------------------------------------------------------ lists, print-outs, reports

TEST_F(OwnerSettlement, StatisticsAndAllTimeFiguresPerGoodsItem) {
  // The third argument is the current stock and the fourth the unit price: item 001 holds 4 at 15,
  // item 002 holds 0 at 30.
  shop->addGoods(zhang, "001", 4, 15, QStringLiteral("手工皂"));
  shop->addGoods(zhang, "002", 0, 30, QStringLiteral("帆布包"));
  shop->addStockIn(zhang, "001", 10);
  shop->addStockIn(zhang, "002", 2);
  shop->addStockTake(zhang, "001", -1);
  shop->addSale(zhang, "001", 2, 30, QDateTime(QDate(2024, 4, 2), QTime(9, 0)), QStringLiteral("手工皂"));
  // Rate 0 settles the April sale of 2 items for 30 without commission, so those units count as
  // already settled.
  SaveSettlement(*db, query(zhang, QDateTime(QDate(2024, 4, 30), QTime(23, 59)), "0"));
  shop->addSale(zhang, "001", 3, 45, cutOff.addDays(-1), QStringLiteral("手工皂"));
  shop->addSale(zhang, "002", 2, 60, cutOff.addDays(-1), QStringLiteral("帆布包"));

  // As the settlement window reads them.
  BringSellSumsUpToDate(*db);
  GridModel statistics;
  const Statement period = PeriodStatisticsStatement(zhang, cutOff);
  statistics.setQuery(*db, period.sql, period.bindings);
  ASSERT_EQ(statistics.rowCount(), 2);
  auto row = [&](int r) {
    QStringList values;
    for (const char *f : {"WuPin", "WuPinNum", "WeiJieSuanJinE", "WeiJieSuanCount", "YiJieSuanCount", "KuCun",
                          "JinHuoCount", "YingKui"})
      values << statistics.value(r, f).toString();
    return values.join(' ');
  };
  // Rows come ordered by unsettled amount, so 60 precedes 45.
  EXPECT_EQ(row(0), "帆布包 002 60 2 0 0 2 0") << "largest amount first";
  // Item 001: 3 unsold units for 45, 2 settled, stock 4, 10 taken in, and a stock-take of −1.
  EXPECT_EQ(row(1), "手工皂 001 45 3 2 4 10 -1");

  GridModel allTime;
  const Statement all = AllTimeStatement(zhang);
  allTime.setQuery(*db, all.sql, all.bindings);
  ASSERT_EQ(allTime.rowCount(), 2);
  QStringList first;
  for (const char *f : {"WuPinNum", "KuCun", "XiaoShouCount", "XiaoShouJinE", "YJXiaoShouCount",
                        "YJXiaoShouJinE", "WJXiaoShouCount", "WJXiaoShouJinE", "JinHuoCount", "YingKui"})
    first << allTime.value(0, f).toString();
  // All time for 001: 5 sold for 75, of which 2 for 30 are settled and 3 for 45 are not.
  EXPECT_EQ(first.join(' '), "001 4 5 75 2 30 3 45 10 -1");

  // The settlement printed on the receipt printer, byte for byte.
  SettlementPrintout printout{QStringLiteral("张三"),          NewestSettlement(*db, zhang),
                              *query(zhang, cutOff).amounts(), cutOff,
                              CurrentSession().userName,       now};
  const QStringList lines = SettlementXiaoPiaoLines(statistics, printout);
  const QStringList head = {
      "             结算清单           ", "--------------------------------",
      "上次操作时间：2024-5-10 9:30:00",  "上次截止时间：2024-4-30 23:59:00",
      "================================", "销售额  数量 已结 库存 上货 盘点",
      "--------------------------------", "帆布包",
      "60元   2件  0件  0件  2件  0件",
  };
  ASSERT_GE(lines.size(), head.size());
  for (int i = 0; i < head.size(); ++i)
    EXPECT_EQ(ToGbk(lines[i]), ToGbk(head[i])) << i;
  // The title line is padded to a GBK width of 32, the same as the dash rules.
  EXPECT_EQ(GbkWidth(lines[0]), 32);
  // The summary block is located by its owner-name line rather than by a fixed position.
  const int summary = int(lines.indexOf("格主姓名：张三"));
  ASSERT_GT(summary, 0);
  EXPECT_EQ(lines.mid(summary, 10),
            QStringList({"格主姓名：张三", "销售金额：105元", "销售数量：5件", "已结数量：2件",
                         "库存数量：4件", "进货数量：12件", "提成比例：5%", "提成金额：5.3元",
                         "租金欠款：0元", "实际返还：99.7元"}));
  EXPECT_EQ(lines.back(), "截止时间：2024-5-9 23:59:00");

  // The footer is set only around building the inventory list, then cleared again for later
  // checks.
  ChangeSettings([&](ShopSettings &s) { s.PiaoWei = QStringLiteral("谢谢惠顾"); });
  const QStringList list =
      JinXiaoCunXiaoPiaoLines(allTime, QStringLiteral("张三"), CurrentSession().userName, now);
  ChangeSettings([&](ShopSettings &s) { s.PiaoWei.clear(); });
  EXPECT_EQ(list.mid(0, 6),
            QStringList(
                {"张三全部进销存数据", "================================", "销售额    数量  库存  上货  盘点",
                 "--------------------------------", "手工皂  [15元]", "75元     5件   4件  10件  -1件"}));
  // The list ends with a rule of asterisks followed by the footer text.
  EXPECT_EQ(list.mid(list.size() - 2), QStringList({"********************************", "谢谢惠顾"}));
}

TEST_F(OwnerSettlement, ReportTextsFollowTheCommand) {
  // The owner's name contains a slash; the amounts are 1000 at 5% with a debt of 30, giving a
  // commission of 50 and a payout of 920.
  SettlementReportFacts facts{QStringLiteral("张/三"), QDate(2024, 5, 2), QDate(2024, 5, 9),
                              ComputeSettlementAmounts(1000, 5, 30), now};
  const auto statistics = SettlementReportTextsFor(SettlementReportKind::Statistics, facts);
  EXPECT_EQ(statistics.title, "张/三 销售结算");
  EXPECT_EQ(statistics.period, "2024-5-2 至 2024-5-9");
  EXPECT_EQ(statistics.amounts,
            "店内提成比例：5%    提成金额：50元    租金欠款：30元    实际应付格主：920元 ");
  EXPECT_EQ(statistics.signature, "小格子    结算时间：2024-5-10 9:30:00");
  const auto lines = SettlementReportTextsFor(SettlementReportKind::Lines, facts);
  EXPECT_EQ(lines.title, "张/三 销售款");
  EXPECT_EQ(lines.amounts, "店内提成比例：5%    提成金额：50元   实际应付客户：920元 ");
  const auto web = SettlementReportTextsFor(SettlementReportKind::WebPage, facts);
  EXPECT_EQ(web.period, "2024-5-2 - 2024-5-9");
  EXPECT_EQ(web.amounts, "    店内提成：5%     实际应付客户：920元   ");
  // Without a debt the statistics line drops the rent part, uses narrower spacing, and pays 950.
  facts.amounts = ComputeSettlementAmounts(1000, 5, 0);
  EXPECT_EQ(SettlementReportTextsFor(SettlementReportKind::Statistics, facts).amounts,
            "店内提成比例：5%  提成金额：50元  实际应付格主：950元 ");
  // The export name replaces the slash with an underscore, while the workbook title keeps it and
  // uses full-width brackets.
  EXPECT_EQ(SettlementExportName(facts), "张_三 销售款结算[2024-5-2 - 2024-5-9]");
  EXPECT_EQ(SettlementWorkbookTitle(facts), "张/三 销售款结算【2024-5-2 - 2024-5-9】");
}

// A shop keeps a million sale rows: every statement of the settlement finds
// the owner's rows through an index, never by reading a whole table.
TEST_F(OwnerSettlement, StatementsReadThroughAnIndex) {
  // A thirty-day range up to `now` feeds both the all-owners and the single-owner record
  // statements.
  TimeRange range;
  range.start = now.addDays(-30);
  range.end = now;
  const QList<Statement> statements = {
      PeriodSalesStatement(zhang, cutOff),
      PeriodStatisticsStatement(zhang, cutOff),
      AllTimeStatement(zhang),
      HistoryStatement(zhang),
      SettlementContentStatement(*db, zhang, cutOff),
      SettlementRecordsStatement(range, 0),
      SettlementRecordsStatement(range, zhang),
      {"Select ID, SellDt, ShuLiang, JinE from Sell where KeHuID = :KeHuID and JieSuan = 0 and SellDt <= "
       ":JieZhiDt",
       {{":KeHuID", zhang}, {":JieZhiDt", "2024-05-09 23:59:00"}}},
      {"Select * from JieSuanXSK where KeHuID = :KeHuID Order By JieZhiDt Desc Limit 1",
       {{":KeHuID", zhang}}},
      {"Update Sell Set JieSuan = 0 where KeHuID = :KeHuID and JieSuan <> 0 and not (SellDt <= :D and ID <= "
       ":I)",
       {{":KeHuID", zhang}, {":D", "2024-05-09 23:59:00"}, {":I", 5}}},
  };
  // Each statement's plan is checked on its own.
  for (const Statement &statement : statements)
    EXPECT_TRUE(ReadsNoLargeTableWhole(*db, statement.sql));

  // The save and its undo, which looks up the withheld debt's booking.
  shop->addSale(zhang, "001", 1, 100, cutOff.addDays(-1));
  // The recorder captures every statement run by the save and its undo, including the lookup of
  // the withheld debt's booking.
  StatementRecorder recorder(*db);
  UndoSettlement(*db, SaveSettlement(*db, query(zhang, cutOff)).id);
  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder.statements()));
}

// The window shows a few hundred of a large owner's thousands of goods: the
// figures of each are found for it, through the indexes on the owner and
// the goods number, in a new shop's plan and in a twenty-year shop's; none
// is summed for all his goods into a table the engine must index first.
// The all-time list shows every goods item of his: it sums what he sold of
// each once, from his sums.
TEST_F(OwnerSettlement, EachItemsFiguresAreFoundForItAlone) {
  // The plans are checked twice: first without statistics, then with a twenty-year shop's
  // statistics, which stay for the second pass.
  for (const bool shopStatistics : {false, true}) {
    SCOPED_TRACE(shopStatistics ? "with a shop's statistics" : "without statistics");
    if (shopStatistics)
      GiveTwentyYearShopStatistics(*db);
    // Each plan is joined into one string so its steps can be searched for as substrings.
    const QString period = QueryPlan(*db, PeriodStatisticsStatement(zhang, cutOff).sql).join("; ");
    const QString allTime = QueryPlan(*db, AllTimeStatement(zhang).sql).join("; ");
    // AUTOMATIC in a plan means the engine would build a temporary index for the period statement.
    EXPECT_FALSE(period.contains("AUTOMATIC")) << period.toStdString();
    // Both the period and all-time plans must find stock movements and stock-takes by owner and
    // goods number.
    for (const QString &plan : {period, allTime}) {
      for (const char *search :
           {"SEARCH TABLE ShangHuoCheHuo USING COVERING INDEX IX_ShangHuoCheHuo_KeHuID_WuPinNum_ShuLiang "
            "(KeHuID=? AND WuPinNum=?)",
            "SEARCH TABLE PanDianRecord USING INDEX IX_PanDianRecord_KeHuID_WuPinNum (KeHuID=? AND "
            "WuPinNum=?)"})
        EXPECT_TRUE(plan.contains(search)) << search << " in " << plan.toStdString();
    }
    // Only the period plan reads open sales through the owner, settled-flag and date index, and
    // looks up sums and goods per item.
    for (const char *search :
         {"SEARCH TABLE Sell USING INDEX IX_Sell_KeHuID_JieSuan_SellDt (KeHuID=? AND JieSuan=? AND SellDt<?)",
          "SEARCH TABLE SellItemSums USING COVERING INDEX IX_SellItemSums_KeHuID (KeHuID=? AND WuPinNum=?)",
          "SEARCH TABLE WuPin USING INDEX IX_WuPin_KeHuID_WuPinNum (KeHuID=? AND WuPinNum=?)"})
      EXPECT_TRUE(period.contains(search)) << search << " in " << period.toStdString();
    // The all-time plan begins by reading the owner's sums and goods through the owner index
    // alone.
    EXPECT_TRUE(
        allTime.startsWith("SEARCH TABLE SellItemSums USING COVERING INDEX IX_SellItemSums_KeHuID "
                           "(KeHuID=?); SEARCH TABLE WuPin USING INDEX IX_WuPin_KeHuID_WuPinNum (KeHuID=?)"))
        << allTime.toStdString();
    // A temporary ORDER BY tree would mean sorting after the read, instead of reading in index
    // order.
    EXPECT_FALSE(allTime.contains("TEMP B-TREE FOR ORDER BY")) << "read in the order of the goods numbers";
  }
}

} // namespace
