// Members at the till, as a cashier meets them: the member lookup (F6), a
// card issued at the till, topped up, spent as stored value and its points
// redeemed, all through the real windows.
#include "app/CommandBoardFill.h"
#include "data/ShopSettings.h"
#include "tests/members/MemberWindowFixture.h"
#include "ui/common/GridView.h"
#include "ui/members/Form_ChongZhi.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/members/Form_FenLei.h"
#include "ui/members/Form_HuiYuanInfo.h"
#include "ui/members/Form_JiFenDuiHuan.h"
#include "ui/till/Form_JieZhang.h"
#include "ui/till/Form_Pos.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// On top of the member window fixture, one article TSY001 sells at 19.9, or at 18 from column
// DanJia1 with member pricing on, and gold is a category priced from DanJia1.
class MemberTill : public MemberWindowFixture {
protected:
  void SetUp() override {
    MemberWindowFixture::SetUp();
    // The till opens the member dialogs through the board.
    FillCommandBoard();
    ChangeSettings([&](ShopSettings &s) {
      s.QueryOnChange = false;
      s.UseKeXian = false;
      s.PrintOnSell = false;
      s.ZiDongSheLing = false;
      s.MoRenDaoGou = QStringLiteral("无人导购");
    });
    // The open shift is where the top-up's 充值 total shows up in JiaoBanDetail.
    shop().openShift();
    shop().addGoods({.num = "TSY001",
                     .name = QStringLiteral("红色围巾"),
                     .owner = {3, QStringLiteral("张晓梅"), QStringLiteral("K3")},
                     .danJia = 19.9,
                     .stock = 10,
                     .geZi = QStringLiteral("A01"),
                     .chengBenJia = 1,
                     .danJia1 = 18,
                     .useHuiYuanZheKou = 1});
    gold = addCategory(QStringLiteral("金卡"), 1, "DanJia1", 9);
    // Held in a QPointer, so if the till is already gone, data() is null and the delete in
    // TearDown does nothing.
    till = TForm_Pos::Open();
    // Made active so the key presses below, such as F6, reach the till.
    QApplication::setActiveWindow(till);
  }

  void TearDown() override {
    delete till.data();
    MemberWindowFixture::TearDown();
  }

  // Types the number into the scan box and presses Return, ringing up one piece.
  void scan(const QString &number) {
    QTest::keyClicks(till->scanBox(), number);
    QTest::keyClick(till->scanBox(), Qt::Key_Return);
  }

  // The member cards on the till's current lines, comma-joined, with an empty entry for a line
  // without a card.
  QString lineCards() {
    return one("Select group_concat(IFNULL(HuiYuanKaHao, '')) from SellTemp").toString();
  }

  qint64 gold = 0;
  QPointer<TForm_Pos> till;
};

TEST_F(MemberTill, SwipingACardSetsRemovesOrKeepsTheSalesMember) {
  addMember("1001", gold, 50, 8);
  scan("TSY001");

  // The handler is set up before the F6 press that opens the lookup dialog.
  OnModal<TForm_HuiYuanInfo>([](TForm_HuiYuanInfo &dialog) {
    TypeOver(dialog.kaHaoEdit(), "1001");
    QTest::keyClick(dialog.kaHaoEdit(), Qt::Key_Return);
    dialog.findChild<QPushButton *>("BitBtn_OK")->click();
  });
  QTest::keyClick(till->scanBox(), Qt::Key_F6);
  EXPECT_EQ(till->sale().member.card, "1001");
  EXPECT_EQ(till->sale().member.priceColumn, "DanJia1");
  EXPECT_EQ(till->sale().member.discount, "10");
  EXPECT_EQ(till->sale().member.balance, 50);
  EXPECT_EQ(till->infoText(), QStringLiteral("会员名：李娜[金卡] 余额：50元  折扣：10折 "));
  EXPECT_EQ(lineCards(), "1001");
  // The piece rung up before keeps its price; the next one is priced for
  // the member.
  scan("TSY001");
  // The expected 19.9 + 18 = 37.9 is read from the first row of SellTemp.
  EXPECT_DOUBLE_EQ(one("Select JinE from SellTemp").toDouble(), 19.9 + 18);

  // Esc leaves the member as it was.
  OnModal<TForm_HuiYuanInfo>(
      [](TForm_HuiYuanInfo &dialog) { QTest::keyClick(dialog.kaHaoEdit(), Qt::Key_Escape); });
  till->button("BitBtn_ShuaKa")->click();
  EXPECT_EQ(till->sale().member.card, "1001");

  // "取消" answered Yes takes the member off the sale.
  prompts.answer(TiShi_Yes);
  OnModal<TForm_HuiYuanInfo>([](TForm_HuiYuanInfo &dialog) {
    EXPECT_EQ(dialog.kaHaoEdit()->text(), "1001"); // the sale's card, looked up
    dialog.findChild<QPushButton *>("BitBtn_Cancel")->click();
  });
  till->button("BitBtn_ShuaKa")->click();
  // With the member gone, the info line and the line cards are empty as well.
  EXPECT_FALSE(till->sale().member.present());
  EXPECT_EQ(till->infoText(), "");
  EXPECT_EQ(lineCards(), "");
}

