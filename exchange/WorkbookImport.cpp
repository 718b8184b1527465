/*
 * Opens the workbook and stores its rows, from row 2 until the end column is empty, each in its
 * own savepoint inside one transaction. It then saves the marked workbook, and the transaction is
 * committed from within that save.
 */
#include "exchange/WorkbookImport.h"

#include "data/Db.h"
#include "exchange/XlsxReader.h"

#include <optional>

namespace {

// The savepoint is committed only when the row returns true; returning false or throwing leaves it
// uncommitted.
bool importInSavepoint(Db &db, const WorkbookRowImport &importRow, const XlsxSheet &sheet, int row) {
  try {
    Transaction savepoint(db);
    if (!importRow(sheet, row))
      return false;
    savepoint.commit();
    return true;
  } catch (const std::exception &) {
    return false; // the savepoint has gone back; the row is marked failed
  }
}

} // namespace

WorkbookImportResult RunWorkbookImport(Db &db, const QString &path, const WorkbookImportSheet &sheet,
                                       const WorkbookRowImport &importRow, const QString &errorText,
                                       const WorkbookImportProgress &progress) {
  std::optional<XlsxReader> reader;
  try {
    reader.emplace(path);
  } catch (const XlsxError &) {
    return {-1, 0, kWorkbookOpenFailed};
  }
  // A workbook without sheets, or without the named sheet, gives errorText.
  if (reader->sheetCount() == 0)
    return {-1, 0, errorText};
  const XlsxSheet *rows =
      sheet.sheet.isEmpty() ? &reader->sheet(reader->activeSheet()) : reader->sheet(sheet.sheet);
  if (!rows)
    return {-1, 0, errorText};

  WorkbookImportResult result;
  bool committed = false;
  try {
    Transaction transaction(db);
    QList<WorkbookRowMark> marks;
    // Row 1 holds the headings.
    for (int row = 2; !rows->text(row, sheet.endColumn).trimmed().isEmpty(); ++row) {
      // Cancelling returns before the transaction is committed.
      if (progress.cancelled())
        return {-1, 0, QString(), true};
      if (progress.report)
        progress.report(row - 1, rows->rowCount() - 1);
      const bool imported = importInSavepoint(db, importRow, *rows, row);
      marks.append({rows->name(), row, sheet.resultColumn, imported});
      if (!imported)
        ++result.failedRows;
    }
    SaveMarkedWorkbook(path, marks, [&] {
      transaction.commit();
      committed = true;
    });
  } catch (const std::exception &) {
    // Once the rows are stored the import stands, even in the rare case
    // that the finished workbook cannot take the old one's place.
    if (!committed)
      return {-1, 0, errorText};
  }
  // For example, three failed rows give 4, and none gives 1.
  result.result = result.failedRows + 1;
  return result;
}
