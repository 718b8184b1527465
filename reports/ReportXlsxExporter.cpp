/*
 * Writes a laid-out ReportGrid into a one-sheet xlsx file with libxlsxwriter.
 * ReportXlsxExporter::write opens an ExportFile, builds the grid from the document and has the
 * local Workbook write it to the temporary path. It commits over the target only after the
 * workbook closed without error. Workbook creates the workbook, its sheet and a WorkbookCellWriter
 * in its constructor. It then sets column widths, row heights, cells and horizontal page breaks in
 * write, and needs close to finish the file; its destructor closes only a workbook that close did
 * not take.
 */
#include "reports/ReportXlsxExporter.h"

#include "common/ExportFile.h"
#include "reports/ReportGrid.h"
#include "reports/ReportTemplate.h"
#include "workbooks/WorkbookCell.h"
#include "workbooks/XlsxWorkbook.h"

#include <QFile>

#include <xlsxwriter.h>

#include <optional>
#include <vector>

namespace {

// 72 points per inch over 25.4 mm per inch: a 10 mm row becomes about 28.35 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Excel measures columns in widths of its digit "0"; about 1.9 mm in the
// default font.
constexpr double kMillimetresPerCharacter = 1.9;
constexpr size_t kMaxPageBreaks = 1023;

WorkbookStyle styleOf(const ReportItem &item, const QString &fontFamily) {
  WorkbookStyle style;
  style.fontName = fontFamily;
  style.fontSize = item.fontSize;
  style.bold = item.bold;
  style.italic = item.italic;
  style.wrap = item.wrap;
  // A report aligns every text itself; left is its own default, not the
  // workbook's (which puts numbers right).
  style.align = item.align;
  // Only a missing direction is filled in: AlignRight alone becomes AlignRight | AlignVCenter, and
  // AlignTop alone becomes AlignLeft | AlignTop.
  if (!(style.align & Qt::AlignHorizontal_Mask))
    style.align |= Qt::AlignLeft;
  if (!(style.align & Qt::AlignVertical_Mask))
    style.align |= Qt::AlignVCenter;
  // The frame bits are copied straight into the border bits, so the build stops if the two enums
  // ever disagree.
  static_assert(int(WorkbookStyle::Left) == FrameLeft && int(WorkbookStyle::Top) == FrameTop &&
                int(WorkbookStyle::Right) == FrameRight && int(WorkbookStyle::Bottom) == FrameBottom);
  style.borders = item.frame & FrameAll;
  // A line width above 0.4 switches all of the item's borders to medium; at 0.4 or below the flag
  // stays false.
  style.mediumBorders = item.lineWidth > 0.4;
  return style;
}

class Workbook {
public:
  Workbook(const QString &path, const ReportDocument &document) : document_(document) {
    workbook_ = workbook_new(QFile::encodeName(path).constData());
    if (!workbook_)
      throw WorkbookError(QStringLiteral("不能创建工作簿 %1").arg(path));
    // The cell writer is built from the workbook, so it is constructed only after workbook_new
    // succeeded; the optional defers its construction until then.
    cells_.emplace(workbook_);
    sheet_ = workbook_add_worksheet(workbook_, SafeSheetName(document.name).toUtf8().constData());
    // When the document name is refused as a sheet name, a null name lets the library choose its
    // default sheet name.
    if (!sheet_)
      sheet_ = workbook_add_worksheet(workbook_, nullptr);
  }

  ~Workbook() {
    if (workbook_)
      workbook_close(workbook_); // an abandoned workbook still frees its memory
  }

  void write(const ReportGrid &grid) {
    if (document_.pageSize.width() > document_.pageSize.height())
      worksheet_set_landscape(sheet_);
    // Millimetres become character widths: a 19 mm column is 10 characters wide.
    for (int column = 0; column < grid.columnWidths.size(); ++column)
      check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column),
                                 grid.columnWidths[column] / kMillimetresPerCharacter, nullptr));
    lxw_row_t row = 0;
    std::vector<lxw_row_t> breaks;
    for (const ReportGridPage &page : grid.pages) {
      // A break goes at the first row of every page except the first; once kMaxPageBreaks are
      // collected, later pages get no break.
      if (row > 0 && breaks.size() < kMaxPageBreaks)
        breaks.push_back(row);
      for (const ReportGridRow &gridRow : page.rows) {
        check(worksheet_set_row(sheet_, row, gridRow.height * kPointsPerMillimetre, nullptr));
        for (const ReportGridCell &cell : gridRow.cells)
          writeCell(row, cell);
        ++row;
      }
    }
    if (!breaks.empty()) {
      // worksheet_set_h_pagebreaks reads a zero-terminated array, so a 0 ends the list; row 0 is
      // never a real break, because the first page adds none.
      breaks.push_back(0);
      check(worksheet_set_h_pagebreaks(sheet_, breaks.data()));
    }
  }

  void close(const QString &path) {
    lxw_workbook *workbook = workbook_;
    // workbook_ is cleared before CloseWorkbookFile, so the destructor cannot close the workbook
    // again, even when CloseWorkbookFile throws.
    workbook_ = nullptr;
    CloseWorkbookFile(workbook, path);
  }

private:
  static void check(lxw_error error) { CheckWorkbookCall(error); }

  void writeCell(lxw_row_t row, const ReportGridCell &cell) {
    const WorkbookStyle style = styleOf(*cell.style, document_.fontFamily);
    const lxw_col_t column = lxw_col_t(cell.column);
    // A cell with text but a blank value is written as text; a typed value takes precedence over
    // the cell's text.
    const WorkbookCell value =
        cell.value.isBlank() && !cell.text.isEmpty() ? WorkbookCell::fromText(cell.text) : cell.value;
    if (cell.span > 1) {
      // The merged range is formatted as text ("@") for text values and with the value's number
      // format otherwise, so the whole span matches its first cell.
      const QString numberFormat =
          value.kind == WorkbookCell::Kind::Text ? QStringLiteral("@") : value.numberFormat;
      check(worksheet_merge_range(sheet_, row, column, row, lxw_col_t(cell.column + cell.span - 1), "",
                                  cells_->format(style, numberFormat)));
    }
    // A single cell is always written, so its style applies even when blank; a blank spanning cell
    // keeps only the merge's empty string.
    if (!value.isBlank() || cell.span == 1)
      cells_->write(sheet_, row, column, value, style);
  }

  const ReportDocument &document_;
  lxw_workbook *workbook_ = nullptr;
  lxw_worksheet *sheet_ = nullptr;
  std::optional<WorkbookCellWriter> cells_;
};

} // namespace

void ReportXlsxExporter::write(const QString &path) const {
  ExportFile target(path);
  if (!target.open())
    throw ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, target.errorString()));
  try {
    // A WorkbookError while building, writing or closing becomes a ReportExportError, and the
    // target is then never committed.
    Workbook workbook(target.temporaryPath(), document_);
    workbook.write(BuildReportGrid(document_));
    workbook.close(path);
  } catch (const WorkbookError &e) {
    throw ReportExportError(e.text());
  }
  // The commit runs only after close returned, so the target is replaced only by a finished
  // workbook.
  if (!target.commit())
    throw ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, target.errorString()));
}
