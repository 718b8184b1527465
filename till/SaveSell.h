#pragma once
// Checkout: turning the operator's sale lines into a stored sale.
//
// The window's road:
//   if (!HasSellLines(db)) -> "请扫描条码！"
//   SellDue due = PrepareCheckout(db, sale);          // the amount due, round-off, points
//   dialog: CheckJieZhang(...) refuses, ChangeOf(...) fills the change
//   SavedSell saved = SaveSell(db, sale, due, payment); // one transaction, or nothing
//   AfterSaveSell(db, saved);                          // display and receipt
//   then reset the sale state, show LastSellSummary(db, saved), and preview
//   the next number with GetNextSellNum.
//
// SaveSell stores everything of the sale in one transaction: the sale rows
// under a number taken by IncSellNum, the stock, the member's points and
// stored value, the bookings with their shift items, and the removal of the
// work lines. Once it has returned nothing can fail or repeat the sale:
// AfterSaveSell only talks to the devices; what they throw is shown and the
// sale stays saved.

#include "till/SaleLines.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// Payment methods in the order of the checkout dialog's list; the index is
// the payment code.
inline const QStringList kZhiFuShouDuan = {QStringLiteral("现金"), QStringLiteral("储值卡"),
                                           QStringLiteral("消费卷"), QStringLiteral("银行卡"),
                                           QStringLiteral("信用卡")};
inline constexpr int kZhiFuXianJin = 0;
inline constexpr int kZhiFuChuZhiKa = 1;
inline constexpr int kZhiFuXiaoFeiJuan = 2;
inline constexpr int kZhiFuYinHangKa = 3;
inline constexpr int kZhiFuXinYongKa = 4;

// Messages of checkout.
inline const QString kQingSaoMiao = QStringLiteral("请扫描条码！");
inline const QString kChuZhiBuZu = QStringLiteral("会员卡金额小于应付金额，无法完成付款！");
// The card's stored value is no amount in kMoneyRange (inf, 1e308, a text).
inline const QString kChuZhiWrong = QStringLiteral("会员卡金额不正确，不能用储值卡付款！");
inline const QString kQingShuRuFuKuan = QStringLiteral("请输入客户付款金额！");
inline const QString kFuKuanBuZu = QStringLiteral("付款金额小于应付金额！");
inline const QString kTextPrintError = QStringLiteral("文本打印出错!");

// Booking names.
inline const QString kSheLingName = QStringLiteral("销售总金额舍零");
// "销售款(" + method + ")".
QString XiaoShouKuanName(const QString &method);
// "销售编号：" + number, the remark of the sale's bookings.
QString SellNumRemark(qint64 sellNum);

// What the customer is asked to pay.
struct SellDue {
  double totalBeforeRoundOff = 0; // the lines' total
  double total = 0;               // the amount due: the whole part under ZiDongSheLing
  double roundOff = 0;            // totalBeforeRoundOff - total
  double points = 0;              // points of this sale (from the total before round-off)
};

// The amount due of a total: with automatic round-off the total is cut to its
// whole part (towards zero), the rest is the round-off.
SellDue DueOf(double total, bool ziDongSheLing, const SaleMember &member);
// The due of the operator's lines under ZiDongSheLing.
SellDue PrepareCheckout(Db &db, const TillSale &sale);

// What the checkout dialog hands back.
struct SellPayment {
  int code = kZhiFuXianJin; // index into kZhiFuShouDuan
  double paid = 0;
  double change = 0;
  QString method() const; // kZhiFuShouDuan[code]
};

// The dialog's checks in their order: "储值卡" with a balance that is no
// amount in kMoneyRange (kChuZhiWrong) or below the due (kChuZhiBuZu: the
// method goes back to "现金"), a blank paid amount (kQingShuRuFuKuan), one
// that is no finite number (kNotANumber), paid below the due (kFuKuanBuZu).
// Empty when the payment is acceptable.
QString CheckJieZhang(int code, double memberBalance, double due, const QString &paidText);
// paid − due at money precision.
double ChangeOf(double paid, double due);

// A stored sale, as the receipt and the status line show it.
struct SavedSell {
  qint64 sellNum = 0;
  QDateTime sellDt;
  QList<SaleLine> lines;
  SellDue due;
  SellPayment payment;
  SaleMember member;
  QString operatorName; // the session's login name
};

// Stores the sale in one transaction (see above) and returns it. The due must
// be the one PrepareCheckout gives for the lines now; a stale due, an empty
// sale or an unknown payment code refuses, and so does a line whose amount
// is no amount in kMoneyRange or whose quantity is outside kGoodsQuantityRange
// (Refusal(kLineComputeError, {}, TiShi_IconError), PrepareCheckout too).
// A stored-value payment needs exactly one active member with the card whose
// balance covers the due, else Refusal(kChuZhiBuZu, {}, TiShi_IconError),
// and a balance that is an amount in kMoneyRange, else
// Refusal(kChuZhiWrong, {}, TiShi_IconError). A refusal, a booking that
// fails and any database error roll everything back and are thrown; the
// lines stay for another try.
SavedSell SaveSell(Db &db, const TillSale &sale, const SellDue &due, const SellPayment &payment);

// After the commit: the change on the customer display (UseKeXian, lamp
// "4") and the receipt (PrintOnSell, XiaoPiaoShuLiang copies), the receipt
// also when the display failed. Their failures ("文本打印出错!" when the
// receipt cannot be composed) are thrown together once both have had their
// turn (DeviceSteps), for the till to show; the sale stays saved.
void AfterSaveSell(Db &db, const SavedSell &saved);