// A new customer: a card issued at the till, topped up, spent as stored
// value and its points redeemed. Balances, records and bookings agree.
TEST_F(MemberTill, ANewCardIsToppedUpSpentAndItsPointsRedeemed) {
  // The new-card dialog opens from the picker's OK, so its handler is registered inside the
  // picker's handler before that click.
  OnModal<TForm_FenLei>([](TForm_FenLei &picker) {
    const auto gold = picker.tree()->findItems(QStringLiteral("金卡"), Qt::MatchExactly | Qt::MatchRecursive);
    // A fatal assertion here only returns from the lambda, not from the test.
    ASSERT_EQ(gold.size(), 1);
    picker.tree()->setCurrentItem(gold.first());
    OnModal<TForm_FaXinKa>([](TForm_FaXinKa &card) {
      TypeOver(card.kaHaoEdit(), "8001");
      card.nameEdit()->setText(QStringLiteral("王芳"));
      TypeOver(card.mobileEdit(), "13812345678");
      card.okButton()->click();
    });
    picker.okButton()->click();
  });
  till->button("BitBtn_FaXinKa")->click();
  ASSERT_EQ(till->sale().member.card, "8001");
  EXPECT_EQ(till->infoText(), QStringLiteral("会员名：王芳[金卡] 余额：0元  折扣：10折 "));

  // Return on the card field loads the member before the amounts are typed; 100 paid plus 20 given
  // makes the 120 balance.
  OnModal<TForm_ChongZhi>([](TForm_ChongZhi &topUp) {
    TypeOver(topUp.kaHaoEdit(), "8001");
    QTest::keyClick(topUp.kaHaoEdit(), Qt::Key_Return);
    TypeOver(topUp.chongZhiEdit(), "100");
    TypeOver(topUp.zengSongEdit(), "20");
    topUp.chongZhiButton()->click();
    EXPECT_EQ(topUp.yuEEdit()->text(), "120");
    QTest::keyClick(topUp.kaHaoEdit(), Qt::Key_Escape);
  });
  till->button("BitBtn_ChongZhi")->click();
  EXPECT_EQ(till->sale().member.balance, 120) << "the sale may spend the new balance";

  scan("TSY001"); // 18 at the gold price
  OnModal<TForm_JieZhang>([](TForm_JieZhang &checkout) {
    EXPECT_EQ(checkout.dueEdit()->text(), "18");
    // Paying by stored value takes the 18 off the card: 120 - 18 = 102.
    checkout.methodBox()->setCurrentIndex(1); // "储值卡"
    QTest::keyClick(checkout.paidEdit(), Qt::Key_Return);
  });
  // This Return opens the checkout whose handler is set up above.
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  ASSERT_EQ(count("Sell"), 1);

  OnModal<TForm_JiFenDuiHuan>([](TForm_JiFenDuiHuan &redeem) {
    TypeOver(redeem.kaHaoEdit(), "8001");
    QTest::keyClick(redeem.kaHaoEdit(), Qt::Key_Return);
    // The sale of 18 earned 18 points.
    EXPECT_EQ(redeem.jiFenEdit()->text(), "18");
    TypeOver(redeem.shiYongEdit(), "10");
    redeem.duiHuanButton()->click();
    QTest::keyClick(redeem.kaHaoEdit(), Qt::Key_Escape);
  });
  till->button("BitBtn_JiFen")->click();

  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("积分兑换成功！本次使用积分：10 分")});
  Query member(db(), "Select Name, Mobile, PID, ChuZhi, JiFen from HuiYuan where CID = '8001'");
  ASSERT_TRUE(member.next());
  EXPECT_EQ(member.value("Name").toString(), QStringLiteral("王芳"));
  EXPECT_EQ(member.value("PID").toLongLong(), gold);
  EXPECT_DOUBLE_EQ(member.value("ChuZhi").toDouble(), 102); // 100 + 20 - 18
  EXPECT_DOUBLE_EQ(member.value("JiFen").toDouble(), 8);    // 18 earned - 10 redeemed
  EXPECT_EQ(one("Select ChongZhi || '/' || ZengSong from ChongZhiRecord where CID = '8001'").toString(),
            "100.0/20.0");
  EXPECT_EQ(one("Select ZhiFuShouDuan || HuiYuanKaHao from Sell").toString(), QStringLiteral("储值卡8001"));
  EXPECT_EQ(one("Select YuanShiJiFen || '/' || DuiHuanJiFen || '/' || ShengYuJiFen from JiFenDuiHuanRecord")
                .toString(),
            "18.0/10.0/8.0");
  // The top-up is the only booking: a stored-value sale books nothing.
  EXPECT_EQ(one("Select group_concat(Name || ':' || JinE) from ZhangWu").toString(),
            QStringLiteral("充值:100.0"));
  // The shift counts the 100 paid; the 20 given is not in it.
  EXPECT_EQ(one("Select CValue from JiaoBanDetail where Name = '充值'").toDouble(), 100);
  // No prompt appeared beyond the ones the test expected.
  EXPECT_EQ(prompts.unexpected(), 0);
}

} // namespace
