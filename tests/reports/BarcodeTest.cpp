// Code 128 bars: the symbol libzint encodes, and how it is laid over a box.
#include "reports/Barcode.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Bar = BarcodePattern::Bar;

// The dark runs along one pixel row, as (start, width) in pixels.
QList<Bar> darkRuns(const QImage &image, int y) {
  QList<Bar> runs;
  for (int x = 0; x < image.width(); ++x) {
    if (qGray(image.pixel(x, y)) >= 128)
      continue;
    if (!runs.isEmpty() && runs.last().start + runs.last().width == x)
      ++runs.last().width;
    else
      runs.append({x, 1});
  }
  return runs;
}

TEST(BarcodeTest, EncodesCode128WithStartAndStopPatterns) {
  const BarcodePattern pattern = EncodeBarcode("ABC");
  // Start, three symbols and the check symbol of 11 modules each, then the
  // 13-module stop.
  ASSERT_EQ(pattern.modules, 11 * 5 + 13);
  ASSERT_GE(pattern.bars.size(), 7);
  // Start B is 11010010000.
  EXPECT_EQ(pattern.bars.mid(0, 3), (QList<Bar>{{0, 2}, {3, 1}, {6, 1}}));
  // Stop is 1100011101011.
  const int stop = pattern.modules - 13;
  EXPECT_EQ(pattern.bars.mid(pattern.bars.size() - 4),
            (QList<Bar>{{stop, 2}, {stop + 5, 3}, {stop + 9, 1}, {stop + 11, 2}}));
}

TEST(BarcodeTest, NothingForTextsCode128CannotCarry) {
  for (const QString &text : {QString(), QStringLiteral("苹果01")}) {
    EXPECT_TRUE(EncodeBarcode(text).isEmpty()) << text.toStdString();
    EXPECT_TRUE(RenderBarcode(text, QSize(200, 40)).isNull());
  }
}

// Wide boxes get whole pixels per module, centred; a box narrower than the
// symbol's modules is filled edge to edge.
TEST(BarcodeTest, BarsKeepTheirRatiosInWholePixels) {
  const BarcodePattern pattern = EncodeBarcode("1234567");
  ASSERT_FALSE(pattern.isEmpty());
  struct Case {
    int width, pixelsPerModule;
  } cases[] = {{pattern.modules * 3 + 20, 3}, {pattern.modules * 2, 2}, {pattern.modules * 4 - 1, 3}};
  for (const Case &c : cases) {
    const QImage image = RenderBarcode("1234567", QSize(c.width, 30));
    const int left = (c.width - pattern.modules * c.pixelsPerModule) / 2;
    QList<Bar> expected;
    for (const Bar &bar : pattern.bars)
      expected.append({left + bar.start * c.pixelsPerModule, bar.width * c.pixelsPerModule});
    EXPECT_EQ(darkRuns(image, 0), expected) << "width " << c.width;
    EXPECT_EQ(darkRuns(image, 29), expected) << "width " << c.width;
  }

  const QImage narrow = RenderBarcode("1234567", QSize(pattern.modules / 2, 10));
  const QList<Bar> runs = darkRuns(narrow, 5);
  ASSERT_FALSE(runs.isEmpty());
  EXPECT_EQ(runs.first().start, 0);
  EXPECT_GE(runs.last().start + runs.last().width, narrow.width() - 1);
}

// A painter scaled to other units still lands on whole device pixels.
TEST(BarcodeTest, ScaledPainterSnapsToDevicePixels) {
  const BarcodePattern pattern = EncodeBarcode("A1");
  QImage image(pattern.modules * 4, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(10, 1);
  DrawBarcode(painter, QRectF(0, 0, pattern.modules * 0.4, 10), "A1");
  painter.end();
  const QList<Bar> runs = darkRuns(image, 5);
  ASSERT_EQ(runs.size(), pattern.bars.size());
  for (qsizetype i = 0; i < runs.size(); ++i)
    EXPECT_EQ(runs[i], (Bar{pattern.bars[i].start * 4, pattern.bars[i].width * 4})) << i;
}

} // namespace
