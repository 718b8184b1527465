// The sale operations of the till on a real database: pricing, sale lines
// and their editors, checkout with its bookings and stored value, the sale
// receipt, and the sale numbers.
#include "common/Gbk.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/DeviceMessages.h"
#include "goods/Pricing.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/till/SaleFixture.h"
#include "till/SaleNumbers.h"
#include "till/SaleReceipt.h"
#include "till/SaveSell.h"

#include <QFile>

#include <functional>
#include <limits>

namespace {

// The same moment the fixture's clock returns, so tests without the fixture can price promotions
// against it.
const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 30, 0));

// Builds a member without a database; the balance and the points stay at their defaults.
SaleMember memberWith(const QString &priceColumn, const QString &discount) {
  SaleMember member;
  member.card = "HY001";
  member.priceColumn = priceColumn;
  member.discount = discount;
  return member;
}

// ------------------------------------------------------------------ pricing

TEST(SalePricing, ModesMemberAndPromotionDecideThePiece) {
  // Settings outlive the test and this test has no fixture, so it fixes the money format itself.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  GoodsForSale goods;
  goods.danJia = 19.9;
  goods.danJiaN[0] = 15.5; // DanJia1, cheaper than retail
  goods.danJiaN[1] = 25;   // DanJia2, dearer than retail
  goods.useHuiYuanZheKou = true;
  // The promotion runs to three days after kNow. The copy ended has it end one second before kNow,
  // and outside refuses the member discount.
  goods.cxZheKou = 8;
  goods.cxEndDt = kNow.addDays(3);
  GoodsForSale ended = goods;
  ended.cxEndDt = kNow.addSecs(-1);
  GoodsForSale outside = goods;
  outside.useHuiYuanZheKou = false;
  const SaleMember none;

  struct Case {
    const char *what;
    GoodsForSale goods;
    SaleMember member;
    int mode;
    PiecePrice expected;
  };
  // The note is the promotion mark followed by the end time, written without zero padding.
  const QString promotionNote = kCuXiaoShangPin + "2024-5-4 10:30:00";
  // Expected is {unitPrice, yuanDanJia, zheKou, beiZhu}. In mode 0 a cheaper member column wins
  // (15.5), while a dearer one (25) keeps retail 19.9 but records 25. In mode 1, 19.9 × 8.8 / 10 =
  // 17.512 rounds to 17.5. In mode 2, 19.9 × 8 / 10 = 15.92 rounds to 15.9 with or without a
  // member, and the ended promotion falls back to retail at 10. Mode 7 is priced at retail.
  const Case cases[] = {
      {"mode 0, member price level",
       goods,
       memberWith("DanJia1", "10"),
       0,
       {15.5, 15.5, 10, kHuiYuanJiaXiaoShou}},
      {"mode 0, member price above retail", goods, memberWith("DanJia2", "10"), 0, {19.9, 25, 10, ""}},
      {"mode 0, no member", goods, none, 0, {19.9, 19.9, 10, ""}},
      {"mode 1, category discount 8.8",
       goods,
       memberWith("DanJia", "8.8"),
       1,
       {17.5, 19.9, 8.8, kHuiYuanZheKouXiaoShou}},
      {"mode 1, goods outside the discount",
       outside,
       memberWith("DanJia", "8.8"),
       1,
       {19.9, 19.9, 10, kBuCanYuHuiYuanZheKou}},
      {"mode 1, no member", goods, none, 1, {19.9, 19.9, 10, ""}},
      {"mode 2, promotion running", goods, none, 2, {15.9, 19.9, 8, promotionNote}},
      {"mode 2, promotion running, member",
       goods,
       memberWith("DanJia", "8.8"),
       2,
       {15.9, 19.9, 8, promotionNote}},
      {"mode 2, promotion ended", ended, memberWith("DanJia", "8.8"), 2, {19.9, 19.9, 10, ""}},
      {"unknown mode", goods, memberWith("DanJia1", "8.8"), 7, {19.9, 19.9, 10, ""}},
  };
  // Every case is checked even after one fails, each tagged with its name.
  for (const Case &c : cases) {
    const PiecePrice piece = PriceOnePiece(c.goods, c.member, c.mode, kNow);
    EXPECT_DOUBLE_EQ(piece.unitPrice, c.expected.unitPrice) << c.what;
    EXPECT_DOUBLE_EQ(piece.yuanDanJia, c.expected.yuanDanJia) << c.what;
    EXPECT_DOUBLE_EQ(piece.zheKou, c.expected.zheKou) << c.what;
    EXPECT_EQ(piece.beiZhu, c.expected.beiZhu) << c.what;
  }
}

// The price is rounded at the money format's places: 19.9 × 8.8 / 10 = 17.512 gives 17.5 or 17.51,
// 7.25 at 10 rounds up to 7.3, and 0.1 × 5 / 10 = 0.05 at two places.
TEST(SalePricing, DiscountRoundsAtMoneyPrecision) {
  struct Case {
    const char *format;
    double price, zheKou, expected;
  };
  for (const Case &c : {Case{"0.#", 19.9, 8.8, 17.5}, Case{"0.##", 19.9, 8.8, 17.51},
                        Case{"0.#", 7.25, 10, 7.3}, Case{"0.##", 0.1, 5, 0.05}}) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = c.format; });
    EXPECT_DOUBLE_EQ(DiscountedPrice(c.price, c.zheKou), c.expected) << c.format << " " << c.price;
  }
  // Puts the format back, since the setting outlives this test.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
}

using SaleMembers = SaleFixture;

TEST_F(SaleMembers, CardLookupGivesTheTermsOfTheModeAndRefusesStoppedCards) {
  const qint64 gold = addCategory(QStringLiteral("金卡"), "DanJia3", 8.8);
  addMember("HY001", gold, 120.55, 30);
  addMember("HY002", gold, 50, 0, 1);

  // The lower-case card finds the stored upper-case one. In kYouHuiJiaGe mode the category
  // supplies the price column, and the discount stays "10", meaning none.
  const auto byLevel = LoadHuiYuanByCard(*db, "hy001", kYouHuiJiaGe);
  ASSERT_TRUE(byLevel);
  EXPECT_EQ(byLevel->card, "HY001");
  EXPECT_EQ(byLevel->displayName, QStringLiteral("李娜【金卡】"));
  EXPECT_EQ(byLevel->priceColumn, "DanJia3");
  EXPECT_EQ(byLevel->discount, "10");
  // The stored 120.55 comes back at the one-place money format.
  EXPECT_DOUBLE_EQ(byLevel->balance, 120.6);
  EXPECT_DOUBLE_EQ(byLevel->points, 30);

  // In kYouHuiZheKou mode the member pays from the retail column at the category's discount.
  const auto byDiscount = LoadHuiYuanByCard(*db, "HY001", kYouHuiZheKou);
  ASSERT_TRUE(byDiscount);
  EXPECT_EQ(byDiscount->priceColumn, "DanJia");
  EXPECT_EQ(byDiscount->discount, "8.8");

  EXPECT_FALSE(LoadHuiYuanByCard(*db, "HY002", kYouHuiJiaGe)) << "a stopped card";
  EXPECT_FALSE(LoadHuiYuanByCard(*db, "", kYouHuiJiaGe));

  // A category naming a column that is no price never reaches SQL.
  SaleMember member;
  // Any column that is not a price falls back to the retail column DanJia.
  ApplyMemberTerms(member, kYouHuiJiaGe, "ChengBenJia", 10);
  EXPECT_EQ(member.priceColumn, "DanJia");
}

