/*
 * Reopens the workbook and writes a success or failure text into each mark's cell, grey-filled on
 * failure. It writes the result to a temporary file, runs commit, and then renames the file over
 * the original.
 */
#include "exchange/WorkbookMarks.h"

#include "exchange/ExportFile.h"
#include "exchange/XlsxReader.h"
#include "exchange/XlsxWorkbook.h"

void SaveMarkedWorkbook(const QString &path, const QList<WorkbookRowMark> &marks,
                        const std::function<void()> &commit) {
  XlsxWorkbook book = XlsxWorkbook::read(path);
  WorkbookStyle failed;
  failed.fillColor = FailedMarkFill();
  for (const WorkbookRowMark &mark : marks)
    if (XlsxWorkbookSheet *sheet = book.sheet(mark.sheet))
      sheet->setText(mark.row, mark.column, mark.imported ? kImportSucceeded : kImportFailed,
                     mark.imported ? WorkbookStyle() : failed);
  ExportFile file(path);
  if (!file.open())
    throw WorkbookError(file.errorString());
  book.writeTo(file.temporaryPath());
  commit();
  if (!file.commit())
    throw WorkbookError(file.errorString());
}
