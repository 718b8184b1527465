#include "reports/ReportBaoBiao.h"

#include "data/ShopSettings.h"
#include "reports/Report.h"
#include "reports/ReportPresenter.h"
#include "reports/ReportTemplate.h"

namespace {

// A template that failed to load says so: printing an empty page would hide
// the cause.
void throwLoadFailure(const Report &report) {
  if (!report.errorText().isEmpty())
    throw ReportTemplateError(report.errorText());
}

} // namespace

Report &frxReport_BaoBiao() {
  static Report report;
  return report;
}

void PrintBaoBiao(QWidget *parent) {
  Report &report = frxReport_BaoBiao();
  throwLoadFailure(report);
  report.preview(parent, CurrentSettings()->BaoBiaoPrinterName);
}

void ExportBaoBiao(const QString &fileName, bool asHtml) {
  Report &report = frxReport_BaoBiao();
  throwLoadFailure(report);
  if (asHtml) {
    report.exportHtml(fileName);
  } else {
    report.exportXlsx(fileName);
    CurrentReportPresenter().openFile(fileName);
  }
}