// --------------------------------------------------------------- sale lines

using SaleLines = SaleFixture;

TEST_F(SaleLines, ScanningRaisesTheLineWithoutRegardToCaseButNeverAGift) {
  addGoods({"ab-001", QStringLiteral("牙刷"), 12.5});
  // Each line stores the sale number the till shows at the time of the scan.
  sale.sellNum = 7;

  // The code is matched regardless of case. The first scan adds a line; the next one raises its
  // quantity to 2, for 2 × 12.5 = 25.
  EXPECT_EQ(AddWuPinToSell(*db, "AB-001", sale), AddLineResult::Added);
  EXPECT_EQ(AddWuPinToSell(*db, "ab-001", sale), AddLineResult::Raised);
  QList<SaleLine> lines = LoadSellLines(*db);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_DOUBLE_EQ(lines[0].shuLiang, 2);
  EXPECT_DOUBLE_EQ(lines[0].jinE, 25);
  EXPECT_EQ(lines[0].sellNum, 7);
  EXPECT_EQ(lines[0].geZi, "A01");
  EXPECT_EQ(lines[0].seller, CurrentSession().userName);
  EXPECT_EQ(lines[0].sellDt, kNow);

  // The gift line's amount drops to 0, and the next scan of the same goods starts a new line.
  MakeGift(*db, lines[0].id);
  EXPECT_EQ(AddWuPinToSell(*db, "AB-001", sale), AddLineResult::Added) << "a gift line is not raised";
  lines = LoadSellLines(*db);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].gift);
  EXPECT_DOUBLE_EQ(lines[0].jinE, 0);
  EXPECT_DOUBLE_EQ(lines[1].jinE, 12.5);

  // An unknown code adds nothing to the till.
  EXPECT_EQ(AddWuPinToSell(*db, "XX-999", sale), AddLineResult::NotFound);
  EXPECT_EQ(LoadSellLines(*db).size(), 2);
}

TEST_F(SaleLines, AmountsStayAtMoneyPrecisionAsTheyAddUp) {
  addGoods({"P1", "pen", 0.1});
  for (int i = 0; i < 3; ++i)
    scan("P1");
  const QList<SaleLine> lines = LoadSellLines(*db);
  ASSERT_EQ(lines.size(), 1);
  // EXPECT_EQ here compares exactly, unlike EXPECT_DOUBLE_EQ, so an unrounded sum would fail.
  EXPECT_EQ(lines[0].jinE, 0.3) << "three times 0.1 is 0.3, not 0.30000000000000004";
}

TEST_F(SaleLines, MemberLinesArePricedAndCarryTheCard) {
  const qint64 silver = addCategory(QStringLiteral("银卡"), "DanJia1", 10);
  addMember("HY001", silver, 0);
  // Retail is 20 on shelf A02 with 5 in stock, and DanJia1 is 25, dearer than retail.
  addGoods({"G1", QStringLiteral("杯子"), 20, "A02", 5, 25});
  sale.member = *LoadHuiYuanByCard(*db, "HY001", kYouHuiJiaGe);
  scan("G1");
  const SaleLine line = LoadSellLines(*db).value(0);
  EXPECT_DOUBLE_EQ(line.jinE, 20) << "the member price is dearer, retail is charged";
  EXPECT_DOUBLE_EQ(line.yuanDanJia, 25);
  EXPECT_EQ(line.beiZhu, "");
  EXPECT_EQ(line.huiYuanKaHao, "HY001");

  // The quantity recomputes from the price the line kept.
  EditLineQuantity(*db, line.id, "2");
  // 2 × 25 at discount 10 gives 50: the recomputation starts from the yuanDanJia of 25, not from
  // the 20 first charged.
  EXPECT_DOUBLE_EQ(LoadSellLines(*db).value(0).jinE, 50);
}

TEST_F(SaleLines, EditorsRefuseWhatIsNoSensibleNumber) {
  struct Case {
    QString text;
    QString message;
  };
  // Blank text gives kFieldEmpty, and text that does not parse, inf included, gives kNotANumber. A
  // number below 0 or above 500000, including 1e300 and a 20-digit integer, gives kWrongNumber.
  const Case cases[] = {
      {"", kFieldEmpty},    {"  ", kFieldEmpty},     {"12a", kNotANumber},
      {"1-2", kNotANumber}, {"1..2", kNotANumber},   {"600000", kWrongNumber},
      {"-1", kWrongNumber}, {"-0.5", kWrongNumber},  {"500000.01", kWrongNumber},
      {"inf", kNotANumber}, {"1e300", kWrongNumber}, {"99999999999999999999", kWrongNumber},
  };
  addGoods({"G1", "cup", 10});
  scan("G1");
  const qint64 id = LoadSellLines(*db).value(0).id;
  using Editor = void (*)(Db &, qint64, const QString &);
  // All three editors share these checks, so each case runs against each editor.
  const std::pair<const char *, Editor> editors[] = {
      {"quantity", EditLineQuantity}, {"discount", EditLineDiscount}, {"amount", EditLineAmount}};
  for (const auto &[name, edit] : editors) {
    for (const Case &c : cases) {
      try {
        edit(*db, id, c.text);
        // Reached only if the editor threw nothing.
        ADD_FAILURE() << name << " accepted '" << c.text.toStdString() << "'";
      } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.text(), c.message) << name << " '" << c.text.toStdString() << "'";
        EXPECT_EQ(refusal.icon(), 2);
      }
    }
  }
  // After every refusal the line is just as it was scanned.
  const SaleLine line = LoadSellLines(*db).value(0);
  EXPECT_DOUBLE_EQ(line.shuLiang, 1);
  EXPECT_DOUBLE_EQ(line.zheKou, 10);
  EXPECT_DOUBLE_EQ(line.jinE, 10);
  // 500000 itself passes the shared check; only the quantity and discount editors narrow it
  // further.
  EXPECT_DOUBLE_EQ(CheckLineNumber("500000"), 500000);
  EXPECT_DOUBLE_EQ(CheckLineDiscount("100"), 100);
  // A quantity is what a goods item can hold: 500000 pieces would make a
  // line that only the checkout refuses.
  for (const char *shuLiang : {"500000", "65536"}) {
    try {
      EditLineQuantity(*db, id, shuLiang);
      ADD_FAILURE() << "a quantity of " << shuLiang;
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kWrongNumber) << shuLiang;
    }
  }
  EXPECT_DOUBLE_EQ(LoadSellLines(*db).value(0).shuLiang, 1);
  EditLineQuantity(*db, id, "65535");
  EXPECT_DOUBLE_EQ(LoadSellLines(*db).value(0).jinE, 655350);
  // The dearest goods item at that quantity is more than a sale can take:
  // refused here with the message the checkout would give.
  addGoods({"DEAR", "clock", 65535});
  scan("DEAR");
  const qint64 dear = LoadSellLines(*db).value(1).id;
  try {
    EditLineQuantity(*db, dear, "65535");
    ADD_FAILURE() << "a line of 65535 × 65535";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kLineComputeError);
  }
  EXPECT_DOUBLE_EQ(LoadSellLines(*db).value(1).shuLiang, 1);
  // A discount tops out at 100, although 500000 passes the shared number check.
  for (const char *zheKou : {"100.01", "500000"}) {
    try {
      EditLineDiscount(*db, id, zheKou);
      ADD_FAILURE() << "a discount of " << zheKou;
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kWrongNumber) << zheKou;
    }
  }
}

