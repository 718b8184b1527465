/*
 * Turns grid rows into receipt text lines: a settlement slip from the period statistics and the
 * draft's amounts, and an all-time stock slip from the all-time grid. Each goods item gets a rule,
 * its name and one line of figures laid out by figuresLine in GBK columns. The totals below come
 * from FieldTotal over the grid, and both slips end with the sign-off and the footer.
 */
#include "settlement/SettlementPrintouts.h"

#include "common/Gbk.h"
#include "common/GridModel.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "devices/ReceiptLines.h"

namespace {

// Reads a cell as a number and formats it as money; quantities go through it too, so counts print
// in the money format.
QString money(const GridModel &model, int row, const QString &field) {
  return FormatMoney(model.value(row, field).toDouble());
}

// An amount in yuan left-aligned in `amountWidth` columns, then quantities
// right-aligned in `countWidth` columns, each followed by "件".
QString figuresLine(const GridModel &model, int row, const QString &amountField, int amountWidth,
                    const QStringList &countFields, int countWidth) {
  // The amount is padded on the right and each count on the left, by GBK width: a settlement row
  // is the amount in 5 columns, then each of its five counts in 3 columns followed by 件.
  QString line = GbkPadRight(money(model, row, amountField) + QStringLiteral("元"), amountWidth);
  for (const QString &field : countFields)
    line += GbkPadLeft(money(model, row, field), countWidth) + QStringLiteral("件");
  return line;
}

// The shared tail of both slips: a rule, the operator and the print time.
void appendSignOff(QStringList &lines, const QString &operatorName, const QDateTime &printedAt) {
  lines << XiaoPiaoRule(QLatin1Char('-'));
  lines << QStringLiteral("经手人  ：") + operatorName;
  lines << QStringLiteral("操作时间：") + ToDisplayDateTime(printedAt);
}

} // namespace

// Sums the field over every row of the model; an empty model gives FormatMoney(0).
QString FieldTotal(const GridModel &model, const QString &field) {
  double sum = 0;
  for (int row = 0; row < model.rowCount(); ++row)
    sum += model.value(row, field).toDouble();
  return FormatMoney(sum);
}

QStringList SettlementXiaoPiaoLines(const GridModel &statistics, const SettlementPrintout &printout) {
  QStringList lines;
  lines << QStringLiteral("             结算清单           ");
  lines << XiaoPiaoRule(QLatin1Char('-'));
  // Without an earlier settlement the slip prints a greeting line in place of the two previous
  // times.
  if (printout.last) {
    lines << QStringLiteral("上次操作时间：") + ToDisplayDateTime(printout.last->createDt);
    lines << QStringLiteral("上次截止时间：") + ToDisplayDateTime(printout.last->jieZhiDt);
  } else {
    lines << QStringLiteral("首次结算，步步高升");
  }
  lines << XiaoPiaoRule(QLatin1Char('='));
  lines << QStringLiteral("销售额  数量 已结 库存 上货 盘点");
  const QStringList counts = {"WeiJieSuanCount", "YiJieSuanCount", "KuCun", "JinHuoCount", "YingKui"};
  for (int row = 0; row < statistics.rowCount(); ++row) {
    lines << XiaoPiaoRule(QLatin1Char('-'));
    lines << statistics.value(row, "WuPin").toString();
    lines << figuresLine(statistics, row, "WeiJieSuanJinE", 5, counts, 3);
  }
  lines << XiaoPiaoRule(QLatin1Char('='));
  // The money lines come from the amounts passed in, not from the grid, while the quantity totals
  // are summed from the grid; YingKui is shown per row but gets no total.
  const SettlementAmounts &amounts = printout.amounts;
  lines << QStringLiteral("格主姓名：") + printout.keHuName;
  lines << QStringLiteral("销售金额：") + FormatMoney(amounts.total) + QStringLiteral("元");
  lines << QStringLiteral("销售数量：") + FieldTotal(statistics, "WeiJieSuanCount") + QStringLiteral("件");
  lines << QStringLiteral("已结数量：") + FieldTotal(statistics, "YiJieSuanCount") + QStringLiteral("件");
  lines << QStringLiteral("库存数量：") + FieldTotal(statistics, "KuCun") + QStringLiteral("件");
  lines << QStringLiteral("进货数量：") + FieldTotal(statistics, "JinHuoCount") + QStringLiteral("件");
  lines << QStringLiteral("提成比例：") + FormatMoney(amounts.rate) + QStringLiteral("%");
  lines << QStringLiteral("提成金额：") + FormatMoney(amounts.commission) + QStringLiteral("元");
  lines << QStringLiteral("租金欠款：") + FormatMoney(amounts.debt) + QStringLiteral("元");
  lines << QStringLiteral("实际返还：") + FormatMoney(amounts.payout) + QStringLiteral("元");
  appendSignOff(lines, printout.operatorName, printout.printedAt);
  // The cut-off is printed after the sign-off, just above the footer.
  lines << QStringLiteral("截止时间：") + ToDisplayDateTime(printout.cutOff);
  AppendXiaoPiaoFooter(lines, QLatin1Char('*'));
  return lines;
}

QStringList JinXiaoCunXiaoPiaoLines(const GridModel &allTime, const QString &keHuName,
                                    const QString &operatorName, const QDateTime &printedAt) {
  QStringList lines;
  lines << keHuName + QStringLiteral("全部进销存数据");
  lines << XiaoPiaoRule(QLatin1Char('='));
  lines << QStringLiteral("销售额    数量  库存  上货  盘点");
  const QStringList counts = {"XiaoShouCount", "KuCun", "JinHuoCount", "YingKui"};
  for (int row = 0; row < allTime.rowCount(); ++row) {
    lines << XiaoPiaoRule(QLatin1Char('-'));
    // Each item's name line carries its unit price from DanJia; its figures use the wider widths 6
    // and 4 for four counts.
    lines << allTime.value(row, "WuPin").toString() + QStringLiteral("  [") + money(allTime, row, "DanJia") +
                 QStringLiteral("元]");
    lines << figuresLine(allTime, row, "XiaoShouJinE", 6, counts, 4);
  }
  lines << XiaoPiaoRule(QLatin1Char('='));
  lines << QStringLiteral("销售金额：") + FieldTotal(allTime, "XiaoShouJinE") + QStringLiteral("元");
  lines << QStringLiteral("销售数量：") + FieldTotal(allTime, "WJXiaoShouCount") + QStringLiteral("件");
  lines << QStringLiteral("已结数量：") + FieldTotal(allTime, "YJXiaoShouCount") + QStringLiteral("件");
  lines << QStringLiteral("库存数量：") + FieldTotal(allTime, "KuCun") + QStringLiteral("件");
  lines << QStringLiteral("进货数量：") + FieldTotal(allTime, "JinHuoCount") + QStringLiteral("件");
  appendSignOff(lines, operatorName, printedAt);
  AppendXiaoPiaoFooter(lines, QLatin1Char('*'));
  return lines;
}
