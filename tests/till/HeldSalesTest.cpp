// Holding a sale, the held list and taking a sale up again, alone or merged
// into the sale on the till, and the numbers the sales end up with.
#include "till/HeldSales.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/till/SaleFixture.h"
#include "till/SaleNumbers.h"
#include "till/SaveSell.h"

namespace {

// Member HY001 belongs to a category priced by the DanJia1 column. The sale on the till starts
// with the next free sale number, before anything is held.
class HeldSales : public SaleFixture {
protected:
  void SetUp() override {
    SaleFixture::SetUp();
    gold = addCategory(QStringLiteral("金卡"), "DanJia1", 10);
    addMember("HY001", gold, 100);
    addGoods({"G1", QStringLiteral("茶杯"), 20, "B02", 10, 18});
    addGoods({"G2", QStringLiteral("牙刷"), 12.5, "A01", 10, 10});
    addGoods({"G3", QStringLiteral("手账本"), 8, "C03", 10, 7});
    sale.sellNum = GetNextSellNum(*db);
  }

  // The till after a hold or checkout: a fresh sale under the next number.
  void resetSale() {
    sale = TillSale{};
    sale.seller = CurrentSession().userName;
    sale.sellNum = GetNextSellNum(*db);
  }

  // Each SellTemp line becomes number|name|quantity|amount|card|gift, so a whole till can be
  // compared as one list.
  QStringList lineSummary() {
    QStringList summary;
    for (const SaleLine &line : LoadSellLines(*db))
      summary << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(line.sellNum)
                     .arg(line.wuPin)
                     .arg(line.shuLiang)
                     .arg(line.jinE)
                     .arg(line.huiYuanKaHao)
                     .arg(line.gift);
    return summary;
  }

  qint64 gold = 0;
};

TEST_F(HeldSales, HoldAndTakeUpBringBackTheSaleAsItWas) {
  // Holding an empty sale returns 0 and leaves the number counter untouched at 0.
  EXPECT_EQ(GuaQiSell(*db, sale), 0) << "an empty sale is not held";
  EXPECT_EQ(count("Sell_GuaQi"), 0);
  EXPECT_EQ(one("Select Num from SellNum").toLongLong(), 0);

  sale.member = *LoadHuiYuanByCard(*db, "HY001", CurrentSettings()->HuiYuanYouHui);
  scan("G1");
  scan("G1");
  scan("G2");
  MakeGift(*db, LoadSellLines(*db)[1].id);
  // Holding writes two held rows, removes the till lines, and raises the counter to the held
  // number 1. It books nothing, records no sale and takes no stock.
  const qint64 held = GuaQiSell(*db, sale);
  EXPECT_EQ(held, 1);
  EXPECT_FALSE(HasSellLines(*db)) << "the held lines left the till in the same transaction";
  EXPECT_EQ(count("Sell_GuaQi"), 2);
  EXPECT_EQ(one("Select Num from SellNum").toLongLong(), held);
  EXPECT_EQ(count("Sell"), 0);
  EXPECT_EQ(count("ZhangWu"), 0);
  EXPECT_DOUBLE_EQ(one("Select ShuLiang from WuPin where WuPinNum = 'G1'").toDouble(), 10)
      << "holding takes no stock";

  resetSale();
  EXPECT_EQ(sale.sellNum, held + 1);
  // Prices change while the sale is held; the held sale keeps its own.
  Query(*db, "Update WuPin Set DanJia1 = 1").exec();

  // The held lines keep the prices they had: two cups at the member price come to 36, even though
  // DanJia1 is now 1. The gift line comes back with a zero amount, its name still marked, and a
  // gift flag of 0.
  const auto taken = QuGuaQiSell(*db, held, sale, false);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->sellNum, held);
  EXPECT_TRUE(taken->sellNumOwned);
  EXPECT_EQ(taken->member.card, "HY001");
  EXPECT_EQ(taken->member.displayName, QStringLiteral("李娜【金卡】"));
  EXPECT_EQ(lineSummary(),
            (QStringList{QStringLiteral("1|茶杯|2|36|HY001|0"), QStringLiteral("1|牙刷(赠品)|1|0|HY001|0")}));
  EXPECT_EQ(count("Sell_GuaQi"), 0);

  // The former gift came back without its mark: scanning raises it.
  sale = *taken;
  scan("G2");
  // Scanning G2 raises the returned line to quantity 2 instead of adding a new line.
  EXPECT_EQ(LoadSellLines(*db)[1].shuLiang, 2);
}

TEST_F(HeldSales, TakeUpWithoutMergeDropsTheCurrentLines) {
  scan("G1");
  const qint64 held = GuaQiSell(*db, sale);
  resetSale();
  scan("G3");
  const auto taken = QuGuaQiSell(*db, held, sale, false);
  ASSERT_TRUE(taken);
  // Without merge, the G3 line rung up meanwhile is dropped and only the held cup remains.
  EXPECT_EQ(lineSummary(), QStringList{QStringLiteral("1|茶杯|1|20||0")});
}