TEST_F(SaleLines, AScanOntoAFullLineIsRefusedAsTheEditorRefusesItsQuantity) {
  // A line at the most pieces a goods item holds, and a dear line whose
  // amount one more piece would take past what a sale can be paid by.
  const qint64 cup = addGoods({"G1", "cup", 10});
  addGoods({"DEAR", "clock", 65535});
  scan("G1");
  scan("DEAR");
  QList<SaleLine> lines = LoadSellLines(*db);
  EditLineQuantity(*db, lines[0].id, "65535");
  // 1525 × 65535 = 99940875 is accepted, but one more piece makes 100006410, which the dear scan
  // below is refused.
  EditLineQuantity(*db, lines[1].id, "1525");
  lines = LoadSellLines(*db);

  // The same full cup line is reached by a scan in lower case and by the goods picker's ID. The
  // dear line fails on its amount rather than its quantity.
  struct Case {
    const char *what;
    std::function<AddLineResult()> add;
    QString message;
  } cases[] = {
      {"scan", [&] { return AddWuPinToSell(*db, "g1", sale); }, kWrongNumber},
      {"picker", [&] { return AddWuPinIdToSell(*db, cup, sale); }, kWrongNumber},
      {"dear scan", [&] { return AddWuPinToSell(*db, "DEAR", sale); }, kLineComputeError},
  };
  for (const Case &c : cases) {
    try {
      c.add();
      ADD_FAILURE() << c.what << " raised a full line";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), c.message) << c.what;
      // Every refusal here carries the error icon.
      EXPECT_EQ(refusal.icon(), TiShi_IconError) << c.what;
    }
  }
  // A refused scan leaves both lines' quantity and amount as they were.
  const QList<SaleLine> after = LoadSellLines(*db);
  ASSERT_EQ(after.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(after[i].shuLiang, lines[i].shuLiang) << i;
    EXPECT_DOUBLE_EQ(after[i].jinE, lines[i].jinE) << i;
  }

  // One piece less leaves room for one more; a gift line is never raised,
  // so a scan beside a full gift starts a line of its own.
  EditLineQuantity(*db, lines[0].id, "65534");
  EXPECT_EQ(AddWuPinToSell(*db, "G1", sale), AddLineResult::Raised);
  EXPECT_DOUBLE_EQ(LoadSellLines(*db).value(0).shuLiang, 65535);
  MakeGift(*db, lines[0].id);
  EXPECT_EQ(AddWuPinToSell(*db, "G1", sale), AddLineResult::Added);
}

TEST_F(SaleLines, EditsRecomputeTheLine) {
  addGoods({"G1", "cup", 19.9});
  addGoods({"FREE", "sample", 0});
  scan("G1");
  scan("FREE");
  const QList<SaleLine> lines = LoadSellLines(*db);
  const qint64 cup = lines[0].id;

  // 19.9 × 8.8 / 10 = 17.512, which is kept as 17.5.
  EditLineDiscount(*db, cup, "8.8");
  EXPECT_DOUBLE_EQ(LoadSellLines(*db)[0].jinE, 17.5);
  EditLineQuantity(*db, cup, "3");
  EXPECT_DOUBLE_EQ(LoadSellLines(*db)[0].jinE, 52.5) << "19.9 × 3 × 8.8 / 10 = 52.536";
  // Setting the amount derives the discount backwards, and the amount stays exactly as typed.
  EditLineAmount(*db, cup, "50");
  EXPECT_DOUBLE_EQ(LoadSellLines(*db)[0].zheKou, 8.38) << "50 / 59.7 × 10, to two places";
  EXPECT_DOUBLE_EQ(LoadSellLines(*db)[0].jinE, 50);

  try {
    // With a price of 0 no discount can give 5, so the edit is refused and the amount stays 0.
    EditLineAmount(*db, lines[1].id, "5");
    ADD_FAILURE() << "a price of 0 has no discount";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kLineComputeError);
  }
  EXPECT_DOUBLE_EQ(LoadSellLines(*db)[1].jinE, 0);
}

TEST_F(SaleLines, UniformDiscountLeavesGiftsFree) {
  addGoods({"G1", "cup", 10});
  addGoods({"G2", "pen", 5});
  addGoods({"G3", "bag", 30});
  // This gives lines of 10 (cup), 10 (two pens) and 30 (bag), and the bag becomes the gift.
  scan("G1");
  scan("G2");
  scan("G2");
  scan("G3");
  MakeGift(*db, LoadSellLines(*db)[2].id);

  // 10 × 8 / 10 = 8 on both paid lines, while the gift keeps amount 0, discount 10 and its mark.
  SetUniformDiscount(*db, "8");
  const QList<SaleLine> lines = LoadSellLines(*db);
  EXPECT_DOUBLE_EQ(lines[0].jinE, 8);
  EXPECT_DOUBLE_EQ(lines[1].jinE, 8);
  EXPECT_DOUBLE_EQ(lines[1].zheKou, 8);
  EXPECT_DOUBLE_EQ(lines[2].jinE, 0);
  EXPECT_DOUBLE_EQ(lines[2].zheKou, 10);
  EXPECT_EQ(lines[2].wuPin, QStringLiteral("bag(赠品)"));

  // Making a line a gift a second time does not repeat the mark.
  MakeGift(*db, lines[2].id);
  EXPECT_EQ(LoadSellLines(*db)[2].wuPin, QStringLiteral("bag(赠品)")) << "the mark is added once";
}

