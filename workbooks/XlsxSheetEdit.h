#pragma once
// What the program writes into one worksheet of a workbook that it changes
// in place (an import's marks, an owner's goods rows, a template's
// drop-downs), edited as text: every cell, formula, merge, comment link and
// other element that it does not write stays byte for byte.
//
//   XlsxSheetEdits edits;
//   edits.setText(2, 8, "导入失败", greyStyle);
//   edits.lists.append({2, 3, kLastWorkbookRow, 3, {"男", "女"}, {}});
//   const XlsxSheetEditResult result = EditSheetXml(sheetXml, edits);

#include "workbooks/XlsxWorkbook.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct XlsxCellEdit {
  enum class Kind { Text, Number };
  Kind kind = Kind::Text;
  QString text;
  double number = 0;
  int style = 0; // a cell style index; 0: the look of the cell's row or column
};

struct XlsxSheetEdits {
  QMap<int, QMap<int, XlsxCellEdit>> rows; // row -> column -> cell, both from 1
  QList<XlsxListValidation> lists;         // with their items, or the cells holding them

  // Throw WorkbookError for a place off the sheet or a number that is none.
  void setText(int row, int column, const QString &text, int style = 0);
  void setNumber(int row, int column, double number, int style = 0);
  bool isEmpty() const { return rows.isEmpty() && lists.isEmpty(); }
};

struct XlsxSheetEditResult {
  QByteArray xml;
  // A formula was written over: the workbook's calculation chain names a
  // cell that holds none any more.
  bool formulaReplaced = false;
};

// The worksheet part with the edits in it:
// - a cell written takes the place of the one there, or goes in among its
//   row's cells in column order; a missing row goes in among the rows in
//   row order; the row's "spans" grow to hold it;
// - a text is an inline text (t="inlineStr"): the workbook's table of
//   shared texts stays as it was; an empty text leaves the cell blank;
// - a cell written without a style of its own takes its row's or column's,
//   as one typed in Excel would;
// - a formula shared down from a cell written over is written out in each
//   of its other cells;
// - the dimension grows to hold the cells written;
// - the lists go at the end of the sheet's dataValidations, which is added
//   at its place in the order of a worksheet's elements when it has none;
//   a validation already there gives up the cells the lists take, and goes
//   when it has none left, so a list written again replaces the one before.
// New elements take the prefix of the elements around them. Throws
// XlsxError for a part that is no worksheet.
XlsxSheetEditResult EditSheetXml(const QByteArray &xml, const XlsxSheetEdits &edits);

// The last column of the sheet that holds a cell; 0 for none.
int LastSheetColumn(const QByteArray &xml);
