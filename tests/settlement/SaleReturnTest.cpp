// Returns on a real database: what a return writes, what it refuses, and
// that a refused or failed return leaves every table as it was.
#include "settlement/SaleReturn.h"
#include "data/ShopSettings.h"

#include "common/Gbk.h"
#include "data/Journals.h"
#include "settlement/ReturnReceipt.h"
#include "tests/settlement/ReturnShop.h"

#include <QFile>

#include <limits>

namespace {

using SaleReturn = ReturnShop;

// Uses EXPECT rather than ASSERT, so a missing line is reported with its ID and the test goes on
// with an empty TuiHuoLine.
TuiHuoLine lineOf(Db &db, qint64 sellId) {
  const std::optional<TuiHuoLine> line = ReadTuiHuoLine(db, sellId);
  EXPECT_TRUE(line) << sellId;
  return line.value_or(TuiHuoLine{});
}

// The line holds 3 pieces for 30, so one piece is 30 / 3 = 10. Only that part comes off: the line
// keeps 2 for 20, stock goes from 5 to 6, and a 10 expense is booked. Since the line stays,
// nothing goes to DeleteRecord.
TEST_F(SaleReturn, OneOfThreeFromAThirtyLineRefundsTenAndLeavesTwoAndTwenty) {
  const qint64 sell = addSale({});
  const TuiHuoLine line = lineOf(db(), sell);
  EXPECT_EQ(TuiHuoRefundFor(line, "1"), QStringLiteral("10"));

  // The goods are looked up separately and handed to the save, which then restores their stock.
  const TuiHuoDone done =
      SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, FindTuiHuoGoods(db(), line));
  EXPECT_FALSE(done.lineDeleted);
  EXPECT_TRUE(done.stockRestored);
  EXPECT_EQ(one(QString("Select ShuLiang || '/' || JinE from Sell where ID = %1").arg(sell)).toString(),
            "2.0/20.0");
  EXPECT_DOUBLE_EQ(one("Select ShuLiang from WuPin").toDouble(), 6);
  EXPECT_EQ(one("Select Name || '|' || JinE || '|' || LeiBie || '|' || BeiZhu from ZhangWu").toString(),
            QStringLiteral("退货|10.0|支出|牙刷"));
  EXPECT_DOUBLE_EQ(one("Select CValue from JiaoBanDetail where Name = '退货'").toDouble(), -10)
      << "a cash refund leaves the drawer";
  EXPECT_EQ(
      one("Select KeHu || '|' || KeHuID || '|' || Pwd || '|' || WuPin || '|' || WuPinNum || '|' || UID || "
          "'|' "
          "|| YuanShuLiang || '|' || TuiHuoShuLiang || '|' || JinE || '|' || TuiHuanJinE || '|' || LiYou || "
          "'|' || GeZi || '|' || TuiHuoDt || '|' || Flag from TuiHuo")
          .toString(),
      QStringLiteral("张晓梅|3|K3|牙刷|TSY001|管理员|3.0|1.0|30.0|10.0|坏了|A01|2024-05-01 10:30:00|0"));
  EXPECT_EQ(one("Select MiaoShu from RiZhi order by ID desc").toString(),
            QStringLiteral(
                "有退货，格主姓名：张晓梅；物品名称：牙刷；物品编号：TSY001；退货数量：1；操作人：管理员"));
  EXPECT_EQ(count("DeleteRecord"), 0);
  EXPECT_EQ(TuiHuoDoneLines(line, done),
            (QStringList{QStringLiteral("退货成功！"), QStringLiteral("格主姓名：张晓梅"),
                         QStringLiteral("物品名称：牙刷"), QStringLiteral("退货数量：1"),
                         QStringLiteral("退还金额：10")}));
}