TEST_F(SaleLines, OnlyTheOperatorsOwnLinesAreTouched) {
  addGoods({"G1", "cup", 10});
  scan("G1");
  // Lines belong to the userId that scanned them, so operator 2's scan starts a separate line for
  // the same goods.
  CurrentSession().userId = "2";
  scan("G1");
  SetSellField(*db, SellField::Seller, "小周");
  SetUniformDiscount(*db, "5");
  // Read while userId is 2, so this is operator 2's line; the seller and the 5 discount (10 × 5 /
  // 10 = 5) went only there.
  const qint64 mine = LoadSellLines(*db).value(0).id;
  CurrentSession().userId = "1";
  const qint64 theirs = LoadSellLines(*db).value(0).id;
  // Operator 1 deleting operator 2's line leaves it alone, while the quantity edit of 4 on
  // operator 1's own line gives 40.
  DeleteSellLine(*db, mine);
  EditLineQuantity(*db, theirs, "4");

  SaleLine line = LoadSellLines(*db).value(0);
  EXPECT_EQ(line.seller, CurrentSession().userName);
  EXPECT_DOUBLE_EQ(line.jinE, 40);
  // This clears only operator 1's lines.
  ClearSellTemp(*db);
  EXPECT_FALSE(HasSellLines(*db));
  CurrentSession().userId = "2";
  ASSERT_EQ(LoadSellLines(*db).size(), 1) << "the other operator's line survives every call";
  EXPECT_EQ(LoadSellLines(*db)[0].seller, "小周");
  EXPECT_DOUBLE_EQ(LoadSellLines(*db)[0].jinE, 5);
}

TEST_F(SaleLines, TotalsAndPoints) {
  addGoods({"G1", "cup", 19.9});
  // The second price shows the pen rounded up at the one-place format.
  addGoods({"G2", "pen", 0.35}); // sold at 0.4 under "0.#"
  scan("G1");
  scan("G2");
  scan("G2");
  ChangeSettings([&](ShopSettings &s) { s.JiFenRate = 0.5; });
  SaleTotals totals = SumSellLines(LoadSellLines(*db), SaleMember{});
  // 19.9 + 2 × 0.4 = 20.7, over 2 lines and 3 pieces.
  EXPECT_DOUBLE_EQ(totals.total, 20.7);
  EXPECT_EQ(totals.lines, 2);
  EXPECT_DOUBLE_EQ(totals.quantity, 3);
  EXPECT_DOUBLE_EQ(totals.points, 0) << "no member, no points";
  totals = SumSellLines(LoadSellLines(*db), memberWith("DanJia", "10"));
  // Points are the total times JiFenRate: 20.7 × 0.5 = 10.35.
  EXPECT_DOUBLE_EQ(totals.points, 10.4) << "10.35 rounds half away from zero";
}

// ----------------------------------------------------------------- checkout

class SaleCheckout : public SaleFixture {
protected:
  // A sale of 57.8: 45.3 + 12.5.
  void ringUp578() {
    // The stock of 4 and 9 lets the tests see each sold piece taken off.
    addGoods({"G1", QStringLiteral("茶杯"), 45.3, "B02", 4});
    addGoods({"G2", QStringLiteral("牙刷"), 12.5, "A01", 9});
    scan("G1");
    scan("G2");
  }

  // Change is worked out against the prepared due total, which after round-off can be below the
  // lines' sum.
  SavedSell checkout(int code, double paid) {
    const SellDue due = PrepareCheckout(*db, sale);
    SellPayment payment;
    payment.code = code;
    payment.paid = paid;
    payment.change = ChangeOf(paid, due.total);
    return SaveSell(*db, sale, due, payment);
  }

  // The defaulted == lets a whole list of bookings be compared at once.
  struct Booking {
    QString name;
    double amount;
    QString kind;
    QString remark;
    bool operator==(const Booking &) const = default;
  };
  // Ordered by ID, which is the order in which the sale wrote them.
  QList<Booking> bookings() {
    Query query(*db, "Select Name, JinE, LeiBie, BeiZhu from ZhangWu order by ID");
    QList<Booking> list;
    while (query.next())
      list << Booking{query.value(0).toString(), query.value(1).toDouble(), query.value(2).toString(),
                      query.value(3).toString()};
    return list;
  }
  // TypeFlag 0 is the flag under which sale takings and round-off were found.
  double shiftItem(const QString &name, int flag) {
    return one("Select CValue from JiaoBanDetail where Name = :Name and TypeFlag = :Flag",
               {{":Name", name}, {":Flag", flag}})
        .toDouble();
  }
  double stock(const QString &num) {
    return one("Select ShuLiang from WuPin where WuPinNum = :Num", {{":Num", num}}).toDouble();
  }
  double chuZhi(const QString &card) {
    return one("Select ChuZhi from HuiYuan where CID = :CID", {{":CID", card}}).toDouble();
  }
  double jiFen(const QString &card) {
    return one("Select JiFen from HuiYuan where CID = :CID", {{":CID", card}}).toDouble();
  }
};

