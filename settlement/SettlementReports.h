#pragma once
// The settlement window's reports: the settlement statistics
// ("JieSuanTongJi.fr3") and the sale lines ("XiaoShouJieSuanMingXi.fr3"),
// printed through the preview or exported as a web page. Each fills the
// title, the period, the amounts and the signature line, and hands the
// report both lists: the lines as "frxDBDataset_XiaoShouJieSuanMingXi", the
// statistics as "frxDBDataset_JieSuanTongJi".

#include "settlement/SettlementAmounts.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class GridModel;
class Report;

enum class SettlementReportKind {
  Statistics, // "打印结算报表"
  Lines,      // "打印结算明细"
  WebPage,    // "导出成网页", "导出到Web"
};

struct SettlementReportFacts {
  QString keHuName;
  QDate beginDate;  // the earliest sale of the period
  QDate cutOffDate; // the cut-off's date
  SettlementAmounts amounts;
  QDateTime printedAt;
};

// The texts of "Memo4", "Memo26", "Memo27" and "Memo28".
struct SettlementReportTexts {
  QString title, period, amounts, signature;
};
SettlementReportTexts SettlementReportTextsFor(SettlementReportKind kind, const SettlementReportFacts &facts);

// Loads the template into the report and fills it; the export name is the
// one the preview proposes. False when the template cannot be loaded (the
// report's errorText() says why).
bool FillSettlementReport(Report &report, SettlementReportKind kind, const SettlementReportFacts &facts,
                          const GridModel &lines, const GridModel &statistics);

// name + " 销售款结算[" + begin + " - " + cut-off + "]", with characters a
// file name cannot hold replaced: the name proposed for exported files.
QString SettlementExportName(const SettlementReportFacts &facts);
// name + " 销售款结算【" + begin + " - " + cut-off + "】": the workbook's title.
QString SettlementWorkbookTitle(const SettlementReportFacts &facts);
