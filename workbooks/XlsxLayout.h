#pragma once
// What a workbook shows besides its values: each cell's look (number format,
// bold, colours, borders), the column widths and row heights, the drop-down
// lists of its sheets and which sheets are hidden or active. The reader
// keeps it so that a workbook the program changes (an import's result marks,
// a sheet replaced by an export) is written again as the user left it.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

struct XlsxCellStyle {
  enum Border { Left = 1, Top = 2, Right = 4, Bottom = 8 };
  QString numberFormat; // the format code; empty for "General"
  bool bold = false;
  bool italic = false;
  bool wrap = false;
  QColor fontColor;    // invalid: automatic
  QColor fillColor;    // invalid: no fill
  int borders = 0;     // Border bits
  Qt::Alignment align; // horizontal only; none: by the value

  bool operator==(const XlsxCellStyle &) const = default;
};

// Columns first to last (from 1) share a width in characters.
struct XlsxColumnWidth {
  int first = 0;
  int last = 0;
  double width = 0;
  bool hidden = false;
  int style = 0; // the columns' cell style index
};

// A data validation of a sheet as stored: its type ("list" for drop-downs),
// the cells it covers ("A2:A1000 C2"), and its first formula, either a
// quoted inline list ("\"上货,撤货\"") or a reference ("列表!$A$1:$A$40").
struct XlsxValidation {
  QString type;
  QString cells;
  QString formula;
  bool allowBlank = true;
};

// The styles of a workbook's styles part, by cell style index. Excel keeps
// at most 64,000 of them; a part that lists more than kMaxXlsxStyles fonts,
// fills, borders or cell styles loses the looks past them.
QList<XlsxCellStyle> ParseXlsxCellStyles(const QByteArray &stylesXml);
inline constexpr int kMaxXlsxStyles = 65536;

// The number format code of a built-in format number; empty for "General"
// and for numbers whose code depends on the reader's language.
QString BuiltInNumberFormat(int id);

// The colour of a palette index of the old workbooks (the "ColorIndex" of
// Excel's object model, 1 to 56): 6 yellow, 15 grey. Invalid for any other.
QColor ExcelColorIndex(int index);

// The layout part of a sheet: widths, heights, drop-downs, and whether the
// sheet was the selected tab.
struct XlsxSheetLayout {
  QList<XlsxColumnWidth> columns;
  QHash<int, double> rowHeights; // row -> points, rows with a height of their own
  QList<XlsxValidation> validations;
  bool tabSelected = false;
};

// Reads the layout as the sheet's XML streams past: given each start element
// of the sheet, it takes what the element says of the layout, reading on to
// the element's end where it holds more (a drop-down's formula).
class XlsxSheetLayoutReader {
public:
  // Whether the element added a width, a height or a drop-down.
  bool take(QXmlStreamReader &xml);
  XlsxSheetLayout layout;
};
