#include "workbooks/WorkbookImport.h"

#include "data/Db.h"
#include "data/PlannerStatistics.h"
#include "workbooks/XlsxReader.h"

#include <algorithm>
#include <new>
#include <optional>

namespace {

bool importInSavepoint(Db &db, const WorkbookRowImport &importRow, const XlsxSheet &sheet, int row) {
  try {
    Transaction savepoint(db);
    if (!importRow(sheet, row))
      return false;
    savepoint.commit();
    return true;
  } catch (const WorkbookImportCancelled &) {
    throw;
  } catch (const std::exception &) {
    return false; // the savepoint has gone back; the row is marked failed
  }
}

// Only the sheet the rows come from is read.
XlsxReader readRowsSheet(const QString &path, const WorkbookImportSheet &sheet) {
  return sheet.sheet.isEmpty() ? XlsxReader::readActiveSheet(path)
                               : XlsxReader(path, QStringList{sheet.sheet});
}

// The data ends at the first row whose end column is empty; an end column
// that cannot be read is no end, its row fails.
bool endOfData(const XlsxSheet &rows, int row, int endColumn) {
  return !rows.isUnreadable(row, endColumn) && rows.text(row, endColumn).trimmed().isEmpty();
}

// Tells the rows done about two hundred times over the sheet, not at every
// row: the window redraws on each report.
class ProgressReport {
public:
  ProgressReport(const WorkbookImportProgress &progress, int total)
      : progress_(progress), total_(std::max(total, 1)), step_(std::max(total_ / 200, 1)) {
    tell(0);
  }
  void rowDone(int done) {
    if (done % step_ == 0)
      tell(done);
  }
  void finished(int done) {
    if (progress_.report)
      progress_.report(done, done);
  }

private:
  void tell(int done) {
    if (progress_.report)
      progress_.report(done, std::max(done, total_));
  }

  const WorkbookImportProgress &progress_;
  int total_;
  int step_;
};

} // namespace

WorkbookImportResult RunWorkbookImport(Db &db, const QString &path, const WorkbookImportSheet &sheet,
                                       const WorkbookRowImport &importRow, const QString &errorText,
                                       const WorkbookImportProgress &progress) {
  std::optional<XlsxReader> reader;
  try {
    reader.emplace(readRowsSheet(path, sheet));
  } catch (const XlsxError &error) {
    // Only a workbook too large says so; for the rest (no workbook, a
    // damaged one) the operator is asked to check it.
    return {-1, 0, error.isTooLarge() ? error.text() : kWorkbookOpenFailed};
  } catch (const std::bad_alloc &) {
    return {-1, 0, kWorkbookTooLarge};
  } catch (...) {
    return {-1, 0, kWorkbookOpenFailed};
  }
  if (reader->sheetCount() == 0)
    return {-1, 0, errorText};
  const XlsxSheet &rows = reader->sheet(0);
  // A workbook without a single row to take would otherwise "succeed".
  if (endOfData(rows, 2, sheet.endColumn))
    return {-1, 0, errorText};

  const WorkbookImportResult cancelled{-1, 0, QString(), true};
  WorkbookImportResult result;
  bool committed = false;
  try {
    Transaction transaction(db);
    QList<WorkbookRowMark> marks;
    ProgressReport report(progress, rows.rowCount() - 1);
    int row = 2;
    for (; !endOfData(rows, row, sheet.endColumn); ++row) {
      if (progress.cancelled())
        return cancelled;
      const bool imported = !rows.hasUnreadableCell(row) && importInSavepoint(db, importRow, rows, row);
      marks.append({rows.name(), row, sheet.resultColumn, imported});
      if (!imported)
        ++result.failedRows;
      report.rowDone(row - 1);
    }
    report.finished(row - 2);
    SaveMarkedWorkbook(path, marks, [&] {
      // Writing the marks takes a while: a cancel until then still counts.
      if (progress.cancelled())
        throw WorkbookImportCancelled();
      transaction.commit();
      committed = true;
    });
  } catch (const WorkbookImportCancelled &) {
    return cancelled;
  } catch (...) {
    // Once the rows are stored the import stands, even in the rare case
    // that the finished workbook cannot take the old one's place.
    if (!committed)
      return {-1, 0, errorText};
  }
  UpdatePlannerStatisticsAfterImport(db);
  result.result = result.failedRows + 1;
  return result;
}
