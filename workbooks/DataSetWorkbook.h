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

// Writes the records of the query from its next row to its end into the
// sheet with that number (from 1) of the workbook, which gets the sheet name;
// missing sheets before it are added. Nothing is written when the query has
// no row. Returns true when the workbook was written, false when there was
// no row. A workbook that cannot be read or written throws WorkbookError
// with kWorkbookWriteFailed (its cause for the log) and stays as it was; the
// database's errors are thrown as they are.
bool ExportDataSetToExcel(Query &rows, const QString &file, const QString &sheetName, int sheetNumber);
// The same at a given time (the export-time line).
bool ExportDataSetToExcel(Query &rows, const QString &file, const QString &sheetName, int sheetNumber,
                          const QDateTime &exportedAt);

// The message of a workbook that could not be written.
inline const QString kWorkbookWriteFailed =
    QStringLiteral("不能正确操作EXECL文件，可能该文件已经被其他程序占用或系统错误！ ");
