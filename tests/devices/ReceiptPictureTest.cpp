// The receipt drawn under the logo, rendered into an image.
#include "devices/ReceiptPicture.h"

#include "tests/support/OutsideReaders.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The bands of pixel rows that hold dark ink between columns [left, right).
QList<QPair<int, int>> inkBands(const QImage &page, int left, int right) {
  QList<QPair<int, int>> bands;
  bool inBand = false;
  for (int y = 0; y < page.height(); ++y) {
    bool ink = false;
    for (int x = left; x < right && !ink; ++x)
      ink = qGray(page.pixel(x, y)) < 128;
    if (ink && !inBand)
      bands.append({y, y});
    if (ink)
      bands.last().second = y;
    inBand = ink;
  }
  return bands;
}

TEST(ReceiptPicture, LinesWithBreaksTakeOneRowPerPart) {
  const QStringList lines{"AB", "X\r\nY\r\nZ", "", "tail\r\n", "a\nb"};
  EXPECT_EQ(XiaoPiaoPicRows(lines), (QStringList{"AB", "X", "Y", "Z", "", "tail", "a", "b"}));
}

TEST(ReceiptPicture, LogoUnscaledAtItsOffsetAndRowsBelowIt) {
  QImage logo(40, 30, QImage::Format_RGB32);
  logo.fill(Qt::red);
  QImage page(300, 400, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  QFont font = painter.font();
  font.setPixelSize(20);
  painter.setFont(font);
  const int rowHeight = painter.fontMetrics().height();
  DrawXiaoPiaoPic(painter, logo, 50, {"ABC", QStringLiteral("三行\r\n的\r\n页脚")});
  painter.end();

  EXPECT_EQ(page.pixelColor(50, 0), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(89, 29), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(90, 29), QColor(Qt::white)) << "drawn unscaled";
  EXPECT_EQ(page.pixelColor(50, 30), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(49, 0), QColor(Qt::white));

  // Text only under the logo, one band per row: the footer's three lines
  // take three rows.
  const auto bands = inkBands(page, 0, 48);
  ASSERT_EQ(bands.size(), 4);
  EXPECT_GE(bands.first().first, 30);
  EXPECT_LT(bands.last().second, 30 + 4 * rowHeight);
  EXPECT_GE(bands.last().first, 30 + 3 * rowHeight);
}

} // namespace

TEST(ReceiptPicture, APdfOfTheReceiptReadsBackAsPrinted) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("receipt.pdf");
  QImage logo(40, 30, QImage::Format_RGB32);
  logo.fill(Qt::red);
  {
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    // Characters whose glyphs the Chinese font shares with radicals.
    DrawXiaoPiaoPic(painter, logo, 0, {QStringLiteral("格主：金小月"), QStringLiteral("格子 A01 至 A02")});
  }
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("格主：金小月"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("格子 A01 至 A02"))) << text.toStdString();
}