// The quantity is read as a number, so "02" gives 20 like "2". The proposal is capped at the
// line's 30, and text that is no number gives no proposal.
TEST_F(SaleReturn, ProposedRefundFollowsTheQuantityAsANumber) {
  const TuiHuoLine line = lineOf(db(), addSale({}));
  EXPECT_EQ(TuiHuoRefundFor(line, "2"), QStringLiteral("20"));
  EXPECT_EQ(TuiHuoRefundFor(line, "02"), QStringLiteral("20")) << "a number, not a text";
  EXPECT_EQ(TuiHuoRefundFor(line, "3"), QStringLiteral("30"));
  EXPECT_EQ(TuiHuoRefundFor(line, "9"), QStringLiteral("30")) << "never more than the line";
  EXPECT_EQ(TuiHuoRefundFor(line, "x"), std::nullopt);
}

// A refund of 8 below the proposed 10 still takes only 8 off: 30 − 8 leaves 22 on the line.
TEST_F(SaleReturn, ALowerRefundLeavesTheRestOnTheLine) {
  const qint64 sell = addSale({});
  SaveTuiHuo(db(), lineOf(db(), sell), {"1", "8", QStringLiteral("坏了")}, goodsId);
  EXPECT_DOUBLE_EQ(one(QString("Select JinE from Sell where ID = %1").arg(sell)).toDouble(), 22);
}

// "03" equals the line's 3, so the whole line goes. The save records its ID in DeleteRecord, and
// the stock becomes 5 + 3 = 8.
TEST_F(SaleReturn, TheWholeLineIsDeletedAndJournaledAlsoWhenTypedWithALeadingZero) {
  const qint64 sell = addSale({});
  const TuiHuoDone done =
      SaveTuiHuo(db(), lineOf(db(), sell), {"03", "30", QStringLiteral("不要了")}, goodsId);
  EXPECT_TRUE(done.lineDeleted);
  EXPECT_EQ(count("Sell"), 0);
  EXPECT_EQ(one("Select TabName || ':' || IDs from DeleteRecord").toString(), QString("Sell:%1").arg(sell));
  EXPECT_DOUBLE_EQ(one("Select ShuLiang from WuPin").toDouble(), 8);
}

// Invalid characters are refused first, with no field. Blank, zero, rounding to 0 under the "0.#"
// format, and more than the line's 3 pieces all refuse the quantity. A blank amount, one over 30,
// or "." refuses the amount, and a blank reason refuses last.
TEST_F(SaleReturn, RefusalsInTheirOrderWriteNothing) {
  const TuiHuoLine line = lineOf(db(), addSale({}));
  struct Case {
    TuiHuoInput input;
    QString refusal;
    TuiHuoField field;
  } cases[] = {
      {{"1", "10", "it's"}, kTuiHuoInvalidChar, TuiHuoField::None},
      {{"1", "10%", "坏了"}, kTuiHuoInvalidChar, TuiHuoField::None},
      {{"", "10", "坏了"}, kTuiHuoShuLiangEmpty, TuiHuoField::ShuLiang},
      {{"0", "10", "坏了"}, kTuiHuoShuLiangEmpty, TuiHuoField::ShuLiang},
      {{"00", "10", "坏了"}, kTuiHuoShuLiangEmpty, TuiHuoField::ShuLiang},
      {{"1e-9", "0", "坏了"}, kTuiHuoShuLiangEmpty, TuiHuoField::ShuLiang},
      {{"0.04", "0", "坏了"}, kTuiHuoShuLiangEmpty, TuiHuoField::ShuLiang}, // 0 under "0.#"
      {{"4", "10", "坏了"}, kTuiHuoShuLiangEmpty, TuiHuoField::ShuLiang},
      {{"1", " ", "坏了"}, kTuiHuanJinEEmpty, TuiHuoField::TuiHuan},
      {{"1", "30.1", "坏了"}, kTuiHuanJinEWrong, TuiHuoField::TuiHuan},
      {{"1", ".", "坏了"}, kTuiHuanJinEWrong, TuiHuoField::TuiHuan},
      {{"1", "10", " "}, kTuiHuoLiYouEmpty, TuiHuoField::LiYou},
  };
  // Taken once before all cases, so a write left by any case shows at the end.
  const QString before = snapshot();
  for (const Case &c : cases) {
    try {
      SaveTuiHuo(db(), line, c.input, goodsId);
      ADD_FAILURE() << "accepted " << c.input.shuLiang.toStdString() << "/" << c.input.tuiHuan.toStdString();
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), c.refusal)
          << c.input.shuLiang.toStdString() << "/" << c.input.tuiHuan.toStdString();
      // A refusal with no field counts as None.
      EXPECT_EQ(refusal.fieldAs<TuiHuoField>().value_or(TuiHuoField::None), c.field)
          << c.refusal.toStdString();
    }
  }
  EXPECT_EQ(snapshot(), before);
  // The upper bound itself passes: all 3 pieces at the full 30.
  EXPECT_NO_THROW(CheckTuiHuoInput(line, {"3", "30", QStringLiteral("坏了")}))
      << "the whole line at its full amount";
}

