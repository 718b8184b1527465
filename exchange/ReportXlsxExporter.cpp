/*
 * Turns a laid-out report into one Excel sheet. BuildReportGrid gives pages of rows and cells; the
 * Workbook wrapper converts column widths and row heights from millimetres, writes each cell with
 * a shared cached format, and adds a page break where each page starts. The file is built under a
 * hidden temporary name in the target folder and renamed over the target only after libxlsxwriter
 * has closed it without error. Each library error becomes a ReportExportError.
 */
#include "exchange/ReportXlsxExporter.h"

#include "exchange/ReportGrid.h"
#include "exchange/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <vector>

namespace {

// Row heights are given in points: a 5 mm row is 5 × 72 / 25.4 ≈ 14.2 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Excel measures columns in widths of its digit "0"; about 1.9 mm in the
// default font.
constexpr double kMillimetresPerCharacter = 1.9;
// Excel's limit on the text of one cell; longer texts are cut to it.
constexpr int kMaxCellText = 32767;
// No more breaks than this are passed on; later pages start without a break.
constexpr size_t kMaxPageBreaks = 1023;

// Removes the characters Excel forbids in sheet names, strips leading and trailing apostrophes and
// keeps 31 characters, so "[A]: Sales" becomes "A Sales". A name with nothing left becomes
// "Sheet1".
QString sheetName(const QString &name) {
  static const QRegularExpression forbidden(QStringLiteral(R"([\[\]:*?/\\])"));
  QString sheet = QString(name).remove(forbidden).trimmed();
  while (sheet.startsWith('\''))
    sheet.remove(0, 1);
  while (sheet.endsWith('\''))
    sheet.chop(1);
  sheet.truncate(31);
  return sheet.isEmpty() ? QStringLiteral("Sheet1") : sheet;
}

class Workbook {
public:
  Workbook(const QString &path, const ReportDocument &document) : document_(document) {
    workbook_ = workbook_new(QFile::encodeName(path).constData());
    if (!workbook_)
      throw ReportExportError(QStringLiteral("不能创建工作簿 %1").arg(path));
    sheet_ = workbook_add_worksheet(workbook_, sheetName(document.name).toUtf8().constData());
    // If the library refuses the cleaned name, the sheet gets the library's default name.
    if (!sheet_)
      sheet_ = workbook_add_worksheet(workbook_, nullptr);
  }

  // This covers an exception that leaves the workbook open; close() nulls the pointer, so the
  // workbook is not closed twice.
  ~Workbook() {
    if (workbook_)
      workbook_close(workbook_); // an abandoned workbook still frees its memory
  }

