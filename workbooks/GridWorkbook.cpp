/*
 * Turns a GridModel and its on-screen layout into the contents of a sheet. FillGridSheet walks
 * layout.columns from left to right. For each column it sets the width and number format, puts the
 * bold, bordered title in row 1, and writes the cells from row 2 down through gridCell. When the
 * layout has a footer, it adds the footer cell from footerCell in the row after the last. The
 * export-time line goes below everything. WriteGridWorkbook does this on the one sheet of a fresh
 * workbook and saves it.
 */
#include "workbooks/GridWorkbook.h"

#include "common/GridColumn.h"
#include "data/DateText.h"
#include "workbooks/XlsxLayout.h"
#include "workbooks/XlsxWorkbook.h"

namespace {

// Excel's width unit is a digit of about 8 pixels on screen; a formatted
// column is as wide as its numbers need.
constexpr double kPixelsPerCharacter = 8;
constexpr double kFormattedColumnWidth = 10;
// The footer's fill: the old palette's yellow (index 6).
constexpr int kFooterFillIndex = 6;

// Date columns are typed explicitly because their values may be stored as text. Every other column
// goes through its display format, so money becomes numbers and unformatted columns keep their own
// type.
WorkbookCell gridCell(const GridModel &model, int row, int column) {
  const GridColumn &c = model.column(column);
  const QVariant value = model.value(row, c.field);
  switch (c.kind) {
  case GridColumnKind::Date:
    return WorkbookCellFor(value, {}, WorkbookValueKind::Date);
  case GridColumnKind::DateTime:
    return WorkbookCellFor(value, {}, WorkbookValueKind::DateTime);
  default:
    return WorkbookCellFor(value, CellDisplayFormat(c));
  }
}

WorkbookCell footerCell(const GridModel &model, int column) {
  const GridColumn &c = model.column(column);
  // Sum and count footers fall back to the column's default footer format when none is set.
  const QString format = c.footerFormat.isEmpty() ? DefaultFooterFormat(c) : c.footerFormat;
  switch (c.footer) {
  case GridFooterKind::Sum:
    return WorkbookCellFor(model.columnSum(column), format);
  case GridFooterKind::Count:
    // A count footer counts the model's rows as shown, not non-empty cells.
    return WorkbookCellFor(model.rowCount(), format);
  case GridFooterKind::Text:
    // A text footer shows footerFormat itself as the text, with no default substituted.
    return WorkbookCell::fromText(c.footerFormat);
  default:
    return {};
  }
}

} // namespace

QString ExportTimeText(const QDateTime &at) { return QStringLiteral("导出时间：") + ToDisplayDateTime(at); }

void FillGridSheet(XlsxWorkbookSheet &sheet, const GridModel &model, const GridExportLayout &layout,
                   const QDateTime &exportedAt) {
  WorkbookStyle title;
  title.bold = true;
  title.fontColor = Qt::black;
  title.borders = WorkbookStyle::All;
  WorkbookStyle footer;
  footer.bold = true;
  footer.fontColor = layout.footerTextColor;
  footer.fillColor = ExcelColorIndex(kFooterFillIndex);
  footer.borders = WorkbookStyle::All;

  for (int c = 0; c < layout.columns.size(); ++c) {
    const GridExportColumn &shown = layout.columns[c];
    const GridColumn &column = model.column(shown.column);
    const int sheetColumn = c + 1;
    XlsxWorkbookColumn look;
    look.style.fontColor = shown.textColor;
    const QString format = CellDisplayFormat(column);
    if (format.isEmpty()) {
      // An unformatted column takes its screen width, for example 120 pixels giving 15 characters.
      // "@" keeps anything later typed into it as text.
      look.width = shown.widthPixels / kPixelsPerCharacter;
      look.numberFormat = QStringLiteral("@");
    } else {
      look.width = kFormattedColumnWidth;
    }
    sheet.columns.insert(sheetColumn, look);
    sheet.setText(1, sheetColumn, model.columnTitle(shown.column), title);

    WorkbookStyle cellStyle;
    cellStyle.fontColor = shown.textColor;
    // Model row 0 goes to sheet row 2, because row 1 holds the titles.
    for (int row = 0; row < model.rowCount(); ++row)
      sheet.setCell(row + 2, sheetColumn, gridCell(model, row, shown.column), cellStyle);
    if (layout.footer)
      sheet.setCell(model.rowCount() + 2, sheetColumn, footerCell(model, shown.column), footer);
  }
  WorkbookStyle bold;
  bold.bold = true;
  // With 10 rows, the data fills rows 2 to 11, the footer is row 12 and the time is row 13.
  // Without a footer the time is row 12.
  const int timeRow = model.rowCount() + (layout.footer ? 3 : 2);
  sheet.setText(timeRow, 1, ExportTimeText(exportedAt), bold);
}

void WriteGridWorkbook(const QString &path, const QString &title, const GridModel &model,
                       const GridExportLayout &layout, const QDateTime &exportedAt) {
  XlsxWorkbook book;
  // The sheet filled is the one addSheet returns, so its name is the title made acceptable by
  // SafeSheetName.
  FillGridSheet(book.addSheet(SafeSheetName(title)), model, layout, exportedAt);
  book.save(path);
}