TEST_F(SaleCheckout, RoundOffOnACashSaleBooksTheTakingsAndTheCutOff) {
  // With round-off on, 57.8 is due as 57, and the 0.8 cut is carried separately.
  ChangeSettings([&](ShopSettings &s) { s.ZiDongSheLing = true; });
  ringUp578();
  const SellDue due = PrepareCheckout(*db, sale);
  EXPECT_DOUBLE_EQ(due.total, 57);
  EXPECT_DOUBLE_EQ(due.roundOff, 0.8);

  // The change is 100 − 57 = 43.
  const SavedSell saved = checkout(kZhiFuXianJin, 100);
  const QString remark = SellNumRemark(saved.sellNum);
  // The takings are booked at the full 57.8 as income, and the cut 0.8 as an expense. Both carry a
  // remark made from the sale number.
  EXPECT_EQ(bookings(), (QList<Booking>{{QStringLiteral("销售款(现金)"), 57.8, kShouRu, remark},
                                        {QStringLiteral("销售总金额舍零"), 0.8, kZhiChu, remark}}));
  EXPECT_DOUBLE_EQ(shiftItem(QStringLiteral("销售款(现金)"), 0), 57.8);
  // The shift gets +57.8 and −0.8, so together it holds the 57 taken.
  EXPECT_DOUBLE_EQ(shiftItem(QStringLiteral("销售总金额舍零"), 0), -0.8);
  EXPECT_DOUBLE_EQ(saved.payment.change, 43);

  // One Sell row per line, holding the payment method's name and a zero-padded time, with JieSuan
  // at 0.
  Query rows(
      *db,
      "Select SellNum, WuPinNum, ShuLiang, JinE, ZhiFuShouDuan, SellDt, GeZi, JieSuan from Sell order by ID");
  QStringList stored;
  while (rows.next())
    stored << QStringList{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                          rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString(),
                          rows.value(6).toString(), rows.value(7).toString()}
                  .join('|');
  const QString n = QString::number(saved.sellNum);
  EXPECT_EQ(stored, (QStringList{n + QStringLiteral("|G1|1|45.3|现金|2024-05-01 10:30:00|B02|0"),
                                 n + QStringLiteral("|G2|1|12.5|现金|2024-05-01 10:30:00|A01|0")}));
  // One piece each is taken from the stock of 4 and 9.
  EXPECT_DOUBLE_EQ(stock("G1"), 3);
  EXPECT_DOUBLE_EQ(stock("G2"), 8);
  EXPECT_FALSE(HasSellLines(*db)) << "a saved sale leaves no work lines to save twice";
}

// Lines of 0.1 and 0.2 add up to 0.30000000000000004: the booking and the
// shift item hold the 0.3 the customer paid, exactly.
TEST_F(SaleCheckout, TheTakingsAreBookedAtMoneyPrecision) {
  addGoods({"G1", QStringLiteral("糖"), 0.1, "B02", 4});
  addGoods({"G2", QStringLiteral("盐"), 0.2, "A01", 9});
  scan("G1");
  scan("G2");
  // The change 1 − 0.3 is checked exactly too.
  const SavedSell saved = checkout(kZhiFuXianJin, 1);
  ASSERT_EQ(bookings().size(), 1);
  EXPECT_EQ(bookings()[0].amount, 0.3);
  EXPECT_EQ(shiftItem(QStringLiteral("销售款(现金)"), 0), 0.3);
  EXPECT_EQ(saved.payment.change, 0.7);
}

TEST_F(SaleCheckout, EachPaymentMethodBooksItsOwnWay) {
  const qint64 category = addCategory(QStringLiteral("普通"), "DanJia", 10);
  struct Case {
    int code;
    bool roundOff;
    QList<QPair<QString, double>> booked;
    double chuZhiTaken;
  };
  // Only cash, bank card and credit card book takings, and the bank card books its round-off too.
  // The stored-value card books nothing and takes the due from the balance: 57 with round-off,
  // 57.8 without. kZhiFuXiaoFeiJuan books nothing and takes nothing.
  const Case cases[] = {
      {kZhiFuXianJin, false, {{QStringLiteral("销售款(现金)"), 57.8}}, 0},
      {kZhiFuChuZhiKa, true, {}, 57},
      {kZhiFuChuZhiKa, false, {}, 57.8},
      {kZhiFuXiaoFeiJuan, true, {}, 0},
      {kZhiFuYinHangKa,
       true,
       {{QStringLiteral("销售款(银行卡)"), 57.8}, {QStringLiteral("销售总金额舍零"), 0.8}},
       0},
      {kZhiFuXinYongKa, false, {{QStringLiteral("销售款(信用卡)"), 57.8}}, 0},
  };
  ringUp578();
  int round = 0;
  for (const Case &c : cases) {
    // A new card each round (C1, C2 and so on) with balance 100 and 5 points, so each case starts
    // from the same figures.
    const QString card = QStringLiteral("C%1").arg(++round);
    addMember(card, category, 100, 5);
    sale.member = *LoadHuiYuanByCard(*db, card, CurrentSettings()->HuiYuanYouHui);
    // The card is also written onto the work lines, which is where the saved rows take it from.
    SetSellField(*db, SellField::HuiYuanKaHao, card);
    ChangeSettings([&](ShopSettings &s) { s.ZiDongSheLing = c.roundOff; });
    // Clears earlier rounds' bookings so that only this case's are compared.
    Query(*db, "Delete from ZhangWu").exec();

    // A stored-value sale pays nothing in hand; the rest pay 60.
    const SavedSell saved = checkout(c.code, c.code == kZhiFuChuZhiKa ? 0 : 60);
    QList<QPair<QString, double>> booked;
    for (const Booking &b : bookings())
      booked << qMakePair(b.name, b.amount);
    EXPECT_EQ(booked, c.booked) << kZhiFuShouDuan[c.code].toStdString();
    EXPECT_DOUBLE_EQ(chuZhi(card), 100 - c.chuZhiTaken) << kZhiFuShouDuan[c.code].toStdString();
    // At JiFenRate 1 the points are 57.8, as the round-off does not reduce them.
    EXPECT_DOUBLE_EQ(jiFen(card), 5 + 57.8) << "points on the total before round-off, every method";
    EXPECT_EQ(one("Select count(*) from Sell where SellNum = :N and HuiYuanKaHao = :C and ZhiFuShouDuan = :M",
                  {{":N", saved.sellNum}, {":C", card}, {":M", kZhiFuShouDuan[c.code]}})
                  .toInt(),
              2);
    // The save clears the work lines, so the next round scans the sale again.
    scan("G1");
    scan("G2");
  }
}

TEST_F(SaleCheckout, StoredValueThatDoesNotCoverTheSaleChangesNothing) {
  const qint64 category = addCategory(QStringLiteral("普通"), "DanJia", 10);
  addMember("LOW", category, 20);
  addMember("STOP", category, 500, 0, 1);
  // A card number held by two members is refused just like a short or stopped one.
  addMember("TWICE", category, 500);
  addMember("TWICE", category, 500);
  ChangeSettings([&](ShopSettings &s) { s.ZiDongSheLing = true; });
  ringUp578();

  for (const QString card : {"LOW", "STOP", "TWICE", ""}) {
    sale.member = SaleMember{};
    sale.member.card = card;
    // The save reads the balance from the database, not from this value.
    sale.member.balance = 500; // what the window believed
    try {
      checkout(kZhiFuChuZhiKa, 0);
      ADD_FAILURE() << "card '" << card.toStdString() << "' paid";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kChuZhiBuZu);
    }
  }
  EXPECT_EQ(count("Sell"), 0);
  EXPECT_EQ(count("ZhangWu"), 0);
  EXPECT_EQ(count("JiaoBanDetail"), 0);
  // The sale number taken during the failed try is not kept.
  EXPECT_EQ(one("Select Num from SellNum").toLongLong(), 0) << "the number is given back";
  EXPECT_DOUBLE_EQ(stock("G1"), 4);
  // 20 + 500 + 500 + 500 = 1520: no balance was touched.
  EXPECT_DOUBLE_EQ(one("Select sum(ChuZhi) from HuiYuan").toDouble(), 1520);
  EXPECT_DOUBLE_EQ(one("Select sum(JiFen) from HuiYuan").toDouble(), 0);
  EXPECT_EQ(LoadSellLines(*db).size(), 2) << "the sale is still on the till";

  // 57.8 rounds off to a due of 57, which the balance of 57 exactly covers.
  addMember("EXACT", category, 57);
  sale.member = *LoadHuiYuanByCard(*db, "EXACT", CurrentSettings()->HuiYuanYouHui);
  checkout(kZhiFuChuZhiKa, 0);
  EXPECT_DOUBLE_EQ(chuZhi("EXACT"), 0) << "a balance equal to the due pays";
}

