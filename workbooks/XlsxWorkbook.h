#pragma once
// A workbook held in memory, to be filled or changed and written as a whole:
// the exports, the template workbooks the build ships, and a data set
// exported onto one sheet of an existing workbook. What the program writes
// into a user's workbook where it lies (an import's marks, the lists of a
// copied template, an owner's goods rows) goes through XlsxPatch.h instead,
// which keeps everything else of the file.
//
// Reading takes every sheet with its values, cell looks, column widths and
// formats, row heights, drop-down lists, hidden sheets and the active
// sheet; writing puts all of it into a new file beside the old one and
// renames it over it, so the user's other sheets stay and a failed write
// leaves the old file as it was. Formulas keep their last result as a
// value; pictures, charts, comments and merged cells are not carried over.
//
//   XlsxWorkbook book = XlsxWorkbook::read(path);      // or a new one
//   XlsxWorkbookSheet &sheet = *book.sheet("格子信息");
//   sheet.setText(2, 8, "导入成功");
//   book.addListValidation(sheet, 2, 1, kLastRow, items);
//   book.save(path);

#include "workbooks/WorkbookCell.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class XlsxReader;

// The last row a workbook has.
inline constexpr int kLastWorkbookRow = 1048576;

// A cell's value and look.
struct XlsxWorkbookCell {
  WorkbookCell cell;
  WorkbookStyle style;
};

// The look of a whole column; width 0 keeps the default width.
struct XlsxWorkbookColumn {
  double width = 0; // in characters
  bool hidden = false;
  WorkbookStyle style;
  QString numberFormat; // "@" keeps what is typed as text
};

// A drop-down list on a block of cells (rows and columns from 1): either its
// items, or a reference to the cells that hold them ("'下拉列表'!$A$1:$A$40").
struct XlsxListValidation {
  int firstRow = 0;
  int firstColumn = 0;
  int lastRow = 0;
  int lastColumn = 0;
  QStringList items;
  QString source;
};

class XlsxWorkbookSheet {
public:
  explicit XlsxWorkbookSheet(const QString &name = QString()) : name(name) {}

  QString name;
  bool hidden = false;
  QMap<int, XlsxWorkbookColumn> columns; // column from 1
  QMap<int, double> rowHeights;          // row from 1 -> points
  QList<XlsxListValidation> validations;

  // Rows and columns from 1.
  void setCell(int row, int column, const WorkbookCell &cell, const WorkbookStyle &style = {});
  void setText(int row, int column, const QString &text, const WorkbookStyle &style = {});
  // The cell, or null when it holds neither a value nor a look.
  const XlsxWorkbookCell *cell(int row, int column) const;
  XlsxWorkbookCell *cell(int row, int column);
  // Empties the sheet of values and looks; its columns, heights and lists
  // stay.
  void clearCells();
  const QMap<QPair<int, int>, XlsxWorkbookCell> &cells() const { return cells_; }
  // The last row holding a cell; 0 for an empty sheet.
  int lastRow() const;

private:
  QMap<QPair<int, int>, XlsxWorkbookCell> cells_; // (row, column), in order
};

class XlsxWorkbook {
public:
  QList<XlsxWorkbookSheet> sheets;
  int activeSheet = 0;

  // Every sheet of the workbook at path. Throws XlsxError.
  static XlsxWorkbook read(const QString &path);
  // The same from a reader that has read it.
  static XlsxWorkbook from(const XlsxReader &reader);

  // The sheet of that name, or null.
  XlsxWorkbookSheet *sheet(const QString &name);
  int indexOf(const QString &name) const;
  XlsxWorkbookSheet &addSheet(const QString &name);

  // A drop-down of the items on the column's rows first to last. The items
  // go into the list itself while they fit (255 bytes, no comma or quote);
  // a longer list is kept on the hidden sheet "下拉列表", which the list
  // then points at. The cells take the items as they are either way. No
  // items, no list.
  void addListValidation(XlsxWorkbookSheet &sheet, int firstRow, int column, int lastRow,
                         const QStringList &items);

  // Writes the workbook to the path as it stands. Throws WorkbookError.
  void writeTo(const QString &path) const;
  // Writes it through a temporary file beside the path, renamed over it
  // when complete, with the user's normal file mode. Throws WorkbookError.
  void save(const QString &path) const;
};

// The name as a sheet may carry it: none of []:*?/\, no leading or trailing
// quote, at most 31 characters; "Sheet1" when nothing is left.
QString SafeSheetName(const QString &name);

// The hidden sheet that holds the long drop-down lists.
inline const QString kListSheetName = QStringLiteral("下拉列表");
