#pragma once
// A data set into one sheet of a workbook: the owner list export of the main
// window, and the mail jobs' sales workbooks. The sheet takes the fields'
// names in bold, then one row per record, numbers as numbers, stored times
// as dates, texts as texts, each column as wide as its longest text, and a
// bold export-time line. An existing workbook keeps its other sheets; a new
// one is made.

#include <QDateTime>
#include <QString>

class Query;

// Who sees a failure. A mail job runs the export on its own thread, where
// no message box may open: it reads the result alone.
enum class WorkbookMessages { Shown, Silent };

// Writes the records of the query from its next row to its end into the
// sheet with that number (from 1) of the workbook, which gets the sheet name;
// missing sheets before it are added. Nothing is written when the query has
// no row. Returns true when the workbook was written; on failure, with
// messages shown, says "不能正确操作EXECL文件，可能该文件已经被其他程序占用或系统错误！ ".
bool ExportDataSetToExcel(Query &rows, const QString &file, const QString &sheetName, int sheetNumber,
                          WorkbookMessages messages = WorkbookMessages::Shown);
// The same at a given time (the export-time line).
bool ExportDataSetToExcel(Query &rows, const QString &file, const QString &sheetName, int sheetNumber,
                          WorkbookMessages messages, const QDateTime &exportedAt);

// The message of a workbook that could not be written.
inline const QString kWorkbookWriteFailed =
    QStringLiteral("不能正确操作EXECL文件，可能该文件已经被其他程序占用或系统错误！ ");
