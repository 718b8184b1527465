/*
 * Writes the rows of a query into one sheet of a workbook, reading the workbook first when the
 * file exists. ExportDataSetToExcel calls next once to find a first row. fillSheet then reads the
 * current row before each further next, so the row already fetched is the first one written.
 * Sheets missing before the chosen one are added under plain names, the chosen sheet is replaced
 * by an empty one, and the workbook is saved back to the same file.
 */
#include "workbooks/DataSetWorkbook.h"

#include "common/Gbk.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "workbooks/GridWorkbook.h"
#include "workbooks/XlsxReader.h"
#include "workbooks/XlsxWorkbook.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A stored time ("2024-03-05 08:04:00") is a date cell; any other value is
// typed as WorkbookCell types it.
WorkbookCell dataSetCell(const QVariant &value) {
  // Only text in exactly this form becomes a date; any other text, even a date without a time,
  // stays as WorkbookCellFor types it.
  static const QRegularExpression storedTime(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)"));
  if (value.typeId() == QMetaType::QString && storedTime.match(value.toString()).hasMatch())
    return WorkbookCellFor(value, {}, WorkbookValueKind::DateTime);
  return WorkbookCellFor(value);
}

// The width a cell's text needs, in Excel's character widths (a Chinese
// character takes two).
int textWidth(const WorkbookCell &cell, const QVariant &value) {
  switch (cell.kind) {
  case WorkbookCell::Kind::Text:
    return GbkWidth(cell.text);
  case WorkbookCell::Kind::DateTime:
    // A date is measured in its displayed form, not in its stored text.
    return int(ToDisplayDateTime(cell.dateTime).size());
  case WorkbookCell::Kind::Number:
    // A number's width is that of its plain string form, which may differ from the width under its
    // number format.
    return int(value.toString().size());
  default:
    return 0;
  }
}

void fillSheet(XlsxWorkbookSheet &sheet, Query &rows, const QDateTime &exportedAt) {
  WorkbookStyle bold;
  bold.bold = true;
  const QStringList names = rows.columnNames();
  QList<int> widths;
  for (int c = 0; c < names.size(); ++c) {
    sheet.setText(1, c + 1, names[c], bold);
    widths.append(GbkWidth(names[c]));
  }
  int row = 2;
  // do-while because the caller has already moved the query onto its first row; a plain while
  // would skip that row.
  do {
    for (int c = 0; c < names.size(); ++c) {
      const QVariant value = rows.value(c);
      const WorkbookCell cell = dataSetCell(value);
      sheet.setCell(row, c + 1, cell);
      widths[c] = std::max(widths[c], textWidth(cell, value));
    }
    ++row;
  } while (rows.next());
  for (int c = 0; c < names.size(); ++c) {
    XlsxWorkbookColumn column;
    // One character of margin and a floor of 9: a column whose longest text is 4 wide gets max(5,
    // 9) = 9.
    column.width = std::max(widths[c] + 1, 9);
    sheet.columns.insert(c + 1, column);
  }
  // The loop leaves row one past the last record, so the export-time line sits directly below the
  // data.
  sheet.setText(row, 2, ExportTimeText(exportedAt), bold);
}

} // namespace

bool ExportDataSetToExcel(Query &rows, const QString &file, const QString &sheetName, int sheetNumber) {
  return ExportDataSetToExcel(rows, file, sheetName, sheetNumber, Now());
}

bool ExportDataSetToExcel(Query &rows, const QString &file, const QString &sheetName, int sheetNumber,
                          const QDateTime &exportedAt) {
  if (!rows.next())
    return false;
  try {
    XlsxWorkbook book = QFileInfo::exists(file) ? XlsxWorkbook::read(file) : XlsxWorkbook();
    // A sheet number of 0 or less is treated as 1.
    const int index = std::max(sheetNumber, 1) - 1;
    // For a new workbook and sheet number 3, this adds Sheet1, Sheet2 and Sheet3, and the third is
    // then replaced below.
    while (book.sheets.size() <= index)
      book.addSheet(QStringLiteral("Sheet%1").arg(book.sheets.size() + 1));
    XlsxWorkbookSheet &sheet = book.sheets[index];
    sheet = XlsxWorkbookSheet(SafeSheetName(sheetName));
    fillSheet(sheet, rows, exportedAt);
    book.save(file);
    return true;
  } catch (const DbError &) {
    // Database errors are rethrown unchanged, ahead of the OperationError handler, so they are not
    // turned into a WorkbookError.
    throw;
  } catch (const OperationError &error) {
    // An unreadable workbook or one that cannot be written stays as it was.
    throw WorkbookError(kWorkbookWriteFailed, error.what());
  }
}
