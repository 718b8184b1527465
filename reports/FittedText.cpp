#include "reports/FittedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

// Sizes closer than this are one to the reader.
constexpr double kSizeStepPt = 0.05;
// Rounding in the text layout, in device pixels.
constexpr double kSlack = 0.01;

QFont sized(const QFont &font, double pointSize) {
  QFont copy(font);
  copy.setPointSizeF(pointSize);
  return copy;
}

int flagsOf(bool wrapped) { return wrapped ? int(Qt::TextWordWrap) : 0; }

// Whether the text keeps inside the box in that font. One line needs the
// width only: the template gave the box its height for the font. Lines
// (wrapped, or the text's own) need both.
bool fits(const QString &text, const QFont &font, const QSizeF &box, const QPaintDevice *device,
          bool wrapped) {
  const QFontMetricsF metrics(font, device);
  const QRectF needed = metrics.boundingRect(QRectF(QPointF(0, 0), box), flagsOf(wrapped), text);
  const bool oneLine = !wrapped && !text.contains(u'\n');
  return needed.width() <= box.width() + kSlack && (oneLine || needed.height() <= box.height() + kSlack);
}

// The way the text fits in that font, if any: on one line first.
std::optional<TextFit> fitAt(const QString &text, const QFont &font, const QSizeF &box,
                             const QPaintDevice *device, TextBreaks breaks) {
  if (fits(text, font, box, device, false))
    return TextFit{font, false};
  if (breaks == TextBreaks::Allowed && fits(text, font, box, device, true))
    return TextFit{font, true};
  return std::nullopt;
}

} // namespace

TextFit FitText(const QString &text, const QFont &font, const QSizeF &box, const QPaintDevice *device,
                TextBreaks breaks) {
  if (text.isEmpty() || box.isEmpty())
    return {font, false};
  const double own = font.pointSizeF();
  if (const std::optional<TextFit> fit = fitAt(text, font, box, device, breaks))
    return *fit;
  // The largest size that fits, found by halving the sizes between the
  // smallest one and the own one (which does not fit).
  double low = std::min(own, kSmallestFittedPt);
  std::optional<TextFit> best = fitAt(text, sized(font, low), box, device, breaks);
  if (!best)
    return {sized(font, low), breaks == TextBreaks::Allowed};
  double high = own;
  while (high - low > kSizeStepPt) {
    const double middle = (low + high) / 2;
    if (const std::optional<TextFit> fit = fitAt(text, sized(font, middle), box, device, breaks)) {
      best = fit;
      low = middle;
    } else {
      high = middle;
    }
  }
  return *best;
}

void DrawFittedText(QPainter &painter, const QRectF &box, const QFont &font, Qt::Alignment align,
                    const QString &text, TextBreaks breaks) {
  const TextFit fit = FitText(text, font, box.size(), painter.device(), breaks);
  painter.setFont(fit.font);
  painter.drawText(box, int(align) | flagsOf(fit.wrapped) | Qt::TextDontClip, text);
}