// A stored-value refund goes to the card: 100 + 10 = 110. At rate 1 the points drop by 10, from 50
// to 40. No ZhangWu booking is made, but the TuiHuo row is.
TEST_F(SaleReturn, StoredValueGoesBackOntoTheCardWithoutABookingAndPointsAreTakenBack) {
  addMember("C001", 100, 50);
  const qint64 sell = addSale({.card = "C001", .method = QStringLiteral("储值卡")});
  SaveTuiHuo(db(), lineOf(db(), sell), {"1", "10", QStringLiteral("坏了")}, goodsId);
  EXPECT_EQ(one("Select ChuZhi || '/' || JiFen from HuiYuan").toString(), "110.0/40.0");
  EXPECT_EQ(count("ZhangWu"), 0);
  EXPECT_EQ(count("TuiHuo"), 1);
}

// At rate 0.5, a refund of 10 takes back 5 points (50 → 45). A bank-card refund leaves ChuZhi
// alone and is booked.
TEST_F(SaleReturn, ACashRefundToAMemberTakesBackPointsAtTheRate) {
  addMember("C001", 100, 50);
  ChangeSettings([&](ShopSettings &s) { s.JiFenRate = 0.5; });
  SaveTuiHuo(db(), lineOf(db(), addSale({.card = "C001", .method = QStringLiteral("银行卡")})),
             {"1", "10", QStringLiteral("坏了")}, goodsId);
  EXPECT_EQ(one("Select ChuZhi || '/' || JiFen from HuiYuan").toString(), "100.0/45.0");
  EXPECT_EQ(one("Select Name || '|' || JinE from ZhangWu").toString(), QStringLiteral("退货|10.0"));
}

// Each case empties HuiYuan first, so members from the last case do not count. A member with state
// 1, two members with one card, or none all refuse with kTuiHuoCardUnusable.
TEST_F(SaleReturn, AStoredValueRefundNeedsExactlyOneActiveCardOrChangesNothing) {
  struct Case {
    const char *label;
    std::vector<int> states; // members carrying the card
  } cases[] = {{"a stopped card", {1}}, {"a card two members share", {0, 0}}, {"no member", {}}};
  for (const Case &c : cases) {
    Query(db(), "Delete From HuiYuan").exec();
    for (int state : c.states)
      addMember("C001", 100, 50, state);
    const TuiHuoLine line = lineOf(db(), addSale({.card = "C001", .method = QStringLiteral("储值卡")}));
    const QString before = snapshot();
    try {
      SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, goodsId);
      ADD_FAILURE() << c.label << ": saved";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), kTuiHuoCardUnusable) << c.label;
    }
    EXPECT_EQ(snapshot(), before) << c.label;
  }
}

