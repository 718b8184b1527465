/*
 * Builds the settlement reports' texts and file names from one set of facts. amountsText picks the
 * amounts line for each report kind, and SettlementReportTextsFor gathers it with the title, the
 * period and the signature. FillSettlementReport loads a template, writes those four texts into
 * its memos and binds both grids as datasets. The period always runs from the begin date to the
 * cut-off date, and the export and workbook names reuse it with " - " between. Only the export
 * name has its path characters replaced.
 */
#include "settlement/SettlementReports.h"

#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "data/ShopSettings.h"
#include "reports/Report.h"

namespace {

// The separator is inserted as given, so the same dates read "begin 至 cut-off" on print and "begin
// - cut-off" in names.
QString periodOf(const SettlementReportFacts &facts, const QString &between) {
  return ToDisplayDate(facts.beginDate) + between + ToDisplayDate(facts.cutOffDate);
}

QString amountsText(SettlementReportKind kind, const SettlementAmounts &a) {
  switch (kind) {
  case SettlementReportKind::Statistics:
    // A debt of zero or less leaves the debt part out and uses the narrower two-space gaps below.
    // Only a positive debt adds "租金欠款" and widens the gaps to four spaces.
    if (a.debt > 0)
      return QStringLiteral("店内提成比例：") + FormatMoney(a.rate) + QStringLiteral("%    提成金额：") +
             FormatMoney(a.commission) + QStringLiteral("元    ") + QStringLiteral("租金欠款：") +
             FormatMoney(a.debt) + QStringLiteral("元    实际应付格主：") + FormatMoney(a.payout) +
             QStringLiteral("元 ");
    return QStringLiteral("店内提成比例：") + FormatMoney(a.rate) + QStringLiteral("%  提成金额：") +
           FormatMoney(a.commission) + QStringLiteral("元  实际应付格主：") + FormatMoney(a.payout) +
           QStringLiteral("元 ");
  // Never shows a debt, even when one was withheld, and names the payout "应付客户" rather than
  // "应付格主".
  case SettlementReportKind::Lines:
    return QStringLiteral("店内提成比例：") + FormatMoney(a.rate) + QStringLiteral("%    提成金额：") +
           FormatMoney(a.commission) + QStringLiteral("元   实际应付客户：") + FormatMoney(a.payout) +
           QStringLiteral("元 ");
  // Drops the commission amount and shows only the rate and the payout.
  case SettlementReportKind::WebPage:
    return QStringLiteral("    店内提成：") + FormatMoney(a.rate) + QStringLiteral("%     实际应付客户：") +
           FormatMoney(a.payout) + QStringLiteral("元   ");
  }
  // Reached only for a value outside the three enumerators; the amounts memo is then empty.
  return {};
}

QString withoutPathCharacters(QString name) {
  for (QChar &c : name)
    if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
      c = QLatin1Char('_');
  return name;
}

} // namespace

SettlementReportTexts SettlementReportTextsFor(SettlementReportKind kind,
                                               const SettlementReportFacts &facts) {
  SettlementReportTexts texts;
  // Only the statistics report is titled "销售结算"; the lines and web-page kinds share "销售款".
  texts.title = facts.keHuName + (kind == SettlementReportKind::Statistics ? QStringLiteral(" 销售结算")
                                                                           : QStringLiteral(" 销售款"));
  texts.period =
      periodOf(facts, kind == SettlementReportKind::WebPage ? QStringLiteral(" - ") : QStringLiteral(" 至 "));
  texts.amounts = amountsText(kind, facts.amounts);
  // The signature depends on the current shop settings, so they must be loaded before any report
  // is filled.
  texts.signature =
      CurrentSettings()->PiaoTitle + QStringLiteral("    结算时间：") + ToDisplayDateTime(facts.printedAt);
  return texts;
}

bool FillSettlementReport(Report &report, SettlementReportKind kind, const SettlementReportFacts &facts,
                          const GridModel &lines, const GridModel &statistics) {
  // The lines and web-page kinds share the sale-lines template and differ only in their texts.
  const QString templateName = kind == SettlementReportKind::Statistics
                                   ? QStringLiteral("Files/baobiao/JieSuanTongJi.fr3")
                                   : QStringLiteral("Files/baobiao/XiaoShouJieSuanMingXi.fr3");
  // Returns before any text or dataset is set, so a failed load leaves nothing half filled.
  if (!report.load(templateName))
    return false;
  const SettlementReportTexts texts = SettlementReportTextsFor(kind, facts);
  report.setText(QStringLiteral("Memo4"), texts.title);
  report.setText(QStringLiteral("Memo26"), texts.period);
  report.setText(QStringLiteral("Memo27"), texts.amounts);
  report.setText(QStringLiteral("Memo28"), texts.signature);
  // Both datasets are bound whatever the kind, so each template finds the one its bands name.
  report.setDataSet(QStringLiteral("frxDBDataset_XiaoShouJieSuanMingXi"),
                    ReportDataSet::fromGridModel(lines));
  report.setDataSet(QStringLiteral("frxDBDataset_JieSuanTongJi"), ReportDataSet::fromGridModel(statistics));
  report.setExportFileName(SettlementExportName(facts));
  return true;
}

QString SettlementExportName(const SettlementReportFacts &facts) {
  // The owner's name is sanitized along with the rest, so a name holding "/" or ":" cannot turn
  // the proposed name into a path.
  return withoutPathCharacters(facts.keHuName + QStringLiteral(" 销售款结算[") + periodOf(facts, " - ") +
                               QStringLiteral("]"));
}

QString SettlementWorkbookTitle(const SettlementReportFacts &facts) {
  // Left unsanitized because a title is not a file name; it uses 【】 where the export name uses [].
  return facts.keHuName + QStringLiteral(" 销售款结算【") + periodOf(facts, " - ") + QStringLiteral("】");
}
