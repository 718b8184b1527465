/*
 * Builds the return receipt's text lines from the sale line and the saved return, and sends them
 * to the receipt printer. The builder takes the operator and the time as arguments, so the
 * printing path supplies the current session's user and the clock.
 */
#include "settlement/ReturnReceipt.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "data/Session.h"
#include "devices/ReceiptLines.h"
#include "devices/ReceiptPrinter.h"
#include "till/SaleReceipt.h"

QStringList TuiHuoXiaoPiaoLines(const TuiHuoLine &line, const TuiHuoDone &done, const QString &operatorName,
                                const QDateTime &printedAt) {
  const QString tuiHuan = FormatMoney(done.tuiHuan) + QStringLiteral("元");
  QStringList lines;
  // The refund line names the stored-value card when the sale was paid with it, and cash
  // otherwise; the amount is the refund formatted with 元.
  lines << XiaoPiaoTitle(QStringLiteral("退货小票")) << XiaoPiaoRule(QLatin1Char('='))
        << QStringLiteral("商品名称    格子号 数量     金额")
        << SellXiaoPiaoItemLines(line.wuPin, line.geZi, done.shuLiang, done.tuiHuan)
        << XiaoPiaoRule(QLatin1Char('-'))
        << (line.zhiFuShouDuan == kTuiHuoChuZhiKa
                ? XiaoPiaoAmountLine(QStringLiteral("退还储值卡："), tuiHuan)
                : XiaoPiaoAmountLine(QStringLiteral("退还现金："), tuiHuan))
        << QStringLiteral("经手人：  ") + operatorName
        << QStringLiteral("退货时间：") + ToDisplayDateTime(printedAt);
  AppendXiaoPiaoFooter(lines);
  return lines;
}

void PrintTuiHuoXiaoPiao(const TuiHuoLine &line, const TuiHuoDone &done) {
  PrintXiaoPiao(TuiHuoXiaoPiaoLines(line, done, CurrentSession().userName, Now()));
}
