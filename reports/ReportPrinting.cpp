// Reports on paper: the preview through the report presenter, and printing
// on a printer. Kept apart from the report's layout and exports, which need
// no printer.
#include "reports/Report.h"

#include "reports/ReportPainter.h"
#include "reports/ReportPresenter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

// A named printer is used only when one by that name exists; otherwise the printer keeps its
// default. Full-page mode puts the origin at the paper's corner, as PaintReportPage expects.
void SetUpReportPrinter(QPrinter &printer, const QString &printerName, const QSizeF &pageSize) {
  if (!printerName.isEmpty() && !QPrinterInfo::printerInfo(printerName).isNull())
    printer.setPrinterName(printerName);
  printer.setFullPage(true);
  printer.setPageLayout(ReportPageLayout(pageSize));
}

// The printer is set up before the presenter gets it, so the preview starts on the template's
// paper.
void Report::preview(QWidget *parent, const QString &printerName) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpReportPrinter(printer, printerName, template_.page.size);
  CurrentReportPresenter().preview(*this, printer, parent);
}

// Fails at once when the system has no printer at all.
void Report::print(const QString &printerName) const {
  if (QPrinterInfo::availablePrinterNames().isEmpty())
    throw ReportExportError(QStringLiteral("没有可用的打印机"));
  QPrinter printer(QPrinter::HighResolution);
  SetUpReportPrinter(printer, printerName, template_.page.size);
  paint(printer);
}

void Report::paint(QPrinter &printer) const {
  // The report is laid out again for the paper size the printer reports, so the positions match
  // the pages it prints.
  const ReportDocument document = render(printer.pageLayout().fullRect(QPageLayout::Millimeter).size());
  QPainter painter;
  if (!painter.begin(&printer))
    throw ReportExportError(QStringLiteral("不能在打印机 %1 上打印").arg(printer.printerName()));
  PaintReportPages(painter, printer, document);
  painter.end();
}
