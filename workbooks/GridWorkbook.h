#pragma once
// A list as its grid shows it, as a workbook: the shown columns in their
// order under their titles, every row in the order shown (a filter and a
// sort included), each cell typed as WorkbookCell decides (money as numbers
// under the shop's money display format, goods numbers as text), the footer
// row, and a last line with the export time.

#include "common/GridModel.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

class XlsxWorkbookSheet;

// One shown column of the grid: the model's column, its width on screen
// and its text colour.
struct GridExportColumn {
  int column = 0;
  int widthPixels = 0;
  QColor textColor;
};

struct GridExportLayout {
  QList<GridExportColumn> columns; // left to right as shown
  bool footer = false;
  QColor footerTextColor;
};

// The export-time line, "导出时间：2024-3-5 9:05:07".
QString ExportTimeText(const QDateTime &at);

// Fills an empty sheet with the grid's titles, rows, footer and export time.
void FillGridSheet(XlsxWorkbookSheet &sheet, const GridModel &model, const GridExportLayout &layout,
                   const QDateTime &exportedAt);

// A new workbook of one sheet (named after the title) written to the path
// through a temporary file. Throws WorkbookError.
void WriteGridWorkbook(const QString &path, const QString &title, const GridModel &model,
                       const GridExportLayout &layout, const QDateTime &exportedAt);
