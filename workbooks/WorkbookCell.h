#pragma once
// Cells of an exported workbook, typed so that Excel, LibreOffice or any
// other reader takes each back as what the program showed:
// - money, quantities, counts and line numbers are number cells. The display
//   format they are shown under ("￥0.#", "0.##", "总计：0.#笔") becomes the
//   cell's number format, so "￥" belongs to the format and not to the value,
//   and the value is the number as shown (rounded to the shop's money
//   precision): a SUM over the column adds what the operator sees;
// - dates and times are date cells, shown as the program shows them
//   ("yyyy-m-d", "yyyy-m-d h:mm:ss"), so they sort by time;
// - everything else stays text, and so does every text that only looks like
//   a number: goods numbers ("000123"), cubby numbers, card numbers, phones.
//
//   WorkbookCellWriter cells(workbook);
//   WorkbookStyle heading;
//   heading.bold = true;
//   cells.write(sheet, 0, 0, WorkbookCell::fromText("金额"), heading);
//   cells.write(sheet, 1, 0, WorkbookCellFor(value, CurrentMoneyDisplayFormat()), {});
//   cells.write(sheet, 1, 1, WorkbookCellFor(soldAt, {}, WorkbookValueKind::DateTime), {});

#include "data/OperationError.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

struct WorkbookCell {
  enum class Kind { Blank, Text, Number, DateTime };
  Kind kind = Kind::Blank;
  QString text;         // Text
  double number = 0;    // Number
  QDateTime dateTime;   // DateTime (local time, as stored)
  QString numberFormat; // the cell's number format code; empty: "General"

  static WorkbookCell fromText(const QString &text);
  bool isBlank() const { return kind == Kind::Blank; }
};

// What a value is, when its type alone does not tell (dates are stored as
// text). Auto: numbers are numbers, QDateTime and QDate are dates, texts are
// texts, except that a text holding a number under a number display format
// (money kept as text) is that number.
enum class WorkbookValueKind { Auto, Text, Date, DateTime };

// The cell for a value shown under a display format in the style of the
// grids ("￥0.#", "0.##", "#,##0.00", "总计：0.#笔"; empty: shown as it is).
// A null value gives a blank cell; a date that does not read as one, or one
// before 1900 (which workbooks cannot hold), gives the text as it is.
WorkbookCell WorkbookCellFor(const QVariant &value, const QString &displayFormat = QString(),
                             WorkbookValueKind kind = WorkbookValueKind::Auto);

// The workbook number format that shows numbers as FormatByDisplayFormat
// does: the texts around the pattern quoted, "-" after a leading text as the
// program puts it ("￥-5"), and "General" for patterns whose decimals are all
// optional ("0.#", "0.##"), which Excel would otherwise end in a bare "." for
// whole numbers. Empty for an empty format or one without a pattern.
QString WorkbookNumberFormat(const QString &displayFormat);

// Number formats of date cells: the program's date and time display forms.
QString WorkbookDateFormat();     // "yyyy-m-d"
QString WorkbookDateTimeFormat(); // "yyyy-m-d h:mm:ss"

// The look of a cell, apart from its number format.
struct WorkbookStyle {
  enum Border { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
  QString fontName;    // empty: the workbook's default
  double fontSize = 0; // points; 0: the workbook's default
  bool bold = false;
  bool italic = false;
  bool wrap = false;
  QColor fontColor;    // invalid: automatic
  QColor fillColor;    // invalid: none
  Qt::Alignment align; // none: the workbook's default (numbers right, texts left)
  int borders = 0;     // Border bits
  bool mediumBorders = false;

  QString key() const;
};

// A workbook could not be written; the text says why.
class WorkbookError : public OperationError {
public:
  explicit WorkbookError(const QString &text) : OperationError(text) {}
  WorkbookError(const QString &text, const std::string &detail) : OperationError(text, detail) {}
  QString text() const { return message(); }
};

// Throws WorkbookError for a libxlsxwriter call that failed (an lxw_error).
void CheckWorkbookCall(int error);
// Writes the workbook's file and frees it; throws WorkbookError naming the
// path when the file could not be written.
void CloseWorkbookFile(lxw_workbook *workbook, const QString &path);

// Writes typed cells into the sheets of one libxlsxwriter workbook, making
// each combination of look and number format once. Lives no longer than the
// workbook.
class WorkbookCellWriter {
public:
  explicit WorkbookCellWriter(lxw_workbook *workbook) : workbook_(workbook) {}

  // A blank cell is written only when it has a look of its own (borders, a
  // fill). Throws WorkbookError.
  void write(lxw_worksheet *sheet, std::uint32_t row, std::uint16_t column, const WorkbookCell &cell,
             const WorkbookStyle &style);
  // The format of that look and number format, for rows, columns and merged
  // ranges. Text cells are written under "@", so a reader keeps them text.
  lxw_format *format(const WorkbookStyle &style, const QString &numberFormat = QString());

private:
  lxw_workbook *workbook_;
  QHash<QString, lxw_format *> formats_;
};
