#pragma once
// The frame of every workbook import: read the workbook's one sheet of rows,
// store its rows one by one, write each row's result beside it and save the
// workbook with the marks. All rows go into one transaction, each row in a
// savepoint of its own: a row that fails takes nothing with it and the next
// row goes on, and the shop's data and the marks in the workbook change
// together. A row with a cell the reader cannot read (XlsxSheet::
// isUnreadable: a formula never calculated, an error, a lost text) fails
// without being offered to the row's import.
//
//   WorkbookImportResult result = RunWorkbookImport(db, path, {.endColumn = 1, .resultColumn = 9},
//       [&](const XlsxSheet &sheet, int row) { return insertOwner(db, sheet, row); });

#include "workbooks/WorkbookMarks.h"

#include <QList>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>

class Db;
class XlsxSheet;

// How an import reads its sheet.
struct WorkbookImportSheet {
  QString sheet;        // empty: the sheet the workbook opens on
  int endColumn = 1;    // the data ends at the first row where this column is empty (and readable)
  int resultColumn = 0; // where each row's result goes
};

// Result codes, as the commands test them: -1 the workbook could not be
// processed (no workbook, a damaged one, one too large, no row to take) or
// the operator cancelled the import (nothing of it stays then); 1 every row
// went in; n + 1 when n rows failed.
struct WorkbookImportResult {
  int result = -1;
  int failedRows = 0;
  QString error;          // with result -1: the message to show
  bool cancelled = false; // with result -1: the operator stopped it
};

// Thrown by an import that the operator cancelled; its transaction has
// rolled back.
struct WorkbookImportCancelled : std::exception {
  const char *what() const noexcept override { return "the import was cancelled"; }
};

// An import that runs off the window thread: it tells how far it is, and
// another thread may ask it to stop.
struct WorkbookImportProgress {
  // Called on the import's thread now and then (about two hundred times in
  // all, and at the end with done == total): rows done of about total.
  std::function<void(int done, int total)> report;
  // Set by another thread: the import stops at the next row, or before it
  // commits while the marks are written, and rolls everything back.
  const std::atomic<bool> *cancel = nullptr;

  bool cancelled() const { return cancel && cancel->load(); }
};

// Stores one row (rows from 2); true when it went in. A row that returns
// false or throws is marked failed and leaves nothing behind.
using WorkbookRowImport = std::function<bool(const XlsxSheet &sheet, int row)>;

// The message of a workbook the program cannot open as one. One beyond the
// reader's limits gets kWorkbookTooLarge ("工作簿太大，不能导入！").
inline const QString kWorkbookOpenFailed = QStringLiteral("导入出错请检查是否为Excel工作簿（.xlsx）！");

// Runs the import; errorText is the import's own message for a failure
// after the workbook was opened (a missing sheet, a sheet whose first row
// of data is empty, a database that refuses the whole work, a workbook that
// cannot be saved), e.g. "导入格主信息出错！". Never throws.
WorkbookImportResult RunWorkbookImport(Db &db, const QString &path, const WorkbookImportSheet &sheet,
                                       const WorkbookRowImport &importRow, const QString &errorText,
                                       const WorkbookImportProgress &progress = {});
