/*
 * Turns a text into the bar positions of a Code 128 symbol through libzint's vector output, then
 * paints those positions as black rectangles. EncodeBarcode is the one encoder; DrawBarcode and
 * RenderBarcode both hand its pattern to drawPattern. On an unrotated device with a positive
 * horizontal scale, drawPattern widens each module to a whole number of device pixels and moves
 * the left edge onto a pixel boundary.
 */
#include "reports/Barcode.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
#include <memory>

namespace {

struct SymbolDeleter {
  void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

BarcodePattern EncodeBarcode(const QString &data) {
  if (data.isEmpty())
    return {};
  // The deleter frees the symbol on every return path below, the failed encodes included.
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol)
    return {};
  symbol->symbology = BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  symbol->show_hrt = 0;
  symbol->whitespace_width = 0;
  symbol->border_width = 0;
  const QByteArray utf8 = data.toUtf8();
  const int rc = ZBarcode_Encode_and_Buffer_Vector(
      symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
  // Codes below ZINT_ERROR are warnings and still give a symbol. An error, a missing vector or a
  // zero width gives the empty pattern that callers read as not encodable.
  if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0)
    return {};

  // The vector output counts in its own units; without whitespace or border
  // its width spans exactly the symbol's modules.
  const double unitsPerModule = symbol->vector->width / symbol->width;
  BarcodePattern pattern;
  pattern.modules = symbol->width;
  // Example: a vector 138 units wide for 69 modules gives 2 units per module, so a rectangle at x
  // 22, 4 wide, becomes a bar starting at module 11, 2 modules wide.
  for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
    pattern.bars.append(
        {int(std::lround(r->x / unitsPerModule)), int(std::lround(r->width / unitsPerModule))});
  return pattern;
}

namespace {

void drawPattern(QPainter &painter, const QRectF &rect, const BarcodePattern &pattern) {
  if (pattern.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
    return;

  double moduleWidth = rect.width() / pattern.modules;
  double left = rect.left();
  // Snapping needs an unrotated painter; it may be scaled and moved.
  const QTransform device = painter.deviceTransform();
  const double scaleX = device.m11();
  // Example at scale 1: 300 pixels for 69 modules gives 4.35 per module, floored to 4. The bars
  // then span 276 pixels, centred by adding 12, and the left edge is floored onto a whole pixel.
  if (device.m12() == 0 && device.m21() == 0 && scaleX > 0) {
    const double wholePixels = std::floor(moduleWidth * scaleX);
    // A module under one pixel would floor to zero, so the unsnapped width is kept.
    if (wholePixels >= 1) {
      moduleWidth = wholePixels / scaleX;
      left += (rect.width() - moduleWidth * pattern.modules) / 2;
      const double deviceLeft = device.map(QPointF(left, rect.top())).x();
      left += (std::floor(deviceLeft) - deviceLeft) / scaleX;
    }
  }

  painter.save();
  // Without antialiasing the bar edges are not blended into grey. save and restore give the caller
  // its hints back.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const BarcodePattern::Bar &bar : pattern.bars)
    painter.fillRect(
        QRectF(left + bar.start * moduleWidth, rect.top(), bar.width * moduleWidth, rect.height()),
        Qt::black);
  painter.restore();
}

} // namespace

void DrawBarcode(QPainter &painter, const QRectF &rect, const QString &data) {
  drawPattern(painter, rect, EncodeBarcode(data));
}

QImage RenderBarcode(const QString &data, const QSize &size) {
  const BarcodePattern pattern = EncodeBarcode(data);
  if (size.isEmpty() || pattern.isEmpty())
    return {};
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawPattern(painter, QRectF(QPointF(0, 0), QSizeF(size)), pattern);
  return image;
}
