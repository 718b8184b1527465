#pragma once
// Reads Excel workbooks (.xlsx): the sheets by name, each cell's value as a
// number, a text, a truth value or, for a number under a date format, a date
// and time, under a format that shows only a time, a time of day. Formulas are not computed; their last
// stored result is read. Older .xls files are not read.
//
//   XlsxReader workbook = XlsxReader::readActiveSheet(path); // or XlsxReader(path, {"格子信息"})
//   const XlsxSheet &sheet = workbook.sheet(0);
//   for (int row = 2; row <= sheet.rowCount(); ++row)
//     if (!sheet.hasUnreadableCell(row)) take(sheet.text(row, 1));
//
// A workbook is a zip of XML parts, and a small file can unpack to far more
// than any computer holds. The reader reads only the sheets it is asked for,
// streams each part out of the zip, and keeps each cell in 16 bytes and its
// text once. It refuses, with "工作簿太大，不能导入！", a workbook that
// would take more than the limits below, checked against the sizes the zip
// declares before anything is unpacked and again while unpacking, so a zip
// that lies about its sizes is caught as well. A shop's workbook stays far
// below them: 200,000 rows of 12 columns read in seconds, in under 100 MB.
// At the limits the reader holds about 200 MB at most. The program reads
// every workbook under these limits; tests pass smaller ones.

#include "data/OperationError.h"
#include "workbooks/XlsxLayout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct XlsxLimits {
  // Everything unpacked, all the parts read together.
  qint64 unpackedBytes = 512ll * 1024 * 1024;
  // The parts read whole: the relationships, the workbook part, the styles.
  qint64 smallPartBytes = 16ll * 1024 * 1024;
  // Sheets read.
  int sheets = 64;
  // Cells kept (a value, an unreadable content or a look of their own), and
  // the sheets' column widths, row heights and drop-downs, of all the sheets
  // read together: 200,000 rows of 20 columns.
  qint64 cells = 4'000'000;
  // Texts kept: shared texts and texts of cells, at most `cells` of each, and
  // their characters together.
  qint64 textCharacters = 32'000'000;
  // Elements (and comments) of the parts streamed, all together: about
  // twice those of 200,000 rows of 12 columns of different texts. Each costs
  // the XML reader time, however small it is.
  qint64 xmlElements = 16'000'000;
  // One text, tag or other piece of XML, unpacked. Excel holds at most
  // 32,767 characters in a cell.
  qint64 xmlPieceBytes = 4ll * 1024 * 1024;
};

// The file is missing, is not a workbook, is damaged or is too large for the
// limits above. The text says which.
class XlsxError : public OperationError {
public:
  enum class Reason { Unreadable, TooLarge };

  explicit XlsxError(const QString &text, Reason reason = Reason::Unreadable)
      : OperationError(text), reason_(reason) {}
  QString text() const { return message(); }
  bool isTooLarge() const { return reason_ == Reason::TooLarge; }

private:
  Reason reason_;
};

// The message of a workbook beyond the reader's limits.
inline const QString kWorkbookTooLarge = QStringLiteral("工作簿太大，不能导入！");

struct XlsxSheetCells; // the cells as kept, XlsxCells.h

class XlsxSheet {
public:
  XlsxSheet();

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
  // an error (#N/A), a number or date cell whose content is none. Such a cell
  // reads as empty through value() and text().
  bool isUnreadable(int row, int column) const;
  // Whether any cell of the row is unreadable.
  bool hasUnreadableCell(int row) const;
  // The last row and column that hold a value or an unreadable cell; 0 for
  // an empty sheet.
  int rowCount() const { return rows_; }
  int columnCount() const { return columns_; }

  // ---- what it shows besides its values, to write it again
  // The cell's style index in XlsxReader::styles(); 0 (the default look)
  // for a cell without one.
  int styleIndex(int row, int column) const;
  // Every cell that holds a value, an unreadable content or a look of its
  // own, by row, then column.
  QList<QPair<int, int>> cellPositions() const;
  const XlsxSheetLayout &layout() const { return layout_; }
  bool isHidden() const { return hidden_; }

private:
  friend class XlsxReader;

  QString name_;
  std::shared_ptr<const XlsxSheetCells> cells_; // shared by the copies of the sheet
  XlsxSheetLayout layout_;
  bool hidden_ = false;
  int rows_ = 0;
  int columns_ = 0;
};

class XlsxReader {
public:
  // Reads every sheet of the workbook. Throws XlsxError.
  explicit XlsxReader(const QString &path, const XlsxLimits &limits = XlsxLimits());
  // Reads only the sheets of these names; the workbook's other sheets are
  // left unread and are not listed.
  XlsxReader(const QString &path, const QStringList &sheets, const XlsxLimits &limits = XlsxLimits());
  // Reads only the sheet the workbook opens on (its active tab, or its first
  // sheet); it is then the reader's only sheet.
  static XlsxReader readActiveSheet(const QString &path);

  QStringList sheetNames() const;
  int sheetCount() const { return int(sheets_.size()); }
  const XlsxSheet &sheet(int index) const { return sheets_.at(index); }
  // The sheet of that name, or null.
  const XlsxSheet *sheet(const QString &name) const;
  // The sheet the workbook opens on (its active tab), among the sheets read;
  // 0 when it names none or that sheet was not read.
  int activeSheet() const { return activeSheet_; }
  // The cell styles the sheets' style indexes point at.
  const QList<XlsxCellStyle> &styles() const { return styles_; }
  XlsxCellStyle style(int index) const { return styles_.value(index); }

private:
  struct Choice {
    QStringList names; // empty: every sheet
    bool activeOnly = false;
  };
  XlsxReader(const QString &path, const Choice &choice, const XlsxLimits &limits);

  QList<XlsxSheet> sheets_;
  QList<XlsxCellStyle> styles_;
  int activeSheet_ = 0;
};

// "B3" -> row 3, column 2; false for anything else.
bool ParseCellReference(QStringView reference, int *row, int *column);
