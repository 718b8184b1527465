#pragma once
// A receipt drawn under the shop's logo, for printers that print graphics.

#include <QStringList>

class QImage;
class QPainter;

// The text rows of the lines: a line that holds line breaks (a footer of
// several lines) takes one row per part; the others one row each.
QStringList XiaoPiaoPicRows(const QStringList &lines);

// Draws the logo unscaled with its top-left corner at (logoOffset, 0), then
// the rows at x = 0, the first with its top at the logo's height and each
// next one a font row lower, in the print font of the painter's font's size.
void DrawXiaoPiaoPic(QPainter &painter, const QImage &logo, int logoOffset, const QStringList &lines);
