/*
 * Paints a laid-out document onto any paint device, turning millimetres into device pixels from
 * the device's logical resolution. PaintReportPage draws one page's items in document order: a
 * line as one stroke, and a text or barcode together with its frame. PaintReportPages walks the
 * pages and calls newPage between them. ReportPageLayout turns a paper size into a layout without
 * margins whose orientation follows the paper's shape.
 */
#include "reports/ReportPainter.h"

#include "reports/Barcode.h"
#include "reports/FittedText.h"
#include "reports/PrintFont.h"
#include "reports/ReportTemplate.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kTextPadding = 0.5; // millimetres between a frame and its text

class PageScale {
public:
  // The scale is set per axis. At 600 dpi, one millimetre is 600 / 25.4, about 23.6 pixels.
  explicit PageScale(const QPaintDevice &device)
      : x_(device.logicalDpiX() / kMillimetresPerInch), y_(device.logicalDpiY() / kMillimetresPerInch) {}

  QRectF rect(const QRectF &mm) const {
    return QRectF(mm.left() * x_, mm.top() * y_, mm.width() * x_, mm.height() * y_);
  }
  QPointF point(const QPointF &mm) const { return QPointF(mm.x() * x_, mm.y() * y_); }
  // At least one device pixel, so thin lines never vanish.
  double pen(double mm) const { return std::max(1.0, mm * x_); }
  // Uses the horizontal scale only, for padding along x.
  double x(double mm) const { return mm * x_; }

private:
  double x_;
  double y_;
};

void paintFrame(QPainter &painter, const PageScale &scale, const ReportItem &item) {
  if (!item.frame)
    return;
  // Each set side is drawn along the item's own rect, so a frame follows the box, not the text.
  painter.setPen(QPen(Qt::black, scale.pen(item.lineWidth)));
  const QRectF r = scale.rect(item.rect);
  if (item.frame & FrameLeft)
    painter.drawLine(r.topLeft(), r.bottomLeft());
  if (item.frame & FrameTop)
    painter.drawLine(r.topLeft(), r.topRight());
  if (item.frame & FrameRight)
    painter.drawLine(r.topRight(), r.bottomRight());
  if (item.frame & FrameBottom)
    painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintText(QPainter &painter, const PageScale &scale, const ReportDocument &document,
               const ReportItem &item) {
  // The frame is drawn before the empty-text check, so empty framed cells still show their
  // borders.
  paintFrame(painter, scale, item);
  if (item.text.isEmpty())
    return;
  const QFont font = PrintFont(document.fontFamily, item.fontSize, item.bold, item.italic);
  painter.setPen(Qt::black);

  const QRectF box = scale.rect(item.rect);
  // Padding is only horizontal, so the text keeps the full height of the box.
  const QRectF inner = box.adjusted(scale.x(kTextPadding), 0, -scale.x(kTextPadding), 0);
  // The clip keeps text inside its box. save and restore drop the clip again before the next item.
  painter.save();
  painter.setClipRect(box);
  // A cell too long for its box wraps or shrinks: the page shows all that
  // the web page and the workbook show.
  DrawFittedText(painter, inner, font, item.align, item.text, TextBreaks::Allowed);
  painter.restore();
}

} // namespace

QPageLayout ReportPageLayout(const QSizeF &pageSize) {
  // A width above the height means landscape. QPageSize gets the portrait form and the orientation
  // is set separately, so 297 by 210 becomes A4 landscape.
  const bool landscape = pageSize.width() > pageSize.height();
  const QSizeF portrait = landscape ? pageSize.transposed() : pageSize;
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                     QPageLayout::Millimeter);
}

void PaintReportPage(QPainter &painter, const ReportDocument &document, int page) {
  // A page number outside the document paints nothing.
  if (page < 0 || page >= document.pages.size())
    return;
  const PageScale scale(*painter.device());
  // save and restore keep the render hints from reaching the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const ReportItem &item : document.pages[page].items) {
    switch (item.kind) {
    case ReportItem::Kind::Text:
      paintText(painter, scale, document, item);
      break;
    case ReportItem::Kind::Line:
      painter.setPen(QPen(Qt::black, scale.pen(item.lineWidth)));
      // A line runs along its rect's diagonal. A horizontal line has zero height, so it is drawn
      // as a straight stroke.
      painter.drawLine(scale.point(item.rect.topLeft()), scale.point(item.rect.bottomRight()));
      break;
    case ReportItem::Kind::Barcode:
      paintFrame(painter, scale, item);
      DrawBarcode(painter, scale.rect(item.rect), item.text);
      break;
    }
  }
  painter.restore();
}

void PaintReportPages(QPainter &painter, QPagedPaintDevice &device, const ReportDocument &document) {
  for (int page = 0; page < document.pages.size(); ++page) {
    // Beginning the painter already gives the first page, so newPage comes only before later
    // pages.
    if (page > 0)
      device.newPage();
    PaintReportPage(painter, document, page);
  }
}
