/*
 * Converts between cell-range references and CellRange values, and cuts one range out of a list of
 * them. A reference is one corner, "B3", or two, "A1:C5", normalized so that first is never after
 * last. A list is such references separated by spaces.
 */
#include "workbooks/CellRanges.h"

#include "workbooks/WorkbookListRule.h"
#include "workbooks/XlsxReader.h"

#include <algorithm>

namespace {

QString cellText(int row, int column) { return ColumnLetters(column) + QString::number(row); }

std::optional<CellRange> parseRange(QStringView reference) {
  const qsizetype colon = reference.indexOf(u':');
  CellRange range;
  if (!ParseCellReference(reference.first(colon < 0 ? reference.size() : colon), &range.firstRow,
                          &range.firstColumn))
    return std::nullopt;
  range.lastRow = range.firstRow;
  range.lastColumn = range.firstColumn;
  if (colon >= 0 && !ParseCellReference(reference.sliced(colon + 1), &range.lastRow, &range.lastColumn))
    return std::nullopt;
  // Either corner may come first.
  if (range.firstRow > range.lastRow)
    std::swap(range.firstRow, range.lastRow);
  if (range.firstColumn > range.lastColumn)
    std::swap(range.firstColumn, range.lastColumn);
  return range;
}

} // namespace

QString CellRangeText(const CellRange &range) {
  const QString first = cellText(range.firstRow, range.firstColumn);
  if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
    return first;
  return first + ':' + cellText(range.lastRow, range.lastColumn);
}

std::optional<QList<CellRange>> ParseCellRanges(QStringView references) {
  QList<CellRange> ranges;
  for (const QStringView part : references.split(u' ', Qt::SkipEmptyParts)) {
    const std::optional<CellRange> range = parseRange(part);
    // One bad reference rejects the whole list, while a text with no references gives an empty
    // list.
    if (!range)
      return std::nullopt;
    ranges.append(*range);
  }
  return ranges;
}

QString CellRangesText(const QList<CellRange> &ranges) {
  QStringList texts;
  for (const CellRange &range : ranges)
    texts << CellRangeText(range);
  return texts.join(' ');
}

QList<CellRange> CellRangesWithout(const QList<CellRange> &ranges, const CellRange &cut) {
  QList<CellRange> rest;
  for (const CellRange &r : ranges) {
    const int top = std::max(r.firstRow, cut.firstRow);
    const int bottom = std::min(r.lastRow, cut.lastRow);
    const int left = std::max(r.firstColumn, cut.firstColumn);
    const int right = std::min(r.lastColumn, cut.lastColumn);
    // A range that does not touch cut is kept whole. One that does is split into at most four
    // pieces that do not overlap: the full-width rows above and below the overlap, and the parts
    // left and right of it within its rows. A1:C3 without B2 leaves A1:C1, A2, C2 and A3:C3.
    if (top > bottom || left > right) {
      rest.append(r);
      continue;
    }
    if (r.firstRow < top)
      rest.append({r.firstRow, r.firstColumn, top - 1, r.lastColumn});
    if (r.firstColumn < left)
      rest.append({top, r.firstColumn, bottom, left - 1});
    if (right < r.lastColumn)
      rest.append({top, right + 1, bottom, r.lastColumn});
    if (bottom < r.lastRow)
      rest.append({bottom + 1, r.firstColumn, r.lastRow, r.lastColumn});
  }
  return rest;
}
