#pragma once
// Reads Excel workbooks (.xlsx): the sheets by name, each cell's value as a
// number, a text, a truth value or, for a number under a date format, a date
// and time, under a format that shows only a time, a time of day. Formulas are not computed; their last
// stored result is read. Older .xls files are not read.

#include "exchange/XlsxLayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// The file is missing, is not a workbook, or is damaged. The text says which.
class XlsxError : public std::runtime_error {
public:
  explicit XlsxError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
  QString text() const { return text_; }

private:
  QString text_;
};

class XlsxSheet {
public:
  QString name() const { return name_; }
  // Rows and columns count from 1, as the sheet shows them. An empty cell
  // gives an invalid QVariant; otherwise a double, a QString, a bool, a
  // QDateTime or a QTime.
  QVariant value(int row, int column) const;
  // The value as text: numbers without a trailing ".0", dates and times in
  // the program's form ("H:mm:ss" for a time), the empty text for an empty
  // cell.
  QString text(int row, int column) const;
  // A cell that holds something the reader cannot take as a value: a
  // formula without a stored result, a shared text that the workbook lacks,
  // an error. Such a cell reads as empty through value() and text().
  bool isUnreadable(int row, int column) const;
  // Whether any cell of the row is unreadable.
  bool hasUnreadableCell(int row) const;
  // The last row and column that hold a value; 0 for an empty sheet.
  int rowCount() const { return rows_; }
  int columnCount() const { return columns_; }

  // ---- what it shows besides its values, to write it again
  // The cell's style index in XlsxReader::styles(); 0 (the default look)
  // for a cell without one.
  int styleIndex(int row, int column) const;
  // Every cell that holds a value or a look of its own, by row, then column.
  QList<QPair<int, int>> cellPositions() const;
  const XlsxSheetLayout &layout() const { return layout_; }
  bool isHidden() const { return hidden_; }

private:
  friend class XlsxReader;

  QString name_;
  QHash<quint64, QVariant> cells_;
  QHash<quint64, int> styles_;
  XlsxSheetLayout layout_;
  bool hidden_ = false;
  int rows_ = 0;
  int columns_ = 0;
};

class XlsxReader {
public:
  // Reads every sheet of the workbook. Throws XlsxError.
  explicit XlsxReader(const QString &path);
  // Reads only the sheets of these names; the workbook's other sheets are
  // left unread and are not listed.
  XlsxReader(const QString &path, const QStringList &sheets);

  QStringList sheetNames() const;
  int sheetCount() const { return int(sheets_.size()); }
  const XlsxSheet &sheet(int index) const { return sheets_.at(index); }
  // The sheet of that name, or null.
  const XlsxSheet *sheet(const QString &name) const;
  // The sheet the workbook opens on (its active tab); 0 when it names none.
  int activeSheet() const { return activeSheet_; }
  // The cell styles the sheets' style indexes point at.
  const QList<XlsxCellStyle> &styles() const { return styles_; }
  XlsxCellStyle style(int index) const { return styles_.value(index); }

private:
  QList<XlsxSheet> sheets_;
  QList<XlsxCellStyle> styles_;
  int activeSheet_ = 0;
};

// "B3" -> row 3, column 2; false for anything else.
bool ParseCellReference(const QString &reference, int *row, int *column);
