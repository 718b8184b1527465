/*
 * Decides whether a drop-down's items fit an inline list, and names columns in letters for
 * references to a list kept elsewhere.
 */
#include "workbooks/WorkbookListRule.h"

namespace {

constexpr int kMaxInlineListBytes = 255;

} // namespace

bool FitsInCellList(const QStringList &items) {
  if (items.join(',').toUtf8().size() > kMaxInlineListBytes)
    return false;
  for (const QString &item : items)
    if (item.contains(',') || item.contains('"'))
      return false;
  return true;
}

QString ColumnLetters(int column) {
  QString letters;
  // Bijective base 26: for column 28, (28 - 1) % 26 = 1 gives 'B', then (28 - 1) / 26 = 1 gives
  // 'A', so the result is "AB".
  for (; column > 0; column = (column - 1) / 26)
    letters.prepend(QChar('A' + (column - 1) % 26));
  return letters;
}
