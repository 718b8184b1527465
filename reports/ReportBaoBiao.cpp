#include "reports/ReportBaoBiao.h"

#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "reports/Report.h"
#include "reports/ReportPresenter.h"

namespace {

// A template that failed to load says so: printing an empty page would hide
// the cause.
bool reportLoadFailure(const Report &report) {
  if (report.errorText().isEmpty())
    return false;
  ShowTiShiIcon(report.errorText(), TiShi_IconError);
  return true;
}

} // namespace

Report &frxReport_BaoBiao() {
  static Report report;
  return report;
}

void PrintBaoBiao(QWidget *parent) {
  Report &report = frxReport_BaoBiao();
  if (reportLoadFailure(report))
    return;
  report.preview(parent, CurrentSettings()->BaoBiaoPrinterName);
}

bool ExportBaoBiao(const QString &fileName, bool asHtml) {
  Report &report = frxReport_BaoBiao();
  if (reportLoadFailure(report))
    return false;
  try {
    if (asHtml) {
      report.exportHtml(fileName);
    } else {
      report.exportXlsx(fileName);
      CurrentReportPresenter().openFile(fileName);
    }
  } catch (const ReportExportError &e) {
    ShowTiShiIcon(e.text(), TiShi_IconError);
    return false;
  }
  return true;
}
