/*
 * Builds the handover print-out as text lines. A heading carries the time and the operator,
 * followed by a cash section and a non-cash section. Each section lists its items and ends with a
 * count-and-sum line, and the taker's line closes the print-out.
 */
#include "till/ShiftPrintout.h"

#include "common/Gbk.h"
#include "data/MoneyFormat.h"

namespace {

// The two columns add up to 20 + 12 = 32, the same width as the "=" rule in JiaoBanMingXiLines.
constexpr int kNameColumn = 20;
constexpr int kAmountColumn = 12;

QString itemLine(const QString &name, const QString &amount) {
  return GbkPadRight(name, kNameColumn) + GbkPadLeft(amount, kAmountColumn);
}

void appendItems(QStringList &lines, const QVector<ShiftItem> &items) {
  double sum = 0;
  for (const ShiftItem &item : items) {
    lines << itemLine(item.name, FormatMoney(item.value) + QStringLiteral("元"));
    sum += item.value;
  }
  // The closing line counts the items and sums their values; e.g. items of 1.5, 2 and -0.5 give
  // "累计：3笔" with a sum of 3.
  lines << itemLine(QStringLiteral("累计：%1笔").arg(items.size()), FormatMoney(sum) + QStringLiteral("元"));
}

} // namespace

QStringList JiaoBanMingXiLines(const QVector<ShiftItem> &cashItems, const QVector<ShiftItem> &nonCashItems,
                               const QString &operatorName, const QDateTime &at) {
  const QString rule(32, '=');
  QStringList lines;
  lines << QStringLiteral("交班明细[") + at.toString("d HH:mm:ss") + QStringLiteral("]，") + operatorName;
  lines << rule;
  lines << QStringLiteral("项目名称                项目金额");
  lines << QStringLiteral("--------------现金--------------");
  appendItems(lines, cashItems);
  lines << QStringLiteral("-------------非现金-------------");
  appendItems(lines, nonCashItems);
  lines << rule;
  lines << QStringLiteral("接班人：");
  return lines;
}
