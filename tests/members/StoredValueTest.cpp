// Top-ups and redemptions: the balance, the record and the booking move
// together or not at all, and only for exactly one active member.
#include "members/StoredValue.h"
#include "data/Db.h"
#include "members/Cards.h"
#include "members/MemberRefusal.h"
#include "tests/members/MemberFixture.h"
#include "tests/support/TestShop.h"

#include <QFileInfo>

#include <limits>

namespace {

class StoredValue : public MemberFixture {
protected:
  // Each test starts with an open shift, so top-ups have a shift to write their JiaoBanDetail line
  // to.
  void SetUp() override {
    MemberFixture::SetUp();
    TestShop(*db).openShift();
  }

  double chuZhi(const QString &card) {
    return one("Select ChuZhi from HuiYuan where CID = :CID", {{":CID", card}}).toDouble();
  }
  double jiFen(const QString &card) {
    return one("Select JiFen from HuiYuan where CID = :CID", {{":CID", card}}).toDouble();
  }
};

TEST_F(StoredValue, TopUpCreditsAmountAndBonusAndBooksTheAmount) {
  addMember({.card = "1001", .chuZhi = 50, .flag = 1});

  // The card number comes trimmed from " 1001 ". The balance is 50 + 100 + 20 = 170, and flag 1
  // becomes -1.
  const ChongZhiDone done = ChongZhi(*db, " 1001 ", "100", "20");
  EXPECT_EQ(done.balance, 170);
  EXPECT_EQ(done.amount, "100");
  EXPECT_EQ(done.bonus, "20");
  EXPECT_EQ(done.name, QStringLiteral("李娜"));
  EXPECT_EQ(chuZhi("1001"), 170);
  EXPECT_EQ(one("Select Flag from HuiYuan").toInt(), -1);

  Query record(*db, "Select * from ChongZhiRecord");
  ASSERT_TRUE(record.next());
  EXPECT_EQ(record.value("CID").toString(), "1001");
  EXPECT_EQ(record.value("Name").toString(), QStringLiteral("李娜"));
  EXPECT_EQ(record.value("ChongZhi").toDouble(), 100);
  EXPECT_EQ(record.value("ZengSong").toDouble(), 20);
  EXPECT_EQ(record.value("UName").toString(), QStringLiteral("管理员"));
  EXPECT_EQ(record.value("UserID").toInt(), 1);
  EXPECT_EQ(record.value("HostID").toString(), "LocalHost");
  EXPECT_EQ(record.value("CreateDt").toString(), "2024-05-01 10:30:00");
  EXPECT_EQ(record.value("Flag").toInt(), 0);

  // Only the 100 paid is booked as income; the bonus of 20 is in the record but not in the booking
  // or the shift total.
  Query booking(*db, "Select * from ZhangWu");
  ASSERT_TRUE(booking.next());
  EXPECT_EQ(booking.value("Name").toString(), QStringLiteral("充值"));
  EXPECT_EQ(booking.value("JinE").toDouble(), 100);
  EXPECT_EQ(booking.value("LeiBie").toString(), QStringLiteral("收入"));
  EXPECT_EQ(booking.value("BeiZhu").toString(), QStringLiteral("卡号：1001"));
  EXPECT_FALSE(booking.next());
  EXPECT_EQ(one("Select CValue from JiaoBanDetail where Name = '充值' and TypeFlag = 0").toDouble(), 100);

  // A blank bonus is none; the amount goes in at money precision, and the
  // booking carries the same amount as the balance and the record.
  ChongZhi(*db, "1001", "9.96", " ");
  // "9.96" goes in as 10, so the balance is 170 + 10 = 180. The blank bonus adds 0.
  EXPECT_DOUBLE_EQ(chuZhi("1001"), 180);
  EXPECT_EQ(one("Select ChongZhi from ChongZhiRecord order by ID desc").toDouble(), 10);
  EXPECT_EQ(one("Select JinE from ZhangWu order by ID desc").toDouble(), 10);
}

TEST_F(StoredValue, TopUpRefusalsStoreNothing) {
  addMember({.card = "1001", .chuZhi = 50});
  addMember({.card = "1002", .chuZhi = 50, .state = 1});
  addMember({.card = "1003", .name = QStringLiteral("甲")});
  addMember({.card = "1003", .name = QStringLiteral("乙")});
  struct Case {
    const char *card, *amount, *bonus;
    QString refusal;
  };
  // The cases run in order through the refusals: a blank card, then a zero amount, including 0.01,
  // which rounds to nothing, then a text that is no number, then an amount too large, then a
  // stopped or unknown card, then a card two members share.
  const Case cases[] = {
      {" ", "100", "0", kQingShuaKa},
      {"1001", "", "0", kChongZhiAmountEmpty},
      {"1001", "0", "0", kChongZhiAmountEmpty},
      {"1001", "0.0", "5", kChongZhiAmountEmpty},
      {"1001", "0.01", "0", kChongZhiAmountEmpty}, // nothing left at money precision
      {"1001", "1x", "0", kNotANumberPlain},
      {"1001", "10", "2x", kNotANumberPlain},
      {"1001", "inf", "0", kNotANumberPlain},
      {"1001", "100000000", "0", kChongZhiAmountWrong},
      {"1001", "10", "1e308", kChongZhiAmountWrong},
      {"1002", "100", "0", kNoActiveMember},
      {"9999", "100", "0", kNoActiveMember},
      {"1003", "100", "0", kCardShared},
  };
  for (const Case &c : cases)
    EXPECT_EQ(refusalOf([&] { ChongZhi(*db, c.card, c.amount, c.bonus); }), c.refusal) << c.card << c.amount;
  EXPECT_EQ(count("ChongZhiRecord"), 0);
  EXPECT_EQ(count("ZhangWu"), 0);
  // The sum is 100, the two balances of 50, so no refused case changed any balance.
  EXPECT_EQ(one("Select sum(ChuZhi) from HuiYuan").toDouble(), 100);
}

// A balance or points that are no amount (an "inf" from a workbook, a text
// in the column) or beyond any a card holds must not take a top-up or pay a
// redemption: the first would vanish into it, the second never run out.
TEST_F(StoredValue, ACardHoldingNoAmountTakesNothingAndGivesNothing) {
  // Each card starts at 10/10, then one column is overwritten directly, bypassing the top-up path,
  // with infinity, 1e308, the text "nan" or 99999950.
  auto memberWith = [&](const char *card, const char *column, const QVariant &value) {
    addMember({.card = card, .chuZhi = 10, .jiFen = 10});
    Query(*db, QStringLiteral("Update HuiYuan Set %1 = :V where CID = :CID").arg(column))
        .bind(":V", value)
        .bind(":CID", card)
        .exec();
  };
  memberWith("INF", "ChuZhi", std::numeric_limits<double>::infinity());
  memberWith("HUGE", "ChuZhi", 1e308);
  memberWith("NAN", "ChuZhi", QStringLiteral("nan"));
  memberWith("FULL", "ChuZhi", 99999950);
  memberWith("PINF", "JiFen", std::numeric_limits<double>::infinity());
  memberWith("PHUGE", "JiFen", 1e308);
  memberWith("PNAN", "JiFen", QStringLiteral("nan"));
  // All balances and points are joined into one text, so any change by a refused case shows up as
  // a difference.
  const QString before = one("Select group_concat(ChuZhi || '/' || JiFen) from HuiYuan").toString();

  struct Case {
    const char *card;
    QString refusal;
  };
  // FULL at 99999950 + 60 = 100000010 passes 99999999 and is refused as too much. The other three
  // hold no amount at all.
  const Case topUps[] = {{"INF", kChongZhiBalanceWrong},
                         {"HUGE", kChongZhiBalanceWrong},
                         {"NAN", kChongZhiBalanceWrong},
                         {"FULL", kChongZhiBalanceTooMuch}};
  for (const Case &c : topUps)
    EXPECT_EQ(refusalOf([&] { ChongZhi(*db, c.card, "60", "0"); }), c.refusal) << c.card;
  for (const char *card : {"PINF", "PHUGE", "PNAN"})
    EXPECT_EQ(refusalOf([&] { DuiHuanJiFen(*db, card, "10", "5", ""); }), kJiFenWrong) << card;

  EXPECT_EQ(one("Select group_concat(ChuZhi || '/' || JiFen) from HuiYuan").toString(), before);
  EXPECT_EQ(count("ChongZhiRecord") + count("JiFenDuiHuanRecord") + count("ZhangWu") + count("JiaoBanDetail"),
            0);

  // Up to the largest amount, and points below 0 (a return took back points
  // already redeemed) are amounts: only too few.
  EXPECT_EQ(ChongZhi(*db, "FULL", "48", "1").balance, 99999999);
  memberWith("OWED", "JiFen", -5);
  // -5 points is an amount, so using 5 is refused as too few, not as a wrong amount.
  EXPECT_EQ(refusalOf([&] { DuiHuanJiFen(*db, "OWED", "10", "5", ""); }), kJiFenNotEnough);
}

// Every top-up commits; the automatic checkpoint then copies the log into the
// file, and the log starts over instead of growing with the top-ups.
TEST_F(StoredValue, ManyTopUpsKeepTheLogAtTheCheckpointSize) {
  addMember({.card = "1001"});
  // Each top-up is its own commit, 3000 in all.
  for (int i = 0; i < 3000; ++i)
    ChongZhi(*db, "1001", "1", "");
  EXPECT_EQ(chuZhi("1001"), 3000);
  // Each WAL frame is a 24-byte header plus one page, so the file size gives roughly the frame
  // count. The small file header is ignored. 1100 leaves slack above the 1000-page checkpoint.
  const qint64 frames = QFileInfo(db->path() + "-wal").size() / (db->pageSize() + 24);
  EXPECT_LE(frames, 1100) << "the checkpoint copies the log every 1,000 pages";
}

TEST_F(StoredValue, FailingBookingRollsTheTopUpBack) {
  addMember({.card = "1001", .chuZhi = 50});
  // The trigger aborts every insert into ZhangWu, so the booking fails after the top-up's earlier
  // steps.
  db->exec("CREATE TRIGGER fail_booking BEFORE INSERT ON ZhangWu BEGIN SELECT RAISE(ABORT, 'no'); END");

  // The top-up is refused, and whatever of it ran is rolled back: the balance stays at 50, and
  // there is no record and no shift line.
  EXPECT_EQ(refusalOf([&] { ChongZhi(*db, "1001", "100", "20"); }), kChongZhiFailed);
  EXPECT_EQ(chuZhi("1001"), 50);
  EXPECT_EQ(count("ChongZhiRecord"), 0);
  EXPECT_EQ(count("JiaoBanDetail"), 0);
}

TEST_F(StoredValue, RedeemingExactlyThePointsLeavesNone) {
  addMember({.card = "1001", .jiFen = 50, .flag = 1});

  // 51 of 50 is refused first and leaves the points untouched for the exact redemption that
  // follows.
  EXPECT_EQ(refusalOf([&] { DuiHuanJiFen(*db, "1001", "50", "51", ""); }), kJiFenNotEnough);
  // Using exactly 50 of 50 leaves 0. The record keeps the before, used and left points, plus the
  // remark.
  const DuiHuanDone done = DuiHuanJiFen(*db, "1001", "50", "50", QStringLiteral("换购水杯"));
  EXPECT_EQ(done.before, 50);
  EXPECT_EQ(done.used, 50);
  EXPECT_EQ(done.left, 0);
  EXPECT_EQ(jiFen("1001"), 0);
  EXPECT_EQ(one("Select Flag from HuiYuan").toInt(), -1);

  Query record(*db, "Select * from JiFenDuiHuanRecord");
  ASSERT_TRUE(record.next());
  EXPECT_EQ(record.value("CID").toString(), "1001");
  EXPECT_EQ(record.value("YuanShiJiFen").toDouble(), 50);
  EXPECT_EQ(record.value("DuiHuanJiFen").toDouble(), 50);
  EXPECT_EQ(record.value("ShengYuJiFen").toDouble(), 0);
  EXPECT_EQ(record.value("CaoZuoRen").toString(), QStringLiteral("管理员"));
  EXPECT_EQ(record.value("BeiZhu").toString(), QStringLiteral("换购水杯"));
  EXPECT_EQ(count("ZhangWu"), 0); // redeeming books nothing
}

TEST_F(StoredValue, RedemptionRefusalsStoreNothing) {
  addMember({.card = "1001", .jiFen = 30});
  addMember({.card = "1002", .jiFen = 80, .state = 1});
  struct Case {
    const char *card, *shown, *used;
    QString refusal;
  };
  // An empty shown value is a wrong points figure, while an empty or zero use is an empty amount.
  // In 40/35, the card's own 30 decides, not the 40 the dialog showed. The stopped 1002 is refused
  // though it holds 80.
  const Case cases[] = {
      {"", "30", "10", kQingShuaKa},         {"1001", "", "10", kJiFenWrong},
      {"1001", "30", "", kJiFenAmountEmpty}, {"1001", "30", "0", kJiFenAmountEmpty},
      {"1001", "30", "a", kNotANumberFull},  {"1001", "30", "31", kJiFenNotEnough},
      {"1001", "40", "35", kJiFenNotEnough}, // the card holds fewer than the dialog showed
      {"1002", "80", "10", kNoActiveMember},
  };
  for (const Case &c : cases)
    EXPECT_EQ(refusalOf([&] { DuiHuanJiFen(*db, c.card, c.shown, c.used, ""); }), c.refusal)
        << c.card << "/" << c.used;
  EXPECT_EQ(count("JiFenDuiHuanRecord"), 0);
  EXPECT_EQ(jiFen("1001"), 30);
}

} // namespace
