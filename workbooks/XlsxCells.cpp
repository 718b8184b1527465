/*
 * Holds a sheet's cells as sorted 16-byte records and its texts as offsets into one string.
 * SortCells puts cells read in any order into row-then-column order. find and row search that
 * order by binary search, and value turns a record into a QVariant using the shared texts and the
 * workbook's date system.
 */
#include "workbooks/XlsxCells.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// The row sits in the bits above a 16-bit column, so comparing keys orders cells by row, then
// column: row 3, column 2 gives 3 << 16 | 2 = 196610.
quint64 keyOf(int row, int column) { return (quint64(quint32(row)) << 16) | quint16(column); }
quint64 keyOf(const XlsxCell &cell) { return keyOf(int(cell.row), cell.column); }

QDateTime serialToDateTime(double serial, bool date1904) {
  // Serial 1.5 in the 1900 system is one day after the base, plus round(0.5 × 86400) = 43200
  // seconds, which is 12:00 on that day.
  const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  const double days = std::floor(serial);
  const qint64 seconds = std::llround((serial - days) * 86400.0);
  return QDateTime(base.addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

// A time of day has no date: the serial's whole days are left out.
QTime serialToTime(double serial) {
  // The modulo turns a fraction that rounds up to a whole day, 86400 seconds, into midnight.
  const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0) % 86400;
  return QTime(0, 0).addSecs(int(seconds));
}

} // namespace

QString XlsxTexts::at(int index) const {
  const qsizetype start = starts_.at(index);
  // A text runs up to the next text's start; the last text runs to the end of the string.
  const qsizetype end = index + 1 < starts_.size() ? qsizetype(starts_.at(index + 1)) : chars_.size();
  return chars_.mid(start, end - start);
}

int XlsxTexts::add(QStringView text) {
  // The offset is recorded before the text is appended, so it marks where the new text starts.
  starts_.append(quint32(chars_.size()));
  chars_.append(text);
  return int(starts_.size()) - 1;
}

const XlsxCell *XlsxSheetCells::find(int row, int column) const {
  const quint64 key = keyOf(row, column);
  // lower_bound needs the cells in key order, which SortCells gives them. A miss lands on the next
  // position or the end, and the key check turns that into null.
  const auto it = std::lower_bound(cells.cbegin(), cells.cend(), key,
                                   [](const XlsxCell &cell, quint64 k) { return keyOf(cell) < k; });
  return it != cells.cend() && keyOf(*it) == key ? &*it : nullptr;
}

std::pair<const XlsxCell *, const XlsxCell *> XlsxSheetCells::row(int row) const {
  const auto byRow = [](const XlsxCell &cell, quint32 r) { return cell.row < r; };
  const auto first = std::lower_bound(cells.cbegin(), cells.cend(), quint32(row), byRow);
  // Searching on from first for row + 1 finds the end of the row; a row without cells gives first
  // == last.
  const auto last = std::lower_bound(first, cells.cend(), quint32(row) + 1, byRow);
  return {cells.constData() + (first - cells.cbegin()), cells.constData() + (last - cells.cbegin())};
}

QVariant XlsxSheetCells::value(const XlsxCell &cell) const {
  switch (XlsxCellKind(cell.kind)) {
  case XlsxCellKind::Number:
    return cell.number;
  case XlsxCellKind::Date:
    return serialToDateTime(cell.number, date1904);
  case XlsxCellKind::Time:
    return serialToTime(cell.number);
  case XlsxCellKind::Bool:
    // A bool is stored as a number, and any nonzero value counts as true.
    return cell.number != 0;
  case XlsxCellKind::Text:
    return texts->at(int(cell.text));
  case XlsxCellKind::IsoDate:
    return QDateTime::fromString(texts->at(int(cell.text)), Qt::ISODate);
  case XlsxCellKind::Blank:
  case XlsxCellKind::Unreadable:
    break;
  }
  return QVariant();
}

void SortCells(QList<XlsxCell> &cells) {
  const auto byPosition = [](const XlsxCell &a, const XlsxCell &b) { return keyOf(a) < keyOf(b); };
  bool inOrder = true; // as every program writes them
  // Only strictly rising keys count as sorted, so a repeated position also forces the sort.
  for (qsizetype i = 1; i < cells.size() && inOrder; ++i)
    inOrder = byPosition(cells[i - 1], cells[i]);
  if (inOrder)
    return;
  // stable_sort keeps cells of one position in reading order, so the last cell of each run is the
  // one read last, and the loop keeps only that one.
  std::stable_sort(cells.begin(), cells.end(), byPosition);
  qsizetype kept = 0;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i + 1 < cells.size() && keyOf(cells[i]) == keyOf(cells[i + 1]))
      continue; // a later cell takes the position
    cells[kept++] = cells[i];
  }
  cells.resize(kept);
}
