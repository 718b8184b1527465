/*
 * Prints a chart view on the report printer, sized 297 × 210, through a preview: the one installed
 * with SetChartPreview, or Qt's preview dialog when none is installed. The installed preview lives
 * in a function-local static, and SetChartPreview returns the preview it replaced so the caller
 * can restore it.
 */
#include "settlement/ChartPrinting.h"

#include "data/GlobalVar.h"
#include "exchange/Report.h"

#include <QChartView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

ChartPreview &installedPreview() {
  static ChartPreview preview;
  return preview;
}

void qtPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *parent) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&paint](QPrinter *target) { paint(*target); });
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

} // namespace

bool PaintChart(QChartView &view, QPrinter &printer) {
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  // The whole sheet, less a border a printer can always reach.
  const QRect sheet = painter.viewport();
  const int border = sheet.width() / 20;
  const QRect page = sheet.adjusted(border, border, -border, -border);
  QSize size = view.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  // The view is centred across the page and aligned to its top. A 4000 × 2200 sheet leaves a 200
  // border and a 3600 × 1800 page; a 1600 × 1000 view scales to 2880 × 1800 and starts 360 in from
  // the page's left edge.
  const QRect target(page.x() + (page.width() - size.width()) / 2, page.y(), size.width(), size.height());
  view.render(&painter, target);
  painter.end();
  return true;
}

ChartPreview SetChartPreview(ChartPreview preview) {
  ChartPreview previous = installedPreview();
  installedPreview() = std::move(preview);
  return previous;
}

void PrintChart(QChartView &view, QWidget *parent) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpReportPrinter(printer, BaoBiaoPrinterName, QSizeF(297, 210));
  const ChartPreview &preview = installedPreview();
  auto paint = [&view](QPrinter &target) { PaintChart(view, target); };
  if (preview)
    preview(printer, paint, parent);
  else
    qtPreview(printer, paint, parent);
}
