/*
 * ExportGridToExcel writes a grid's rows to an Excel workbook as the grid shows them. layoutOf
 * gathers the visible columns in display order with their widths and text colours, and the footer
 * settings. The operator picks a file name, the Excel suffix is enforced and overwriting an
 * existing file is confirmed. The workbook is then written and opened through the report
 * presenter; a write failure shows a message and opens nothing.
 */
#include "ui/workbooks/GridExcelExport.h"

#include "data/Clock.h"
#include "data/Prompts.h"
#include "reports/ReportPresenter.h"
#include "ui/common/GridView.h"
#include "workbooks/DataSetWorkbook.h"
#include "workbooks/GridWorkbook.h"
#include "workbooks/WorkbookCell.h"

#include <QFileInfo>

namespace {

// Hidden columns are left out, and columnsInOrder keeps columns the operator moved in their shown
// place.
GridExportLayout layoutOf(const DataGrid &grid) {
  GridExportLayout layout;
  for (const int column : grid.columnsInOrder())
    if (grid.isColumnVisible(column))
      layout.columns.append({column, grid.columnWidth(column), grid.model().column(column).textColor});
  layout.footer = grid.isFooterVisible();
  layout.footerTextColor = grid.footerTextColor();
  return layout;
}

// The proposed name without a workbook suffix names the sheet.
QString sheetTitle(const QString &proposedName) {
  // "Sales.XLSX" gives "Sales", case ignored; both suffixes are tried in turn, so "a.xls.xlsx"
  // gives "a".
  QString title = proposedName;
  for (const char *suffix : {".xlsx", ".xls"})
    if (title.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      title.chop(qsizetype(qstrlen(suffix)));
  return title;
}

} // namespace

// A file whose suffix already matches, ignoring case, is returned as it is; any other gets the
// suffix added after a dot, so "report" becomes "report." plus the suffix.
QString WithExcelSuffix(const QString &file) {
  return QFileInfo(file).suffix().compare(kExcelSuffix, Qt::CaseInsensitive) == 0 ? file
                                                                                  : file + '.' + kExcelSuffix;
}

void ExportGridToExcel(const QString &proposedName, DataGrid &grid) {
  // All rows are read before the empty check, so rows not yet fetched still count and are
  // exported.
  grid.model().readAll();
  if (!grid.isOpen() || grid.rowCount() == 0) {
    ShowTiShi(QStringLiteral("列表没有数据！"));
    return;
  }
  const QString chosen =
      PickSaveFileNoQuestion(QStringLiteral("导出到Excel"), WithExcelSuffix(proposedName), kExcelFilter);
  if (chosen.isEmpty())
    return;
  // The suffix is applied again because the chosen name may lack it; the existence check and the
  // write both use this final name.
  const QString file = WithExcelSuffix(chosen);
  if (QFileInfo::exists(file) &&
      AskTiShi(QStringLiteral("该文件已存在是否覆盖？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    WriteGridWorkbook(file, sheetTitle(proposedName), grid.model(), layoutOf(grid), Now());
  } catch (const WorkbookError &) {
    ShowTiShiIcon(kWorkbookWriteFailed, TiShi_IconError);
    return;
  }
  CurrentReportPresenter().openFile(file);
}
