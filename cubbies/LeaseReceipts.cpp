/*
 * Composes the text lines of the rent and renewal receipts and sends them to the receipt printer.
 * Each public Lines function passes its own per-row lines to receiptLines, which wraps them in the
 * shared head, rules, payment block and footer. The Print functions take the operator from the
 * session and the time from the clock, and run composing through printComposed. Money arrives
 * already formatted through LeaseReceiptMoneyOf.
 */
#include "cubbies/LeaseReceipts.h"

#include "common/Gbk.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "data/OperationError.h"
#include "data/Session.h"
#include "devices/ReceiptLines.h"
#include "devices/ReceiptPrinter.h"

namespace {

const QString kFiguresHead = QStringLiteral("格子号 租赁 优惠   折扣     金额");

// "%-6s %2s月 %2s天 %4s折%7s元" with every width counted in GBK bytes.
QString figuresLine(const QString &num, const QString &months, const QString &youHui, const QString &zheKou,
                    double jinE) {
  // Each piece is padded on its own, so a value wider than its field pushes the rest right instead
  // of being cut. A double-byte Chinese character counts as two.
  return GbkPadRight(num, 6) + u' ' + GbkPadLeft(months, 2) + QStringLiteral("月 ") + GbkPadLeft(youHui, 2) +
         QStringLiteral("天 ") + GbkPadLeft(zheKou, 4) + QStringLiteral("折") +
         GbkPadLeft(FormatMoney(jinE), 7) + QStringLiteral("元");
}

// "%20s元" after a label of 10 bytes.
QString paymentLine(const QString &label, const QString &value) {
  // Each label is 10 GBK bytes ("  总金额：" is two spaces and four double-byte characters), so label,
  // 20-byte value and "元" fill 32 bytes.
  return label + GbkPadLeft(value, 20) + QStringLiteral("元");
}

// The head, each row's lines with a rule between rows, and the payment.
template <typename Row, typename RowLines>
QStringList receiptLines(const QString &kind, const QList<Row> &rows, RowLines rowLines,
                         const LeaseReceiptMoney &money, const QString &operatorName,
                         const QDateTime &printedAt) {
  QStringList lines{XiaoPiaoTitle(kind), XiaoPiaoRule(u'*'), kFiguresHead};
  // Rules go only between rows, never before the first or after the last. With no rows, the head
  // is followed directly by the '=' rule and the payment.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (i > 0)
      lines << XiaoPiaoRule(u'-');
    lines << rowLines(rows[i]);
  }
  lines << XiaoPiaoRule(u'=') << paymentLine(QStringLiteral("  总金额："), money.total)
        << paymentLine(QStringLiteral("顾客付款："), money.paid)
        << paymentLine(QStringLiteral("找    零："), money.change) << XiaoPiaoOperatorLine(operatorName)
        << QStringLiteral("消费时间：") + ToDisplayDateTime(printedAt);
  AppendXiaoPiaoFooter(lines);
  return lines;
}

template <typename Compose> void printComposed(Compose compose, const QString &failure) {
  QStringList lines;
  // Only composing is inside the try. Errors there become an OperationError with the dialog's
  // message and a "lease receipt: " detail, while PrintXiaoPiao's own errors pass through
  // unchanged.
  try {
    lines = compose();
  } catch (const std::exception &e) {
    throw OperationError(failure, std::string("lease receipt: ") + e.what());
  }
  PrintXiaoPiao(lines);
}

} // namespace

LeaseReceiptMoney LeaseReceiptMoneyOf(const LeasePayment &payment) {
  return {FormatMoney(payment.total), FormatMoney(payment.paid), FormatMoney(payment.change())};
}

QStringList ZuGeZiPiaoLines(const QList<ZuGeZiRow> &rows, const LeaseReceiptMoney &money,
                            const QString &operatorName, const QDateTime &printedAt) {
  auto rowLines = [](const ZuGeZiRow &row) {
    // Three lines per cubby: the figures, then the start and end dates without their time of day.
    return QStringList{figuresLine(row.num, QString::number(row.months), row.youHui, row.zheKou, row.jinE),
                       QStringLiteral("开始时间：") + ToDisplayDate(row.beginDt.date()),
                       QStringLiteral("结束时间：") + ToDisplayDate(row.endDt.date())};
  };
  return receiptLines(QStringLiteral("租格小票"), rows, rowLines, money, operatorName, printedAt);
}

QStringList XuZuPiaoLines(const QList<XuZuRow> &rows, const LeaseReceiptMoney &money,
                          const QString &operatorName, const QDateTime &printedAt) {
  auto rowLines = [](const XuZuRow &row) {
    // A renewal shows two lines per cubby: the figures and the new end date, with no start date.
    return QStringList{figuresLine(row.num, QString::number(row.months), row.youHui, row.zheKou, row.jinE),
                       QStringLiteral("结束时间：") + ToDisplayDate(row.newEnd)};
  };
  return receiptLines(QStringLiteral("续租小票"), rows, rowLines, money, operatorName, printedAt);
}

void PrintZuGeZiPiao(const QList<ZuGeZiRow> &rows, const LeasePayment &payment) {
  printComposed(
      [&] { return ZuGeZiPiaoLines(rows, LeaseReceiptMoneyOf(payment), CurrentSession().userName, Now()); },
      QStringLiteral("文本打印出错！"));
}

void PrintXuZuPiao(const QList<XuZuRow> &rows, const LeasePayment &payment) {
  printComposed(
      [&] { return XuZuPiaoLines(rows, LeaseReceiptMoneyOf(payment), CurrentSession().userName, Now()); },
      QStringLiteral("文本打印出错!"));
}