// A balance that is no amount would pay any sale: inf and 1e308 never run
// out, and RoundMoney(inf - due) even leaves 0 behind as if it had been
// spent. A line whose amount is no number would make the due 0.
TEST_F(SaleCheckout, AStoredValueOrALineThatIsNoAmountPaysNothing) {
  const qint64 category = addCategory(QStringLiteral("普通"), "DanJia", 10);
  addMember("INF", category, std::numeric_limits<double>::infinity());
  addMember("HUGE", category, 1e308);
  addMember("TEXT", category, 0);
  Query(*db, "Update HuiYuan Set ChuZhi = 'nan' where CID = 'TEXT'").exec();
  // Kept as text because inf and nan cannot be compared as doubles (nan is not equal to itself).
  const QString balances = one("Select group_concat(ChuZhi, '/') from HuiYuan").toString();
  ringUp578();

  for (const QString card : {"INF", "HUGE", "TEXT"}) {
    sale.member = *LoadHuiYuanByCard(*db, card, CurrentSettings()->HuiYuanYouHui);
    try {
      checkout(kZhiFuChuZhiKa, 0);
      ADD_FAILURE() << "card " << card.toStdString() << " paid";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kChuZhiWrong);
    }
  }
  EXPECT_EQ(one("Select group_concat(ChuZhi, '/') from HuiYuan").toString(), balances);
  EXPECT_DOUBLE_EQ(one("Select sum(JiFen) from HuiYuan").toDouble(), 0);
  EXPECT_EQ(count("Sell") + count("ZhangWu") + count("JiaoBanDetail"), 0);
  EXPECT_EQ(one("Select Num from SellNum").toLongLong(), 0);
  EXPECT_DOUBLE_EQ(stock("G1"), 4);
  EXPECT_DOUBLE_EQ(stock("G2"), 9);
  EXPECT_EQ(LoadSellLines(*db).size(), 2) << "the sale is still on the till";

  sale.member = SaleMember{};
  // The due is prepared before the line is spoiled, so the save below is given a due that no
  // longer matches the lines.
  const SellDue due = PrepareCheckout(*db, sale);
  Query(*db, "Update SellTemp Set JinE = :JinE where WuPinNum = 'G2'")
      .bind(":JinE", std::numeric_limits<double>::infinity())
      .exec();
  // PrepareCheckout and SaveSell each refuse the inf line on their own, both with the line-compute
  // message.
  for (const auto &step : {std::function<void()>([&] { PrepareCheckout(*db, sale); }),
                           std::function<void()>([&] { SaveSell(*db, sale, due, SellPayment{}); })}) {
    try {
      step();
      ADD_FAILURE() << "a line of inf was priced";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kLineComputeError);
    }
  }
  EXPECT_EQ(count("Sell") + count("ZhangWu"), 0);
}

TEST_F(SaleCheckout, ALineOfMorePiecesThanGoodsHoldStoresNothing) {
  // Lines the till no longer lets grow so far, left by an older version or
  // written by hand: the save refuses them before anything is written.
  ringUp578();
  // 65536 and 65535.5 lie beyond what a goods item holds, and −1 is below zero.
  for (const double shuLiang : {65536.0, 65535.5, -1.0}) {
    Query(*db, "Update SellTemp Set ShuLiang = :ShuLiang where WuPinNum = 'G2'")
        .bind(":ShuLiang", shuLiang)
        .exec();
    // DueOf builds the due without reading the lines, so what is refused here is SaveSell's own
    // check.
    const SellDue due = DueOf(57.8, false, sale.member);
    try {
      SaveSell(*db, sale, due, SellPayment{kZhiFuXianJin, 60, 2.2});
      ADD_FAILURE() << "a line of " << shuLiang << " pieces was sold";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kLineComputeError) << shuLiang;
    }
    EXPECT_THROW(PrepareCheckout(*db, sale), Refusal) << shuLiang;
  }
  EXPECT_EQ(count("Sell") + count("ZhangWu") + count("JiaoBanDetail"), 0);
  EXPECT_EQ(one("Select Num from SellNum").toLongLong(), 0);
  EXPECT_DOUBLE_EQ(stock("G1"), 4);
  EXPECT_DOUBLE_EQ(stock("G2"), 9);
  EXPECT_EQ(LoadSellLines(*db).size(), 2) << "the sale is still on the till";

  // 65535 is allowed: 12.5 × 65535 + 45.3 = 819232.8, paid out of 900000. The stock is not checked
  // and goes negative.
  EditLineQuantity(*db, LoadSellLines(*db).value(1).id, "65535");
  checkout(kZhiFuXianJin, 900000);
  EXPECT_DOUBLE_EQ(stock("G2"), 9 - 65535.0);
}

TEST_F(SaleCheckout, AFailedBookingRollsTheWholeSaleBack) {
  ringUp578();
  // The trigger makes the first booking insert fail partway through the save.
  db->exec(
      "CREATE TRIGGER refuse_booking BEFORE INSERT ON ZhangWu BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(checkout(kZhiFuXianJin, 60), DbError);
  EXPECT_EQ(count("Sell"), 0);
  EXPECT_EQ(count("JiaoBanDetail"), 0);
  EXPECT_DOUBLE_EQ(stock("G1"), 4);
  EXPECT_EQ(LoadSellLines(*db).size(), 2);

  db->exec("DROP TRIGGER refuse_booking");
  const SavedSell saved = checkout(kZhiFuXianJin, 60);
  // The sale number that the failed save took is given back, so the first successful sale still
  // gets 1.
  EXPECT_EQ(saved.sellNum, 1) << "the failed try took no number";
}

TEST_F(SaleCheckout, AStaleOrEmptySaleIsRefused) {
  ringUp578();
  SellDue due = PrepareCheckout(*db, sale);
  scan("G2"); // a line added after the customer was told the amount
  // A line scanned after the due was prepared is rejected as a logic_error, not as a Refusal.
  EXPECT_THROW(SaveSell(*db, sale, due, SellPayment{}), std::logic_error);
  EXPECT_EQ(count("Sell"), 0);
  ClearSellTemp(*db);
  due = PrepareCheckout(*db, sale);
  try {
    SaveSell(*db, sale, due, SellPayment{});
    ADD_FAILURE() << "an empty sale was saved";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kQingSaoMiao);
  }
}

