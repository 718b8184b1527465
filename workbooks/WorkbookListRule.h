#pragma once
// Where a drop-down list of a workbook keeps its items, and how a column is
// named in a reference: shared by the writer of new workbooks and the one
// that changes a workbook in place, so both put a list in the same place.

#include <QString>
#include <QStringList>

// Whether the items can sit in the list itself ("\"上货,撤货\""): Excel keeps
// at most 255 characters there (counted in bytes, a Chinese list stays safely
// inside), and an item may hold no comma or quote. A longer list is kept on
// the hidden sheet "下拉列表", which the list then points at.
bool FitsInCellList(const QStringList &items);

// "A", "B", ... "Z", "AA": the letters of a column from 1.
QString ColumnLetters(int column);
