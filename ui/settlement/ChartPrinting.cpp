/*
 * PrintChart sets up a high-resolution printer on the report printer with a 297 by 210 page. It
 * then hands that printer and a painting routine to the installed preview, or to Qt's print
 * preview when none is installed. The painting routine is PaintChart, which scales the view into
 * the sheet less a border. During that render, PrintFonts puts the chart's texts in the print
 * font. SetChartPreview replaces the function-local preview and returns the old one.
 */
#include "ui/settlement/ChartPrinting.h"

#include "data/ShopSettings.h"
#include "reports/PrintFont.h"
#include "reports/Report.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/PieLegend.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <vector>

namespace {

// A function-local static, built on first use and empty at first, which PrintChart reads as "use
// Qt's preview".
ChartPreview &installedPreview() {
  static ChartPreview preview;
  return preview;
}

// Every repaint of the dialog calls paint on the printer it hands over. exec blocks until the
// dialog closes, so the captured reference to paint stays valid throughout.
void qtPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *parent) {
  QPrintPreviewDialog dialog(&printer, parent);
  KeepAboveOpener(dialog);
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&paint](QPrinter *target) { paint(*target); });
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

// While the chart paints onto paper, every text of it (title, legend, axes,
// the labels of slices and bars) is drawn in the print font, so the PDF
// records the characters the page shows; the screen's fonts come back after.
class PrintFonts {
public:
  explicit PrintFonts(QChart &chart) {
    swap(chart.titleFont(), [&chart](const QFont &f) { chart.setTitleFont(f); });
    QLegend *legend = chart.legend();
    swap(legend->font(), [legend](const QFont &f) { legend->setFont(f); });
    // The pie legend is styled only when PieLegendOf finds one for this chart.
    if (PieLegend *pieLegend = PieLegendOf(chart))
      swap(pieLegend->font(), [pieLegend](const QFont &f) { pieLegend->setFont(f); });
    for (QAbstractAxis *axis : chart.axes()) {
      swap(axis->labelsFont(), [axis](const QFont &f) { axis->setLabelsFont(f); });
      swap(axis->titleFont(), [axis](const QFont &f) { axis->setTitleFont(f); });
    }
    for (QAbstractSeries *series : chart.series()) {
      // Each series is tested against both kinds; labels of any other series kind keep their
      // screen font.
      if (auto *pie = qobject_cast<QPieSeries *>(series))
        for (QPieSlice *slice : pie->slices())
          swap(slice->labelFont(), [slice](const QFont &f) { slice->setLabelFont(f); });
      if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
        for (QBarSet *set : bars->barSets())
          swap(set->labelFont(), [set](const QFont &f) { set->setLabelFont(f); });
    }
  }
  // Undoes the swaps last first, the reverse of the constructor's order.
  ~PrintFonts() {
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it)
      (*it)();
  }
  // A copy would run every restore a second time.
  PrintFonts(const PrintFonts &) = delete;
  PrintFonts &operator=(const PrintFonts &) = delete;

private:
  // Applies the print-font counterpart of screen now and queues a closure holding copies of the
  // screen font and the setter, so the closure outlives the arguments.
  void swap(const QFont &screen, const std::function<void(const QFont &)> &set) {
    set(PrintFontLike(screen));
    restore_.push_back([screen, set] { set(screen); });
  }

  std::vector<std::function<void()>> restore_;
};

} // namespace

bool PaintChart(QChartView &view, QPrinter &printer) {
  QPainter painter;
  // Nothing is drawn and the caller gets false when the printer won't start.
  if (!painter.begin(&printer))
    return false;
  // The whole sheet, less a border a printer can always reach.
  const QRect sheet = painter.viewport();
  // A border of one twentieth of the sheet width on every side: a 4960 by 3508 viewport gives 248,
  // leaving a page of 4464 by 3012.
  const int border = sheet.width() / 20;
  const QRect page = sheet.adjusted(border, border, -border, -border);
  QSize size = view.size();
  // Fits the widget's size into the page with its proportions kept: an 800 by 600 view into 4464
  // by 3012 scales by the smaller ratio to 4016 by 3012.
  size.scale(page.size(), Qt::KeepAspectRatio);
  // Centred across but kept at the page top: with 4016 of 4464 used, x is 248 + 224 = 472.
  const QRect target(page.x() + (page.width() - size.width()) / 2, page.y(), size.width(), size.height());
  // Built just before render. Its destructor runs at the end of the function, after painter.end(),
  // so the screen fonts come back once the page is finished.
  const PrintFonts fonts(*view.chart());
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
  SetUpReportPrinter(printer, CurrentSettings()->BaoBiaoPrinterName, QSizeF(297, 210));
  const ChartPreview &preview = installedPreview();
  // Captures the view by reference, which holds because the preview runs while PrintChart's call
  // is still on the stack.
  auto paint = [&view](QPrinter &target) { PaintChart(view, target); };
  if (preview)
    preview(printer, paint, parent);
  else
    qtPreview(printer, paint, parent);
}
