// The till's statements on a shop with years of data: every statement that
// scanning, editing, holding and saving a sale runs finds its rows through an
// index, never by reading the sale rows, goods, bookings, shift items or
// members whole. The statements are taken from the operations as they run.
#include "data/ShopSettings.h"
#include "tests/support/QueryPlans.h"
#include "tests/till/SaleFixture.h"
#include "till/HeldSales.h"
#include "till/PosLists.h"
#include "till/SaleNumbers.h"
#include "till/SaveSell.h"

namespace {

// The recorder is made last, after the member and both goods are added, so the statements it
// gathers start with the test's own operations.
class TillQueryPlan : public SaleFixture {
protected:
  void SetUp() override {
    SaleFixture::SetUp();
    addMember("HY001", addCategory(QStringLiteral("金卡"), "DanJia1", 10), 500);
    cup = addGoods({"G1", QStringLiteral("茶杯"), 20, "B02", 10, 18});
    addGoods({"G2", QStringLiteral("牙刷"), 12.5, "A01", 10, 10.5});
    recorder = std::make_unique<StatementRecorder>(*db);
  }
  void TearDown() override {
    // The recorder holds a reference to db, so it is dropped before the fixture's own teardown
    // runs.
    recorder.reset();
    SaleFixture::TearDown();
  }

  qint64 cup = 0;
  std::unique_ptr<StatementRecorder> recorder;
};

TEST_F(TillQueryPlan, RingingUpHoldingAndTakingUpASale) {
  sale.sellNum = GetNextSellNum(*db);
  sale.member = *LoadHuiYuanByCard(*db, "HY001", CurrentSettings()->HuiYuanYouHui);
  scan("G1");
  scan("G1");
  // Adds G1 a third time, now by its row id, so the add-by-id statements are recorded as well.
  ASSERT_NE(AddWuPinIdToSell(*db, cup, sale), AddLineResult::NotFound);
  scan("G2");
  const QList<SaleLine> lines = LoadSellLines(*db);
  // Every edit runs on the first line; the second line is made a gift and then deleted.
  EditLineQuantity(*db, lines[0].id, "3");
  EditLineDiscount(*db, lines[0].id, "9");
  EditLineAmount(*db, lines[0].id, "50");
  SetUniformDiscount(*db, "8");
  SetLineSeller(*db, lines[0].id, QStringLiteral("小王"));
  SetLineNote(*db, lines[0].id, QStringLiteral("包装"));
  SetSellField(*db, SellField::Seller, QStringLiteral("小王"));
  MakeGift(*db, lines[1].id);
  DeleteSellLine(*db, lines[1].id);

  // The held id is used both to list the held lines and to take the sale up again.
  const qint64 held = GuaQiSell(*db, sale);
  ASSERT_GT(held, 0);
  ASSERT_FALSE(HeldSellNums(*db).isEmpty());
  ASSERT_FALSE(HeldSellLines(*db, held).isEmpty());
  ASSERT_TRUE(QuGuaQiSell(*db, held, sale, false).has_value());

  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder->statements()));
  // The two list statements are also checked on their own, the held one for the id just held.
  for (const Statement &list : {SellLinesStatement(), HeldLinesStatement(held)})
    EXPECT_TRUE(ReadsNoLargeTableWhole(*db, list.sql));
}

TEST_F(TillQueryPlan, SavingASaleWithMemberPointsStoredValueAndRoundOff) {
  // With round-off on, the assert below makes sure this save really takes the round-off path.
  ChangeSettings([&](ShopSettings &s) { s.ZiDongSheLing = true; });
  sale.sellNum = GetNextSellNum(*db);
  sale.member = *LoadHuiYuanByCard(*db, "HY001", CurrentSettings()->HuiYuanYouHui);
  scan("G1");
  scan("G2");
  const SellDue due = PrepareCheckout(*db, sale);
  ASSERT_GT(due.roundOff, 0);
  const SavedSell saved = SaveSell(*db, sale, due, SellPayment{kZhiFuChuZhiKa, due.total, 0});
  EXPECT_FALSE(SellNumUsed(*db, saved.sellNum + 1));

  // A second sale without a member runs the save once more with no member attached.
  sale.member = SaleMember{};
  scan("G2");
  SaveSell(*db, sale, PrepareCheckout(*db, sale), SellPayment{kZhiFuXianJin, 20, 0});
  ChangeSettings([&](ShopSettings &s) { s.ZiDongSheLing = false; });

  EXPECT_TRUE(NoneReadsALargeTableWhole(*db, recorder->statements()));
}

} // namespace
