#include "devices/ReceiptPicture.h"

#include "reports/PrintFont.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

QStringList XiaoPiaoPicRows(const QStringList &lines) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList rows;
  for (const QString &line : lines) {
    QStringList parts = line.split(lineBreak);
    // A break at the very end closes the last part; it opens no new row.
    if (parts.size() > 1 && parts.constLast().isEmpty())
      parts.removeLast();
    rows << parts;
  }
  return rows;
}

void DrawXiaoPiaoPic(QPainter &painter, const QImage &logo, int logoOffset, const QStringList &lines) {
  painter.drawImage(QPoint(logoOffset, 0), logo);
  // The print font: a receipt printed to a PDF reads back as printed.
  painter.setFont(PrintFontLike(painter.font()));
  const QFontMetrics metrics = painter.fontMetrics();
  int top = logo.height();
  for (const QString &row : XiaoPiaoPicRows(lines)) {
    painter.drawText(QPoint(0, top + metrics.ascent()), row);
    top += metrics.height();
  }
}
