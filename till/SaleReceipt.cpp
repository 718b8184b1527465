/*
 * Composes the printed sale receipt and the status line of the last sale from a SavedSell the
 * checkout returned. Each sale line becomes one or two fixed-width item lines, followed by the
 * amounts due, paid and given back, the member's points, the payment type and the operator.
 * balanceAfter is shared by the receipt and the status line. Labels on the receipt go through
 * Lang; the status line translates only the currency sign.
 */
#include "till/SaleReceipt.h"

#include "common/Gbk.h"
#include "data/DateText.h"
#include "data/GlobalVar.h"
#include "data/Languages.h"
#include "data/MoneyFormat.h"
#include "devices/ReceiptLines.h"

namespace {

// The four widths add up to the receipt's 32 bytes: 12 + 6 + 5 + 9.
constexpr int kNameWidth = 12;
constexpr int kGeZiWidth = 6;
constexpr int kShuLiangWidth = 5;
constexpr int kJinEWidth = 9;

// The member's balance after the sale: a stored-value payment took the due.
double balanceAfter(const SavedSell &saved) {
  // The member as the till held it before the sale; the stored-value deduction made in the
  // database is not reflected in this struct.
  const double balance = saved.member.balance;
  // A stored-value payment takes the due from the card, so a balance of 100 with a due of 30 shows
  // 70. Any other payment leaves the balance as it was.
  return saved.payment.code == kZhiFuChuZhiKa ? balance - saved.due.total : balance;
}

} // namespace

QStringList SellXiaoPiaoItemLines(const QString &wuPin, const QString &geZi, double shuLiang, double jinE) {
  const QString figures =
      GbkPadLeft(FormatMoney(shuLiang), kShuLiangWidth) + GbkPadLeft(FormatMoney(jinE), kJinEWidth);
  // A name wider than 12 bytes gets a line of its own. The cubby is then padded to 18 so quantity
  // and amount stay in the same columns as on one-line items.
  if (GbkWidth(wuPin) <= kNameWidth)
    return {GbkPadRight(wuPin, kNameWidth) + GbkPadLeft(geZi, kGeZiWidth) + figures};
  return {wuPin, GbkPadLeft(geZi, kNameWidth + kGeZiWidth) + figures};
}

QStringList SellXiaoPiaoLines(Db &db, const SavedSell &saved, const QDateTime &printedAt) {
  auto lang = [&db](const char *text) { return Lang(db, QString::fromUtf8(text)); };
  const QString yuan = lang("￥");

  QStringList lines;
  // The first line the header puts on the receipt is the stored sale number, not the preview
  // number.
  lines << XiaoPiaoTitle(lang("购物小票")) << QStringLiteral("NO.") + QString::number(saved.sellNum)
        << XiaoPiaoRule(QLatin1Char('=')) << lang("商品名称    格子号 数量     金额");
  for (const SaleLine &line : saved.lines)
    lines << SellXiaoPiaoItemLines(line.wuPin, line.geZi, line.shuLiang, line.jinE);
  lines << XiaoPiaoRule(QLatin1Char('-'))
        << XiaoPiaoAmountLine(lang("应收："), yuan + FormatMoney(saved.due.total))
        << XiaoPiaoAmountLine(lang("实收："), yuan + FormatMoney(saved.payment.paid))
        << XiaoPiaoAmountLine(lang("找零："), yuan + FormatMoney(saved.payment.change));
  if (saved.member.present()) {
    // "分" is part of the right-aligned value, so the line stays 32 wide.
    const QString fen = lang("分");
    // The cumulative points are the member's points before the sale plus this sale's points.
    lines << lang("持卡人：") + saved.member.displayName
          << XiaoPiaoAmountLine(lang("本次积分："), FormatMoney(saved.due.points) + fen)
          << XiaoPiaoAmountLine(lang("累计积分："),
                                FormatMoney(saved.member.points + saved.due.points) + fen);
  }
  // Cash has a fixed label; any other method is named, and only stored value adds the card's
  // remaining balance.
  if (saved.payment.code == kZhiFuXianJin) {
    lines << lang("消费类型：现金消费");
  } else {
    lines << lang("消费类型：") + saved.payment.method();
    if (saved.payment.code == kZhiFuChuZhiKa)
      lines << XiaoPiaoAmountLine(lang("卡上余额："), yuan + FormatMoney(balanceAfter(saved)));
  }
  // The time printed is the moment of printing, not the stored SellDt.
  lines << lang("经手人：") + saved.operatorName << lang("购物时间：") + ToDisplayDateTime(printedAt);
  AppendXiaoPiaoFooter(lines);
  return lines;
}

QString LastSellSummary(Db &db, const SavedSell &saved) {
  const QString yuan = Lang(db, QStringLiteral("￥"));
  QString summary = QStringLiteral(" 上笔应收：") + yuan + FormatMoney(saved.due.total) +
                    QStringLiteral("，客户付款：") + yuan + FormatMoney(saved.payment.paid) +
                    QStringLiteral("，找零：") + yuan + FormatMoney(saved.payment.change);
  if (saved.member.present())
    summary += QStringLiteral("，会员名：") + saved.member.displayName + QStringLiteral("，折扣：") +
               saved.member.discount + QStringLiteral("，余额：") + FormatMoney(balanceAfter(saved));
  return summary;
}
