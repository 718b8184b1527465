// The rent and renewal receipts, byte for byte in GBK columns.
#include "cubbies/LeaseReceipts.h"
#include "common/Gbk.h"
#include "data/ShopSettings.h"

#include <gtest/gtest.h>

namespace {

// The seconds of this moment appear on the receipts' final time line.
const QDateTime kPrinted(QDate(2010, 1, 15), QTime(10, 30, 5));

class LeaseReceipts : public ::testing::Test {
protected:
  // Each test prints under the title and footer set here; TearDown empties them again so later
  // tests see blank ones.
  void SetUp() override {
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.PiaoTitle = "小店";
      s.PiaoWei = "谢谢惠顾";
    });
  }
  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) {
      s.PiaoTitle.clear();
      s.PiaoWei.clear();
    });
  }
};

// Every row runs from 2010-01-15 10:30 to 2010-04-14 10:30, and the receipt prints only the dates.
ZuGeZiRow rentRow(const QString &num, int months, const QString &youHui, const QString &zheKou, double jinE) {
  ZuGeZiRow row;
  row.num = num;
  row.months = months;
  row.youHui = youHui;
  row.zheKou = zheKou;
  row.jinE = jinE;
  row.beginDt = QDateTime(QDate(2010, 1, 15), QTime(10, 30));
  row.endDt = QDateTime(QDate(2010, 4, 14), QTime(10, 30));
  return row;
}

TEST_F(LeaseReceipts, TheRentReceiptLineByLine) {
  const QStringList lines =
      ZuGeZiPiaoLines({rentRow("A1", 3, "0", "8.5", 255), rentRow("B12", 3, "10", "10", 120)},
                      LeaseReceiptMoneyOf({375, 300}), "收银员", kPrinted);
  const QStringList expected{
      "小店租格小票",
      "********************************",
      "格子号 租赁 优惠   折扣     金额",
      "A1      3月  0天  8.5折    255元",
      "开始时间：2010-1-15",
      "结束时间：2010-4-14",
      "--------------------------------",
      "B12     3月 10天   10折    120元",
      "开始时间：2010-1-15",
      "结束时间：2010-4-14",
      "================================",
      "  总金额：                 375元",
      "顾客付款：                 300元",
      "找    零：                 -75元",
      "经手人：收银员",
      "消费时间：2010-1-15 10:30:05",
      "================================",
      "谢谢惠顾",
  };
  EXPECT_EQ(lines, expected);
  // The header line, the two item lines and the three money lines must each fill exactly 32 GBK
  // columns.
  for (int i : {2, 3, 7, 11, 12, 13})
    EXPECT_EQ(GbkWidth(lines[i]), 32) << lines[i].toStdString();
}

TEST_F(LeaseReceipts, TheRenewalReceiptShowsTheNewEnd) {
  // Without PiaoWei the receipt ends at the time line, with no closing rule and no footer.
  ChangeSettings([&](ShopSettings &s) { s.PiaoWei.clear(); });
  // A renewal row prints only the new end, 2011-03-14, and no start time.
  XuZuRow row{7, "货架一号格", 12, QDate(2011, 3, 14), "9.5", "5", 1234.5};
  // 1300 paid against 1234.5 gives 65.5 change; the long cubby name and the wide amount push the
  // item line past 32 columns instead of being cut.
  const QStringList lines = XuZuPiaoLines({row}, LeaseReceiptMoneyOf({1234.5, 1300}), "店长", kPrinted);
  const QStringList expected{
      "小店续租小票",
      "********************************",
      "格子号 租赁 优惠   折扣     金额",
      "货架一号格 12月  5天  9.5折 1234.5元", // a wide number is not cut
      "结束时间：2011-3-14",
      "================================",
      "  总金额：              1234.5元",
      "顾客付款：                1300元",
      "找    零：                65.5元",
      "经手人：店长",
      "消费时间：2010-1-15 10:30:05",
  };
  EXPECT_EQ(lines, expected);
}

} // namespace