TEST_F(SaleCheckout, DialogChecksComeInTheirOrder) {
  struct Case {
    int code;
    double balance, due;
    QString paid, message;
  };
  // CheckJieZhang returns the message to show, or an empty string when the payment passes. Only a
  // stored-value payment looks at the balance: it is refused if the balance is short, inf, nan or
  // 1e308, while cash ignores an inf balance. A payment of inf or 1e400 does not parse as a
  // number.
  const Case cases[] = {
      {kZhiFuChuZhiKa, 20, 25, "", kChuZhiBuZu},         {kZhiFuChuZhiKa, 25, 25, "25", ""},
      {kZhiFuXianJin, 0, 25, " ", kQingShuRuFuKuan},     {kZhiFuXianJin, 0, 25, "24.9", kFuKuanBuZu},
      {kZhiFuYinHangKa, 0, 25, "20", kFuKuanBuZu},       {kZhiFuXianJin, 0, 25, "100", ""},
      {kZhiFuChuZhiKa, qInf(), 25, "25", kChuZhiWrong},  {kZhiFuChuZhiKa, 1e308, 25, "25", kChuZhiWrong},
      {kZhiFuChuZhiKa, qQNaN(), 25, "25", kChuZhiWrong}, {kZhiFuXianJin, qInf(), 25, "100", ""},
      {kZhiFuXianJin, 0, 25, "inf", kNotANumber},        {kZhiFuXianJin, 0, 25, "1e400", kNotANumber},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CheckJieZhang(c.code, c.balance, c.due, c.paid), c.message) << c.paid.toStdString();
  EXPECT_DOUBLE_EQ(ChangeOf(100, 57.8), 42.2);
}

TEST_F(SaleCheckout, DeviceTroubleAfterTheCommitLeavesTheSaleSaved) {
  // The receipt's printer device is read from this module's ini, and the module is owned by the
  // test and dies with it.
  auto module = std::make_unique<TMyDataModule>(home.path());
  MyDataModule = module.get();
  // The path names a file that does not exist, so printing fails.
  module->ini().setValue("Config/XiaoPiaoLPTDevice", home.file("unplugged-lp0"));
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPrinterName = QStringLiteral("并口小票打印机");
    s.PrintOnSell = true;
    s.XiaoPiaoShuLiang = 2;
  });
  ScriptedPrompts prompts;

  ringUp578();
  // The sale is committed before any device is used.
  const SavedSell saved = checkout(kZhiFuXianJin, 60);
  // The dead printer is told once, not per copy; a dead display too, before
  // it: the receipt had its turn after the display failed.
  const struct {
    bool display;
    QString told;
  } cases[] = {{false, kXiaoPiaoPrintError}, {true, kKeXianError + u'\n' + kXiaoPiaoPrintError}};
  for (const auto &c : cases) {
    ChangeSettings([&](ShopSettings &s) {
      s.UseKeXian = c.display;
      s.KeXianPort = home.file("no-such-tty");
    });
    try {
      // AfterSaveSell reports trouble by throwing, with the display's error first and the
      // receipt's after it, one per line.
      AfterSaveSell(*db, saved);
      ADD_FAILURE() << "the dead devices were not told";
    } catch (const DeviceError &error) {
      EXPECT_EQ(error.message(), c.told);
    }
  }
  ChangeSettings([&](ShopSettings &s) { s.UseKeXian = false; });
  // The prompts record nothing, so the errors reach the caller only through the exception.
  EXPECT_TRUE(prompts.shown().isEmpty()) << "the till shows it";

  EXPECT_EQ(count("Sell"), 2);
  EXPECT_FALSE(HasSellLines(*db));

  // With the printer back the receipt comes out, both copies.
  QFile device(home.file("lp0"));
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  device.close();
  module->ini().setValue("Config/XiaoPiaoLPTDevice", home.file("lp0"));
  AfterSaveSell(*db, saved);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  const QByteArray printed = device.readAll();
  const QByteArray itemLine = ToGbk(SellXiaoPiaoItemLines(QStringLiteral("牙刷"), "A01", 1, 12.5).value(0));
  // Two copies, so the item line appears twice.
  EXPECT_EQ(printed.count(itemLine), 2);
  EXPECT_TRUE(prompts.shown().isEmpty());

  // Receipt lines that cannot be made: told in the same way, after the display.
  ChangeSettings([&](ShopSettings &s) {
    s.UseKeXian = true;
    s.LanguageIndex = 1; // the receipt's words are looked up
  });
  db->exec("DROP TABLE Languages");
  try {
    AfterSaveSell(*db, saved);
    ADD_FAILURE() << "the receipt that could not be made was not told";
  } catch (const DeviceError &error) {
    EXPECT_EQ(error.message(), kKeXianError + u'\n' + kTextPrintError);
  }
  // Restores both settings, since they outlive the test.
  ChangeSettings([&](ShopSettings &s) {
    s.UseKeXian = false;
    s.LanguageIndex = 0;
  });
}

// ------------------------------------------------------------------ receipt

TEST(SaleReceiptLines, ItemLinesKeepTheirColumns) {
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
  // The name is padded to 12 columns, then the shelf fills 6, the quantity 5 and the amount 9, for
  // 32 columns in all.
  const QByteArray toothbrush = ToGbk(SellXiaoPiaoItemLines(QStringLiteral("牙刷"), "A01", 1, 12.5).value(0));
  EXPECT_EQ(toothbrush,
            QByteArray::fromHex("d1c0cba2") + QByteArray(8, ' ') + "   A01" + "    1" + "     12.5");

  struct Case {
    QString name;
    QStringList lines;
  };
  // Six double-width characters or twelve ASCII ones fill the 12-column name field. One more
  // pushes the name onto its own line, and the columns follow on the next line after 15 spaces.
  const Case cases[] = {
      {QStringLiteral("六个汉字名称"), {QStringLiteral("六个汉字名称   B12    2     25.1")}},
      {QStringLiteral("七个汉字的名称"),
       {QStringLiteral("七个汉字的名称"), QStringLiteral("               B12    2     25.1")}},
      {"abcdefghijkl", {QStringLiteral("abcdefghijkl   B12    2     25.1")}},
      {"abcdefghijklm", {"abcdefghijklm", QStringLiteral("               B12    2     25.1")}},
  };
  for (const Case &c : cases) {
    const QStringList lines = SellXiaoPiaoItemLines(c.name, "B12", 2, 25.1);
    EXPECT_EQ(lines, c.lines) << c.name.toStdString();
    // Only the last line holds the columns, so only it is checked for the full 32.
    for (const QString &line : lines.mid(lines.size() - 1))
      EXPECT_EQ(GbkWidth(line), 32);
  }
}