// A line or a card whose stored figure is no amount (inf from an import, a
// text) would take any refund, or swallow it.
TEST_F(SaleReturn, ALineOrACardThatIsNoAmountRefusesAndWritesNothing) {
  // The card FULL would reach 99999995 + 10 = 100000005 after the refund; the test expects that
  // refused like the card of inf.
  const double inf = std::numeric_limits<double>::infinity();
  addMember("INF", inf, 50);
  addMember("FULL", 99999995, 50);
  struct Case {
    const char *label;
    Sale sale;
    QString refusal;
  } cases[] = {
      {"a line of inf", {.jinE = inf}, kTuiHuoLineWrong},
      {"a quantity of inf", {.shuLiang = inf}, kTuiHuoLineWrong},
      {"a card of inf", {.card = "INF", .method = QStringLiteral("储值卡")}, kTuiHuoCardWrong},
      {"a card the refund overfills", {.card = "FULL", .method = QStringLiteral("储值卡")}, kTuiHuoCardWrong},
  };
  for (const Case &c : cases) {
    const TuiHuoLine line = lineOf(db(), addSale(c.sale));
    const QString before = snapshot();
    try {
      SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, goodsId);
      ADD_FAILURE() << c.label << ": saved";
    } catch (const Refusal &refusal) {
      EXPECT_EQ(refusal.text(), c.refusal) << c.label;
      // Failed, unlike the Gone kind a vanished goods item gives.
      EXPECT_EQ(refusal.kind(), Refusal::Kind::Failed) << c.label;
    }
    EXPECT_EQ(snapshot(), before) << c.label;
  }
}

// A refund of 0 leaves the card at 100/50 and books nothing. The line keeps its 30 while dropping
// to 2 pieces, and the piece still goes back to stock.
TEST_F(SaleReturn, ARefundOfZeroBooksNothingButTakesTheGoodsBack) {
  addMember("C001", 100, 50);
  const qint64 sell = addSale({.card = "C001", .method = QStringLiteral("储值卡")});
  SaveTuiHuo(db(), lineOf(db(), sell), {"1", "0", QStringLiteral("送的")}, goodsId);
  EXPECT_EQ(one("Select ChuZhi || '/' || JiFen from HuiYuan").toString(), "100.0/50.0");
  EXPECT_EQ(count("ZhangWu"), 0);
  EXPECT_DOUBLE_EQ(one("Select ShuLiang from WuPin").toDouble(), 6);
  EXPECT_EQ(one(QString("Select ShuLiang || '/' || JinE from Sell where ID = %1").arg(sell)).toString(),
            "2.0/30.0");
  EXPECT_EQ(count("TuiHuo"), 1);
}

// With no goods found, the save is called with nullopt. It still records the return and its
// booking, but reports the stock as not restored.
TEST_F(SaleReturn, GoodsNoLongerInStockAreAskedAboutBeforeTheSave) {
  const TuiHuoLine line = lineOf(db(), addSale({}));
  Query(db(), "Delete From WuPin").exec();
  EXPECT_EQ(FindTuiHuoGoods(db(), line), std::nullopt);
  const TuiHuoDone done = SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, std::nullopt);
  EXPECT_FALSE(done.stockRestored);
  EXPECT_EQ(count("TuiHuo"), 1);
  EXPECT_EQ(count("ZhangWu"), 1);
}

// The goods ID was found while the item existed; deleting it afterwards makes the save refuse with
// Gone instead of restocking nothing.
TEST_F(SaleReturn, GoodsThatGoMeanwhileOrALineThatChangedRefuseAndWriteNothing) {
  const qint64 sell = addSale({});
  const TuiHuoLine line = lineOf(db(), sell);
  const std::optional<qint64> goods = FindTuiHuoGoods(db(), line);
  ASSERT_TRUE(goods);

  Query(db(), "Delete From WuPin").exec();
  QString before = snapshot();
  try {
    SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, goods);
    ADD_FAILURE() << "saved without its goods";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.kind(), Refusal::Kind::Gone);
  }
  EXPECT_EQ(snapshot(), before);

  // A return from another window since the line was read.
  SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, std::nullopt);
  // That save left the line at 2 pieces for 20. The old read still says 3 for 30, so saving from
  // it must refuse.
  before = snapshot();
  try {
    SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("又坏了")}, std::nullopt);
    ADD_FAILURE() << "returned from a stale line";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kTuiHuoLineChanged);
  }
  EXPECT_EQ(snapshot(), before);
}

