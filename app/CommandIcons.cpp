/*
 * Draws the command pictures at run time. CommandTile paints one square image: a rounded tile
 * shaded from top to bottom with a bold white glyph centred on it. CommandIcon gathers tiles at
 * 16, 24, 32 and 48 pixels into one QIcon, so Qt can pick the nearest size.
 */
#include "app/CommandIcons.h"

#include "ui/common/Form_DialogTemplate.h"

#include <QPainter>
#include <QPixmap>

QImage CommandTile(const QString &glyph, const QColor &colour, int size) {
  QImage tileImage(size, size, QImage::Format_ARGB32_Premultiplied);
  tileImage.fill(Qt::transparent);
  QPainter painter(&tileImage);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The half-pixel inset puts the outline on pixel centres so its edges stay sharp. For size 32
  // the tile runs from 0.5 to 31.5.
  const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  fill.setColorAt(0, colour.lighter(125));
  fill.setColorAt(1, colour.darker(115));
  // The outline grows with the tile: 1 pixel up to size 48, and 2 pixels at size 96.
  painter.setPen(QPen(colour.darker(150), std::max(1.0, size / 48.0)));
  painter.setBrush(fill);
  painter.drawRoundedRect(tile, size / 5.0, size / 5.0);

  QFont font = FormFont();
  font.setBold(true);
  // The glyph is 62% of the tile's height, which is 20 pixels at size 32.
  font.setPixelSize(qRound(size * 0.62));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(tile, Qt::AlignCenter, glyph);
  painter.end();
  return tileImage;
}

QIcon CommandIcon(const QString &glyph, const QColor &colour) {
  QIcon icon;
  for (const int size : {16, 24, 32, 48})
    icon.addPixmap(QPixmap::fromImage(CommandTile(glyph, colour, size)));
  return icon;
}
