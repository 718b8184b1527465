/*
 * Paints labels from a template onto any QPainter device at that device's own resolution, and
 * sends an operator's queue of labels to the printer. PrintTiaoMa reads the queue and loads the
 * template that the setting chooses. It hands both to the installed LabelOutput or, with none
 * installed, to printStraight, which sets up the label printer and calls PrintLabels. PrintLabels
 * paints each label on its own page through PaintLabel. The output is a function-local static
 * shared by SetLabelOutput and PrintTiaoMa. RenderLabel paints the same label into an image
 * instead.
 */
#include "reports/LabelPrinter.h"

#include "data/Session.h"
#include "data/ShopSettings.h"
#include "reports/Barcode.h"
#include "reports/FittedText.h"
#include "reports/PrintFont.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr double kMmPerInch = 25.4;

QFont fontOf(const LabelFont &labelFont) {
  return PrintFont(labelFont.family, labelFont.size, labelFont.bold);
}

// Draws at the device's resolution rather than through a scaled painter, so
// point sizes come out true and the barcode can snap to device pixels.
class LabelCanvas {
public:
  // Dots per millimetre come from the device's logical resolution, for example 300 dpi / 25.4 =
  // 11.81, so a 36 mm box becomes about 425 dots wide.
  explicit LabelCanvas(QPainter &painter)
      : painter_(painter), dotsPerMmX_(painter.device()->logicalDpiX() / kMmPerInch),
        dotsPerMmY_(painter.device()->logicalDpiY() / kMmPerInch) {}

  QRectF toDevice(const QRectF &mm) const {
    return QRectF(mm.x() * dotsPerMmX_, mm.y() * dotsPerMmY_, mm.width() * dotsPerMmX_,
                  mm.height() * dotsPerMmY_);
  }

  // An empty text or a zero-sized box draws nothing, so a template can drop a line by giving it no
  // size.
  void text(const LabelItem &item, const QString &text, Qt::Alignment horizontal) {
    if (text.isEmpty() || item.box.isEmpty())
      return;
    // The label lines are fixed-width texts and the number one word: never
    // wrapped, and shrunk to their box when too long for it, so nothing is
    // cut at the label's edge.
    DrawFittedText(painter_, toDevice(item.box), fontOf(item.font), horizontal | Qt::AlignVCenter, text,
                   TextBreaks::OneLine);
  }

  void barcode(const LabelItem &item, const QString &code) {
    if (!item.box.isEmpty())
      DrawBarcode(painter_, toDevice(item.box), code);
  }

private:
  QPainter &painter_;
  double dotsPerMmX_;
  double dotsPerMmY_;
};

LabelOutput &installedLabelOutput() {
  // Constructed on first use and empty until SetLabelOutput fills it; PrintTiaoMa takes the plain
  // printer path while it is empty.
  static LabelOutput output;
  return output;
}

bool printStraight(const LabelTemplate &labelTemplate, const QList<LabelRow> &labels) {
  // HighResolution paints at the printer's own resolution, which LabelCanvas reads as its dots per
  // millimetre.
  QPrinter printer(QPrinter::HighResolution);
  SetUpLabelPrinter(printer, labelTemplate);
  return PrintLabels(printer, labelTemplate, labels);
}

} // namespace

void PaintLabel(QPainter &painter, const LabelTemplate &labelTemplate, const LabelRow &label) {
  // save and restore keep the pen set here from leaking into the caller's painter.
  painter.save();
  painter.setPen(Qt::black);
  LabelCanvas canvas(painter);
  canvas.text(labelTemplate.top, label.top, Qt::AlignLeft);
  canvas.text(labelTemplate.bottom, label.bottom, Qt::AlignLeft);
  // A number that bars cannot carry (Chinese, say) is printed as text, so
  // the label still names its goods.
  if (labelTemplate.codeStyle == LabelTemplate::CodeStyle::Barcode && !EncodeBarcode(label.code).isEmpty())
    canvas.barcode(labelTemplate.code, label.code);
  else
    canvas.text(labelTemplate.code, label.code, Qt::AlignHCenter);
  painter.restore();
}

QImage RenderLabel(const LabelTemplate &labelTemplate, const LabelRow &label, double dpi) {
  // Millimetres to pixels, rounded: a 40 x 30 mm label at 203 dpi gives 319.7 x 239.8, that is 320
  // x 240 pixels.
  const QSize size(qRound(labelTemplate.size.width() * dpi / kMmPerInch),
                   qRound(labelTemplate.size.height() * dpi / kMmPerInch));
  if (size.isEmpty())
    return {};
  QImage image(size, QImage::Format_RGB32);
  // The image's dots per metre set its logical dpi, which LabelCanvas reads, so fonts and boxes
  // come out at the asked dpi. Example: 203 dpi gives 7992 dots per metre.
  const int dotsPerMeter = qRound(dpi / kMmPerInch * 1000);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // A new QImage holds undefined pixels, so it is filled white before anything is painted.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  PaintLabel(painter, labelTemplate, label);
  return image;
}

void SetLabelPage(QPrinter &printer, const LabelTemplate &labelTemplate) {
  // Full page with zero margins puts the painter's origin at the label's corner, where PaintLabel
  // expects it.
  printer.setFullPage(true);
  printer.setPageOrientation(QPageLayout::Portrait);
  // ExactMatch keeps the label's own size instead of letting it snap to a nearby standard paper
  // size.
  printer.setPageSize(QPageSize(labelTemplate.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PrintLabels(QPrinter &printer, const LabelTemplate &labelTemplate, const QList<LabelRow> &labels) {
  // An empty list starts no job and counts as not printed.
  if (labels.isEmpty())
    return false;
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  for (qsizetype i = 0; i < labels.size(); ++i) {
    // A page break comes only before the second and later labels, so n labels give n pages. A
    // failed break ends the painter and reports failure.
    if (i > 0 && !printer.newPage()) {
      painter.end();
      return false;
    }
    PaintLabel(painter, labelTemplate, labels[i]);
  }
  // The job counts as printed only when ending the painter succeeds and the printer shows no
  // error.
  return painter.end() && printer.printerState() != QPrinter::Error;
}

void SetLabelOutput(LabelOutput output) { installedLabelOutput() = std::move(output); }

void SetUpLabelPrinter(QPrinter &printer, const LabelTemplate &labelTemplate) {
  // A name that matches no installed printer gives a null info, and the default printer is used
  // instead.
  const QPrinterInfo named = QPrinterInfo::printerInfo(CurrentSettings()->TiaoMaPrinterName);
  printer.setPrinterName(named.isNull() ? QPrinterInfo::defaultPrinter().printerName() : named.printerName());
  SetLabelPage(printer, labelTemplate);
}

bool PrintTiaoMa(Db &db, bool keep) {
  const QString userId = CurrentSession().userId;
  const TiaoMaQueueRows queue = ReadTiaoMaQueue(db, userId);
  // An empty queue prints nothing and clears nothing.
  if (queue.labels.isEmpty())
    return false;
  const LabelTemplate labelTemplate = LoadLabelTemplate(UsesNumberLabels());
  const LabelOutput &output = installedLabelOutput();
  const bool printed =
      output ? output(labelTemplate, queue.labels) : printStraight(labelTemplate, queue.labels);
  // Clearing happens only after a print that succeeded and only without keep. It is given this
  // operator's id and the lastId of the queue read above.
  if (printed && !keep)
    ClearTiaoMaQueue(db, userId, queue.lastId);
  return printed;
}