// The trigger aborts only the ZhangWu insert. The unchanged snapshot shows that the writes done
// before the booking within the save are undone with it.
TEST_F(SaleReturn, AFailingBookingRollsEverythingBack) {
  const TuiHuoLine line = lineOf(db(), addSale({}));
  db().exec(
      "CREATE TRIGGER NoBookings BEFORE INSERT ON ZhangWu BEGIN SELECT RAISE(ABORT, 'no bookings'); END");
  const QString before = snapshot();
  try {
    SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, goodsId);
    ADD_FAILURE() << "saved without its booking";
  } catch (const Refusal &refusal) {
    EXPECT_EQ(refusal.text(), kTuiHuoError);
  }
  EXPECT_EQ(snapshot(), before);
}

// ------------------------------------------------------------ the receipt

TEST_F(SaleReturn, TheReceiptGoesToThePrinterByteForByte) {
  // The device is a file in the test's home folder, opened write-only and closed so it exists
  // empty for the print to write into.
  const QString device = home.file("lp0");
  {
    QFile create(device);
    ASSERT_TRUE(create.open(QIODevice::WriteOnly));
  }
  // The receipt is written to the path this ini key names.
  module->ini().setValue("Config/XiaoPiaoLPTDevice", device);
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPrinterName = QStringLiteral("并口小票打印机");
    s.JinZhi = 0;
    s.PiaoWei = QStringLiteral("谢谢惠顾");
  });
  const TuiHuoLine line = lineOf(db(), addSale({}));
  const TuiHuoDone done = SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, goodsId);
  // The receipt shows 10:30:05 while the return was saved at 10:30:00, so its time is taken when
  // it prints.
  now = now.addSecs(5);
  ASSERT_NO_THROW(PrintTuiHuoXiaoPiao(line, done));

  // Each line fits the 32-column width. The last line is the footer set above.
  const char *const lines[] = {
      "小格子退货小票",
      "================================",
      "商品名称    格子号 数量     金额",
      "牙刷           A01    1       10",
      "--------------------------------",
      "退还现金：                  10元",
      "经手人：  管理员",
      "退货时间：2024-5-1 10:30:05",
      "================================",
      "谢谢惠顾",
  };
  // The expected output is these fixed leading bytes, then each line in GBK followed by CR LF.
  QByteArray expected = QByteArray::fromHex("1b70003cff");
  for (const char *text : lines)
    expected += ToGbk(QString::fromUtf8(text)) + "\r\n";
  QFile printed(device);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_EQ(printed.readAll().toHex(' '), expected.toHex(' '));
  // A successful print shows no prompt.
  EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('|').toStdString();
}

// The stored-value method puts the card wording on the refund line. The operator shown on the
// receipt is whatever name is passed in, here the sale's seller.
TEST_F(SaleReturn, ALongNameAndAStoredValueRefundOnTheReceipt) {
  addMember("C001", 100, 0);
  TuiHuoLine line = lineOf(db(), addSale({.card = "C001", .method = QStringLiteral("储值卡")}));
  const TuiHuoDone done = SaveTuiHuo(db(), line, {"1", "10", QStringLiteral("坏了")}, goodsId);

  // Changed after the save, so only the receipt text sees the new name.
  line.wuPin = QStringLiteral("儿童牙刷套装"); // 12 bytes
  QStringList lines = TuiHuoXiaoPiaoLines(line, done, QStringLiteral("小王"), now);
  EXPECT_EQ(lines.value(3), QStringLiteral("儿童牙刷套装   A01    1       10"));
  EXPECT_EQ(lines.value(5), QStringLiteral("退还储值卡：                10元"));

  // One GBK byte more than the name column holds: the name gets a line of its own and the cubby,
  // pieces and amount move to the next. Every line still stays within 32 GBK columns.
  line.wuPin = QStringLiteral("儿童牙刷套装S"); // 13 bytes
  lines = TuiHuoXiaoPiaoLines(line, done, QStringLiteral("小王"), now);
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[3], QStringLiteral("儿童牙刷套装S"));
  EXPECT_EQ(lines[4], QStringLiteral("               A01    1       10"));
  for (const QString &text : lines)
    EXPECT_LE(GbkWidth(text), 32) << text.toStdString();
}

} // namespace
