// How a text fits its box: as it is, wrapped, or shrunk, measured for a
// printer's resolution.
#include "reports/FittedText.h"
#include "reports/PrintFont.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Boxes are given in millimetres and turned into dots at 1200 dpi, about 47.24 dots per mm, so a
// 39 x 6 mm cell becomes about 1842 x 283 dots.
constexpr double kDpi = 1200;
constexpr double kDotsPerMm = kDpi / 25.4;

// A 1x1 page whose resolution is set to qRound(47.244 x 1000) = 47244 dots per metre, so any font
// metrics taken against it measure at 1200 dpi, as a printer would.
QImage printerPage() {
  QImage page(1, 1, QImage::Format_RGB32);
  page.setDotsPerMeterX(qRound(kDotsPerMm * 1000));
  page.setDotsPerMeterY(qRound(kDotsPerMm * 1000));
  return page;
}

// Each case says whether the fitted size must drop below the asked size and whether the text must
// be wrapped, and every result is then measured again against the same page.
TEST(FittedText, ATextKeepsItsSizeWrapsOrShrinksAsItsBoxAllows) {
  const QString longName = QStringLiteral("手工薰衣草精油皂（大块装，礼盒包装）");
  const QFont cell = PrintFont(QStringLiteral("Noto Sans CJK SC"), 9);
  const QFont number = PrintFont(QStringLiteral("Noto Sans Mono CJK SC"), 20, true);
  const struct {
    const char *what;
    QString text;
    QFont font;
    QSizeF boxMm;
    TextBreaks breaks;
    bool shrunk, wrapped;
  } cases[] = {
      {"fits as it is", QStringLiteral("毛巾"), cell, {39, 6}, TextBreaks::Allowed, false, false},
      {"a row with room for two lines", longName, cell, {39, 12}, TextBreaks::Allowed, false, true},
      {"a row of one line", longName, cell, {39, 6}, TextBreaks::Allowed, true, false},
      {"a label line never wraps", longName, cell, {39, 12}, TextBreaks::OneLine, true, false},
      {"a 13-digit number",
       QStringLiteral("6901234567890"),
       number,
       {36, 14},
       TextBreaks::OneLine,
       true,
       false},
      {"one word, no place to break",
       QStringLiteral("WW-0080000123456789012345"),
       cell,
       {20, 12},
       TextBreaks::Allowed,
       true,
       false},
  };
  const QImage page = printerPage();
  for (const auto &c : cases) {
    // Multiplying the QSizeF scales both sides, so {39, 12} mm becomes about 1842 x 567 dots.
    const QSizeF box = c.boxMm * kDotsPerMm;
    const TextFit fit = FitText(c.text, c.font, box, &page, c.breaks);
    EXPECT_EQ(fit.font.pointSizeF() < c.font.pointSizeF(), c.shrunk) << c.what;
    EXPECT_EQ(fit.wrapped, c.wrapped) << c.what;
    // Shrinking has a floor, and the family list must come through untouched, so only the point
    // size may differ from the asked font.
    EXPECT_GE(fit.font.pointSizeF(), kSmallestFittedPt) << c.what;
    EXPECT_EQ(fit.font.families(), c.font.families()) << c.what << ": the print font, only smaller";
    // Measured with word wrap only when the fit says it wrapped; with flags 0 the text stays on
    // one line, as it would be drawn.
    const QRectF needed =
        QFontMetricsF(fit.font, &page)
            .boundingRect(QRectF(QPointF(), box), fit.wrapped ? Qt::TextWordWrap : 0, c.text);
    // The 0.01 dot of slack covers floating-point rounding between FitText's measurement and this
    // one.
    EXPECT_LE(needed.width(), box.width() + 0.01) << c.what;
    // Height is checked only for a wrapped result.
    if (fit.wrapped)
      EXPECT_LE(needed.height(), box.height() + 0.01) << c.what;
  }
}

// Four hundred ideographs in a 10 x 5 mm box fit at no size, so the result stops at the smallest
// size and is still reported as wrapped.
TEST(FittedText, WhatFitsNowhereTakesTheSmallestSize) {
  const QImage page = printerPage();
  const QFont font = PrintFont(QStringLiteral("Noto Sans CJK SC"), 9);
  const TextFit fit =
      FitText(QString(400, QChar(u'货')), font, QSizeF(10, 5) * kDotsPerMm, &page, TextBreaks::Allowed);
  EXPECT_DOUBLE_EQ(fit.font.pointSizeF(), kSmallestFittedPt);
  EXPECT_TRUE(fit.wrapped);
}

} // namespace
