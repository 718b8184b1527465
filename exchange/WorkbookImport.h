#pragma once
// The frame of every workbook import: read the workbook, store its rows one
// by one, write each row's result beside it and save the workbook with the
// marks. All rows go into one transaction, each row in a savepoint of its
// own: a row that fails takes nothing with it and the next row goes on, and
// the shop's data and the marks in the workbook change together.
//
//   WorkbookImportResult result = RunWorkbookImport(db, path, {.endColumn = 1, .resultColumn = 9},
//       [&](const XlsxSheet &sheet, int row) { return insertOwner(db, sheet, row); });

#include "exchange/WorkbookMarks.h"

#include <QList>
#include <QString>

#include <functional>

class Db;
class XlsxReader;
class XlsxSheet;

// How an import reads its sheet.
struct WorkbookImportSheet {
  QString sheet;        // empty: the sheet the workbook opens on
  int endColumn = 1;    // the data ends at the first row where this column is empty
  int resultColumn = 0; // where each row's result goes
};

// Result codes, as the commands test them: -1 the workbook could not be
// processed; 1 every row went in; n + 1 when n rows failed.
struct WorkbookImportResult {
  int result = -1;
  int failedRows = 0;
  QString error; // with result -1: the message to show
};

// Stores one row (rows from 2); true when it went in. A row that returns
// false or throws is marked failed and leaves nothing behind.
using WorkbookRowImport = std::function<bool(const XlsxSheet &sheet, int row)>;

// The message of a workbook the program cannot open as one.
inline const QString kWorkbookOpenFailed = QStringLiteral("导入出错请检查是否为Excel工作簿（.xlsx）！");

// Runs the import; errorText is the import's own message for a failure
// after the workbook was opened (a database that refuses the whole work, a
// workbook that cannot be saved), e.g. "导入格主信息出错！".
WorkbookImportResult RunWorkbookImport(Db &db, const QString &path, const WorkbookImportSheet &sheet,
                                       const WorkbookRowImport &importRow, const QString &errorText);

// Writes the marks into the workbook that reader read from path and saves
// it through a temporary file. commit runs once the marked workbook is
// written in full and before it replaces the old one, so a caller commits
// its transaction only when the marks can be kept. Throws WorkbookError.
void SaveMarkedWorkbook(const XlsxReader &reader, const QString &path, const QList<WorkbookRowMark> &marks,
                        const std::function<void()> &commit);
