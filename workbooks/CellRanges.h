#pragma once
// Rectangles of cells as a worksheet names them in a list of references
// ("A2:A1048576 C4"), the way its data validations and merges are kept.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Rows and columns from 1, the last ones included.
struct CellRange {
  int firstRow = 0;
  int firstColumn = 0;
  int lastRow = 0;
  int lastColumn = 0;

  bool operator==(const CellRange &) const = default;
};

// "B3" or "A2:C9"; a single cell has no colon.
QString CellRangeText(const CellRange &range);

// The ranges of a list separated by blanks; nothing when any of its parts
// is not a cell or a range of cells.
std::optional<QList<CellRange>> ParseCellRanges(QStringView references);
// The ranges written back as such a list.
QString CellRangesText(const QList<CellRange> &ranges);

// The cells of the ranges that lie outside the cut, as ranges: a range the
// cut misses stays as it is, one it covers goes, one it overlaps leaves the
// rows above and below it and the columns beside it.
QList<CellRange> CellRangesWithout(const QList<CellRange> &ranges, const CellRange &cut);