TEST_F(HeldSales, MergeMakesOneSaleUnderTheHeldNumber) {
  sale.member = *LoadHuiYuanByCard(*db, "HY001", CurrentSettings()->HuiYuanYouHui);
  scan("G1");
  const qint64 held = GuaQiSell(*db, sale);
  resetSale();
  scan("G3"); // rung up without member
  const auto taken = QuGuaQiSell(*db, held, sale, true);
  ASSERT_TRUE(taken);
  EXPECT_EQ(lineSummary(),
            (QStringList{QStringLiteral("1|手账本|1|8|HY001|0"), QStringLiteral("1|茶杯|1|18|HY001|0")}))
      << "the card is stamped on every line";

  sale = *taken;
  const SellDue due = PrepareCheckout(*db, sale);
  // 8 + 18 = 26 is paid in cash, and the sale is saved under the held number, not the one the till
  // reserved.
  const SavedSell saved = SaveSell(*db, sale, due, SellPayment{kZhiFuXianJin, 26, 0});
  EXPECT_EQ(saved.sellNum, held);
  EXPECT_EQ(
      one("Select count(*) from Sell where SellNum = :N and HuiYuanKaHao = 'HY001'", {{":N", held}}).toInt(),
      2);
  EXPECT_EQ(one("Select BeiZhu from ZhangWu").toString(), SellNumRemark(held));

  resetSale();
  scan("G2");
  const SavedSell next = SaveSell(*db, sale, PrepareCheckout(*db, sale), SellPayment{kZhiFuXianJin, 20, 0});
  // The number the till reserved before the merge is not reused: the next sale gets held + 1.
  EXPECT_EQ(next.sellNum, held + 1);
}

// A merge may bring a second line of goods already on the till: one piece
// scanned then is one piece more on one line, not one on each.
TEST_F(HeldSales, AScanAfterAMergeRaisesOneLineOfItsGoods) {
  scan("G2");
  const qint64 held = GuaQiSell(*db, sale);
  resetSale();
  scan("G2");
  scan("G2");
  sale = *QuGuaQiSell(*db, held, sale, true);
  scan("G2");
  // The till's own line, listed first as in the merge test, goes from 2 to 3 (3 × 12.5 = 37.5),
  // and the merged line stays at 1.
  EXPECT_EQ(lineSummary(),
            (QStringList{QStringLiteral("1|牙刷|3|37.5||0"), QStringLiteral("1|牙刷|1|12.5||0")}));
}

TEST_F(HeldSales, AMemberNoLongerFoundIsCleared) {
  sale.member = *LoadHuiYuanByCard(*db, "HY001", CurrentSettings()->HuiYuanYouHui);
  scan("G1");
  const qint64 held = GuaQiSell(*db, sale);
  // State 1 makes the held member no longer found when the sale is taken up.
  Query(*db, "Update HuiYuan Set State = 1 where CID = 'HY001'").exec();

  TillSale other;
  other.member.card = "HY777"; // a member still on the till from before
  other.member.priceColumn = "DanJia2";
  const auto taken = QuGuaQiSell(*db, held, other, false);
  ASSERT_TRUE(taken);
  // Both the held member and HY777 from the till are dropped, the price column returns to DanJia,
  // and the line loses its card.
  EXPECT_FALSE(taken->member.present());
  EXPECT_EQ(taken->member.priceColumn, "DanJia");
  EXPECT_EQ(lineSummary(), QStringList{QStringLiteral("1|茶杯|1|18||0")});
}

TEST_F(HeldSales, EachOperatorSeesAndTakesOnlyHisOwn) {
  scan("G1");
  const qint64 mine = GuaQiSell(*db, sale);
  CurrentSession().userId = "2";
  resetSale();
  scan("G2");
  const qint64 theirs = GuaQiSell(*db, sale);
  EXPECT_NE(mine, theirs);
  // Rows of an older file where another operator holds the same number.
  Query(*db, "Insert Into Sell_GuaQi (SellNum, WuPin, WuPinNum, ShuLiang, JinE, UID) "
             "Values (:N, 'old', 'G3', 1, 8, 2)")
      .bind(":N", mine)
      .exec();
  // Operator 2 sees the inserted row's number as well as his own hold, and only that one row under
  // it.
  EXPECT_EQ(HeldSellNums(*db), (QList<qint64>{mine, theirs}));
  EXPECT_EQ(HeldSellLines(*db, mine).size(), 1);

  CurrentSession().userId = "1";
  EXPECT_EQ(HeldSellNums(*db), QList<qint64>{mine});
  EXPECT_TRUE(HeldSellLines(*db, theirs).isEmpty());
  // A refused take-up leaves the till empty.
  EXPECT_FALSE(QuGuaQiSell(*db, theirs, sale, false)) << "another operator's sale is not taken";
  EXPECT_FALSE(HasSellLines(*db));

  ASSERT_TRUE(QuGuaQiSell(*db, mine, sale, false));
  EXPECT_EQ(LoadSellLines(*db).size(), 1);
  // Operator 2's own hold and his row under the shared number both stay.
  EXPECT_EQ(count("Sell_GuaQi"), 2) << "the other operator's rows of the same number stay";
}

TEST_F(HeldSales, AFailedTakeUpChangesNothing) {
  scan("G1");
  const qint64 held = GuaQiSell(*db, sale);
  resetSale();
  scan("G3");
  // The trigger makes deleting held rows fail partway through the take-up.
  db->exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON Sell_GuaQi BEGIN SELECT RAISE(ABORT, 'io'); END");
  EXPECT_THROW(QuGuaQiSell(*db, held, sale, true), DbError);
  // The failed merge is rolled back: the till keeps its own line under number 2, and the held row
  // stays.
  EXPECT_EQ(lineSummary(), QStringList{QStringLiteral("2|手账本|1|8||0")});
  EXPECT_EQ(count("Sell_GuaQi"), 1);
}

TEST_F(HeldSales, ATakenUpSaleHeldAgainKeepsItsNumber) {
  scan("G1");
  const qint64 held = GuaQiSell(*db, sale);
  resetSale();
  sale = *QuGuaQiSell(*db, held, sale, false);
  // Holding a sale that owns its held number reuses that number, and the counter does not move.
  EXPECT_EQ(GuaQiSell(*db, sale), held);
  EXPECT_EQ(one("Select Num from SellNum").toLongLong(), held);
}

} // namespace