  // Rows are numbered from 0 straight across pages, and each page after the first records its
  // first row as a break. A page wider than tall prints landscape.
  void write(const ReportGrid &grid) {
    if (document_.pageSize.width() > document_.pageSize.height())
      worksheet_set_landscape(sheet_);
    // Millimetres become character widths, so a 19 mm column is 10 characters wide.
    for (int column = 0; column < grid.columnWidths.size(); ++column)
      check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column),
                                 grid.columnWidths[column] / kMillimetresPerCharacter, nullptr));
    lxw_row_t row = 0;
    std::vector<lxw_row_t> breaks;
    for (const ReportGridPage &page : grid.pages) {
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
      // libxlsxwriter takes the break list as an array that ends with 0.
      breaks.push_back(0);
      check(worksheet_set_h_pagebreaks(sheet_, breaks.data()));
    }
  }

  void close(const QString &path) {
    const lxw_error error = workbook_close(workbook_);
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR)
      throw ReportExportError(
          QStringLiteral("不能写入工作簿 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(error))));
  }

private:
  void check(lxw_error error) const {
    if (error != LXW_NO_ERROR)
      throw ReportExportError(
          QStringLiteral("不能写入工作簿：%1").arg(QString::fromUtf8(lxw_strerror(error))));
  }

  // A spanned cell first merges its columns with an empty string and the format, and the value
  // then goes into its first cell. An empty cell without a span still gets a blank with the
  // format, so its borders show. An empty spanned cell has only the merge.
  void writeCell(lxw_row_t row, const ReportGridCell &cell) {
    lxw_format *format = formatFor(*cell.style);
    const lxw_col_t column = lxw_col_t(cell.column);
    const QByteArray text = cell.text.left(kMaxCellText).toUtf8();
    if (cell.span > 1) {
      check(worksheet_merge_range(sheet_, row, column, row, lxw_col_t(cell.column + cell.span - 1), "",
                                  format));
    }
    if (cell.number.isValid())
      check(worksheet_write_number(sheet_, row, column, cell.number.toDouble(), format));
    else if (!text.isEmpty())
      check(worksheet_write_string(sheet_, row, column, text.constData(), format));
    else if (cell.span == 1)
      check(worksheet_write_blank(sheet_, row, column, format));
  }

  // All cells with the same font size, weight, slant, alignment, frame, wrap and border weight
  // share one library format. Every format uses the document's font family.
  lxw_format *formatFor(const ReportItem &item) {
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(item.fontSize)
                            .arg(item.bold)
                            .arg(item.italic)
                            .arg(int(item.align))
                            .arg(item.frame)
                            .arg(item.wrap)
                            .arg(item.lineWidth > 0.4);
    if (lxw_format *known = formats_.value(key))
      return known;
    lxw_format *format = workbook_add_format(workbook_);
    format_set_font_name(format, document_.fontFamily.toUtf8().constData());
    format_set_font_size(format, item.fontSize);
    if (item.bold)
      format_set_bold(format);
    if (item.italic)
      format_set_italic(format);
    if (item.wrap)
      format_set_text_wrap(format);
    if (item.align & Qt::AlignHCenter)
      format_set_align(format, LXW_ALIGN_CENTER);
    else if (item.align & Qt::AlignRight)
      format_set_align(format, LXW_ALIGN_RIGHT);
    else
      format_set_align(format, LXW_ALIGN_LEFT);
    if (item.align & Qt::AlignTop)
      format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    else if (item.align & Qt::AlignBottom)
      format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM);
    else
      format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    // Lines wider than 0.4 draw medium borders and others thin ones; the same test is part of the
    // cache key.
    const uint8_t border = item.lineWidth > 0.4 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    if (item.frame & FrameLeft)
      format_set_left(format, border);
    if (item.frame & FrameTop)
      format_set_top(format, border);
    if (item.frame & FrameRight)
      format_set_right(format, border);
    if (item.frame & FrameBottom)
      format_set_bottom(format, border);
    formats_.insert(key, format);
    return format;
  }

  const ReportDocument &document_;
  lxw_workbook *workbook_ = nullptr;
  lxw_worksheet *sheet_ = nullptr;
  QHash<QString, lxw_format *> formats_;
};

} // namespace

void ReportXlsxExporter::write(const QString &path) const {
  // The workbook is written beside the target and renamed over it, so an
  // existing workbook is replaced only by a complete one.
  QTemporaryFile temporary(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
  if (!temporary.open())
    throw ReportExportError(QStringLiteral("不能写入文件 %1：%2").arg(path, temporary.errorString()));
  // The temporary file only reserves a unique name. It is closed so that libxlsxwriter can write
  // the path itself. If the rename has not happened, QTemporaryFile removes the file when it goes
  // out of scope.
  const QString temporaryPath = temporary.fileName();
  temporary.close();

  Workbook workbook(temporaryPath, document_);
  workbook.write(BuildReportGrid(document_));
  // close writes the workbook out and throws on error, so the rename happens only after a
  // successful write.
  workbook.close(path);
  if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0)
    throw ReportExportError(QStringLiteral("不能写入文件 %1").arg(path));
}
