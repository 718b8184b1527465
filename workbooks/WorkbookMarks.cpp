/*
 * Writes each row's result mark into the workbook in place through XlsxPatch, then saves it,
 * running commit before the file is replaced.
 */
#include "workbooks/WorkbookMarks.h"

#include "workbooks/XlsxPatch.h"

#include <optional>

void SaveMarkedWorkbook(const QString &path, const QList<WorkbookRowMark> &marks,
                        const std::function<void()> &commit) {
  XlsxPatch book(path);
  std::optional<int> failed; // the grey style, added with the first failed row
  for (const WorkbookRowMark &mark : marks) {
    if (!book.hasSheet(mark.sheet))
      continue;
    if (mark.imported) {
      book.setText(mark.sheet, mark.row, mark.column, kImportSucceeded);
      continue;
    }
    // The grey style is added only when some row failed, so a workbook whose rows all went in gets
    // no new style.
    if (!failed)
      failed = book.solidFillStyle(FailedMarkFill());
    book.setText(mark.sheet, mark.row, mark.column, kImportFailed, *failed);
  }
  book.save(commit);
}