using SaleReceipt = SaleCheckout;

TEST_F(SaleReceipt, StoredValueReceiptAndSummary) {
  // Discount 9 at kYouHuiZheKou: 45.3 × 0.9 = 40.77 gives 40.8, and 12.5 × 0.9 = 11.25 gives 11.3,
  // a sum of 52.1 rounded off to 52.
  const qint64 gold = addCategory(QStringLiteral("金卡"), "DanJia", 9);
  addMember("HY001", gold, 100, 40);
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = kYouHuiZheKou; });
  sale.member = *LoadHuiYuanByCard(*db, "HY001", CurrentSettings()->HuiYuanYouHui);
  ChangeSettings([&](ShopSettings &s) { s.ZiDongSheLing = true; });
  ringUp578(); // at 9: 40.8 + 11.3 = 52.1
  const SavedSell saved = checkout(kZhiFuChuZhiKa, 52);
  // The footer is set after the checkout and still shows up, so it is read when the receipt is
  // built.
  ChangeSettings([&](ShopSettings &s) { s.PiaoWei = QStringLiteral("谢谢惠顾"); });

  // There are 52.1 points for this sale, making 40 + 52.1 = 92.1, and the balance is 100 − 52 =
  // 48. The time printed is the argument passed in, one minute after kNow, not the time of the
  // sale.
  const QStringList expected = {
      QStringLiteral("小格子购物小票"),
      QStringLiteral("NO.1"),
      QString(32, '='),
      QStringLiteral("商品名称    格子号 数量     金额"),
      QStringLiteral("茶杯           B02    1     40.8"),
      QStringLiteral("牙刷           A01    1     11.3"),
      QString(32, '-'),
      QStringLiteral("应收：                      ￥52"),
      QStringLiteral("实收：                      ￥52"),
      QStringLiteral("找零：                       ￥0"),
      QStringLiteral("持卡人：李娜【金卡】"),
      QStringLiteral("本次积分：                52.1分"),
      QStringLiteral("累计积分：                92.1分"),
      QStringLiteral("消费类型：储值卡"),
      QStringLiteral("卡上余额：                  ￥48"),
      QStringLiteral("经手人：管理员"),
      QStringLiteral("购物时间：2024-5-1 10:31:00"),
      QString(32, '='),
      QStringLiteral("谢谢惠顾"),
  };
  const QStringList lines = SellXiaoPiaoLines(*db, saved, kNow.addSecs(60));
  EXPECT_EQ(lines, expected);
  for (const QString &line : lines)
    EXPECT_LE(GbkWidth(line), 32) << line.toStdString();
  // The summary shows the member's discount from the category, 9.
  EXPECT_EQ(
      LastSellSummary(*db, saved),
      QStringLiteral(" 上笔应收：￥52，客户付款：￥52，找零：￥0，会员名：李娜【金卡】，折扣：9，余额：48"));
}

// -------------------------------------------------------------- sale numbers

using SaleNumbers = SaleFixture;

TEST_F(SaleNumbers, NextNumberIsAboveEveryPlaceANumberLives) {
  struct Case {
    qint64 sell, held, counter, next;
  };
  // The next number is one above the highest of the saved sales, the held sales and the counter:
  // {41, 7, 12} gives 42, {3, 90, 12} gives 91, and {3, 7, 120} gives 121.
  for (const Case &c : {Case{0, 0, 0, 1}, Case{41, 7, 12, 42}, Case{3, 90, 12, 91}, Case{3, 7, 120, 121}}) {
    db->exec("Delete from Sell; Delete from Sell_GuaQi");
    if (c.sell)
      Query(*db, "Insert Into Sell (SellNum) Values (:N)").bind(":N", c.sell).exec();
    if (c.held)
      Query(*db, "Insert Into Sell_GuaQi (SellNum, UID) Values (:N, 9)").bind(":N", c.held).exec();
    Query(*db, "Update SellNum Set Num = :N").bind(":N", c.counter).exec();
    EXPECT_EQ(GetNextSellNum(*db), c.next);

    // IncSellNum moves the counter inside the transaction, so the rollback below undoes both
    // numbers it took.
    Transaction transaction(*db);
    EXPECT_EQ(IncSellNum(*db), c.next);
    EXPECT_EQ(IncSellNum(*db), c.next + 1) << "a taken number is not taken again";
    transaction.rollback();
    EXPECT_EQ(GetNextSellNum(*db), c.next) << "a rolled-back number comes back";
  }
  EXPECT_THROW(IncSellNum(*db), DbError) << "outside a transaction a number could outlive its sale";
}

TEST_F(SaleNumbers, TwoTillsOnOneDatabaseNeverShareANumber) {
  addGoods({"G1", "cup", 10, "A01", 100});
  // A second connection to the same database file plays the other till.
  Db other;
  other.open(home.dbFile(), TestHome::defaultKey(), false);

  // Both tills preview the same number before either saves.
  TillSale first = sale;
  first.sellNum = GetNextSellNum(*db);
  TillSale second = sale;
  second.sellNum = GetNextSellNum(other);
  EXPECT_EQ(first.sellNum, second.sellNum);

  // Each till scans and saves straight away, paying 10 with no change.
  auto checkoutOn = [](Db &db, const TillSale &s) {
    EXPECT_NE(AddWuPinToSell(db, "G1", s), AddLineResult::NotFound);
    return SaveSell(db, s, PrepareCheckout(db, s), SellPayment{kZhiFuXianJin, 10, 0}).sellNum;
  };
  const qint64 a = checkoutOn(*db, first);
  // Work lines belong to a userId, so the second till sells as operator 2 and does not pick up the
  // first till's lines.
  CurrentSession().userId = "2";
  const qint64 b = checkoutOn(other, second);
  CurrentSession().userId = "1";
  // Both sales were shown the same number, yet the saves gave them different ones, so SaveSell
  // takes its number when it saves.
  EXPECT_NE(a, b);
  EXPECT_EQ(one("Select count(distinct SellNum) from Sell").toInt(), 2);
  EXPECT_EQ(one("Select count(*) from ZhangWu").toInt(), 2);
}

} // namespace
