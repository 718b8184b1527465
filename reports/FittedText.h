#pragma once
// Texts painted whole inside their boxes, on labels and report pages alike.
// What is printed is what is stored: a text too long for its box is never
// cut or ended in "…". A report cell wraps when its box has the height for
// the lines; anything else shrinks to the largest size at which it fits.
//
//   DrawFittedText(painter, box, font, Qt::AlignLeft | Qt::AlignVCenter, name, TextBreaks::Allowed);

#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;

// Whether a text may break into lines: a report cell may, a label's line
// and a goods number must stay on one.
enum class TextBreaks { Allowed, OneLine };

struct TextFit {
  QFont font;           // at the size the text is painted in
  bool wrapped = false; // broken at its word or character boundaries
};

// How the text fits a box of that size (in the device's pixels), measured
// for the device it is painted on. Its own font when it fits as it is;
// otherwise the wrapped text at its own size when the lines fit, else the
// largest smaller size at which the text fits, wrapped or not, never below
// kSmallestFittedPt (where it is left to its box).
TextFit FitText(const QString &text, const QFont &font, const QSizeF &box, const QPaintDevice *device,
                TextBreaks breaks);

// The size below which no print is legible: a text still too long for its
// box at this size is painted at it, overflowing the box.
inline constexpr double kSmallestFittedPt = 3;

// Paints the text in the box, aligned as asked, in the font FitText chooses
// for the painter's device. The painter's own clip, if any, stays the only
// one.
void DrawFittedText(QPainter &painter, const QRectF &box, const QFont &font, Qt::Alignment align,
                    const QString &text, TextBreaks breaks);
