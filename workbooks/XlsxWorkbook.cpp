/*
 * Reads an xlsx file into an in-memory XlsxWorkbook and writes one back through libxlsxwriter.
 * from turns each read sheet's values, looks, column widths, row heights and list validations into
 * that model with sheetOf, cellOf, styleOf and listsOf. save writes through writeTo into an
 * ExportFile's temporary path and commits it only after the write succeeds. Writer adds the sheets
 * in order, writing columns, row heights, cells and lists for each, then activates one sheet and
 * hides the others that are marked hidden. addListValidation moves lists that do not fit into a
 * cell's literal list onto a hidden list sheet and points the validation at that column.
 */
#include "workbooks/XlsxWorkbook.h"

#include "common/ExportFile.h"
#include "workbooks/WorkbookListRule.h"
#include "workbooks/XlsxReader.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Cells outside these bounds are skipped when writing.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// A stored column width counts the 5 pixels of padding around the text in
// widths of a 7-pixel digit; a width is set without them.
constexpr double kColumnPadding = 5.0 / 7.0;

// The static_assert lets the border flags be copied as they are, since both enums give the four
// sides the same values.
WorkbookStyle styleOf(const XlsxCellStyle &look) {
  WorkbookStyle style;
  style.bold = look.bold;
  style.italic = look.italic;
  style.wrap = look.wrap;
  style.fontColor = look.fontColor;
  style.fillColor = look.fillColor;
  style.align = look.align;
  static_assert(int(WorkbookStyle::Left) == int(XlsxCellStyle::Left) &&
                int(WorkbookStyle::Top) == int(XlsxCellStyle::Top) &&
                int(WorkbookStyle::Right) == int(XlsxCellStyle::Right) &&
                int(WorkbookStyle::Bottom) == int(XlsxCellStyle::Bottom));
  style.borders = look.borders;
  return style;
}

// A value as the reader gives it, as a cell to write again.
WorkbookCell cellOf(const QVariant &value, const QString &numberFormat) {
  // A number keeps its number format; a date before 1900 is written as text rather than as a date.
  WorkbookCell cell;
  switch (value.typeId()) {
  case QMetaType::Double:
    cell.kind = WorkbookCell::Kind::Number;
    cell.number = value.toDouble();
    cell.numberFormat = numberFormat;
    return cell;
  case QMetaType::QDateTime: {
    const QDateTime at = value.toDateTime();
    if (at.date().year() < 1900)
      return WorkbookCellFor(value, {}, WorkbookValueKind::Text);
    cell.kind = WorkbookCell::Kind::DateTime;
    cell.dateTime = at;
    // Without a format of its own, a midnight time gets the date format and any other time the
    // date-time format.
    cell.numberFormat = !numberFormat.isEmpty()    ? numberFormat
                        : at.time() == QTime(0, 0) ? WorkbookDateFormat()
                                                   : WorkbookDateTimeFormat();
    return cell;
  }
  case QMetaType::QTime:
    // A time of day is the fraction of a day it stores.
    cell.kind = WorkbookCell::Kind::Number;
    // 12:00 gives 43200000 / 86400000 = 0.5.
    cell.number = value.toTime().msecsSinceStartOfDay() / 86400000.0;
    cell.numberFormat = numberFormat.isEmpty() ? QStringLiteral("h:mm:ss") : numberFormat;
    return cell;
  case QMetaType::Bool:
    // Booleans are written as the texts TRUE and FALSE, not as boolean cells.
    return WorkbookCell::fromText(value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  default:
    // An invalid value becomes an empty cell.
    return value.isValid() ? WorkbookCell::fromText(value.toString()) : WorkbookCell();
  }
}

// "A2:A1000 C3" -> the blocks it names.
QList<XlsxListValidation> blocksOf(const QString &cells) {
  // "A2:A1000 C3" gives rows 2 to 1000 of column 1 and the single cell at row 3, column 3; "$"
  // marks are removed, and a part that does not parse is skipped.
  QList<XlsxListValidation> blocks;
  for (const QString &range : cells.split(' ', Qt::SkipEmptyParts)) {
    const QStringList ends = range.split(':');
    XlsxListValidation block;
    if (!ParseCellReference(QString(ends.first()).remove('$'), &block.firstRow, &block.firstColumn))
      continue;
    block.lastRow = block.firstRow;
    block.lastColumn = block.firstColumn;
    if (ends.size() == 2 &&
        !ParseCellReference(QString(ends[1]).remove('$'), &block.lastRow, &block.lastColumn))
      continue;
    blocks.append(block);
  }
  return blocks;
}

// The drop-down lists of a sheet as read; other kinds of validation (whole
// numbers, dates) are not carried over.
QList<XlsxListValidation> listsOf(const QList<XlsxValidation> &validations) {
  QList<XlsxListValidation> lists;
  for (const XlsxValidation &validation : validations) {
    // A quoted literal list loses its quotes, has doubled quotes undone and is split on commas;
    // anything else is kept as a source formula.
    if (validation.type != QLatin1String("list") || validation.formula.isEmpty())
      continue;
    for (XlsxListValidation block : blocksOf(validation.cells)) {
      const QString formula = validation.formula.trimmed();
      if (formula.startsWith('"') && formula.endsWith('"') && formula.size() >= 2)
        block.items =
            formula.mid(1, formula.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")).split(',');
      else
        block.source = formula;
      lists.append(block);
    }
  }
  return lists;
}

// The look of a style index; the workbook's default style (index 0) is no
// look of its own.
XlsxCellStyle lookOf(const XlsxReader &reader, int index) {
  return index > 0 ? reader.style(index) : XlsxCellStyle();
}

// Each col span is expanded into one entry per column up to kMaxColumns, with the padding taken
// off the width and floored at 0.
XlsxWorkbookSheet sheetOf(const XlsxReader &reader, const XlsxSheet &read) {
  XlsxWorkbookSheet sheet(read.name());
  sheet.hidden = read.isHidden();
  for (const auto &[row, column] : read.cellPositions()) {
    const XlsxCellStyle look = lookOf(reader, read.styleIndex(row, column));
    sheet.setCell(row, column, cellOf(read.value(row, column), look.numberFormat), styleOf(look));
  }
  for (const XlsxColumnWidth &width : read.layout().columns) {
    const XlsxCellStyle look = lookOf(reader, width.style);
    for (int column = width.first; column <= std::min(width.last, kMaxColumns); ++column)
      sheet.columns.insert(column, {std::max(0.0, width.width - kColumnPadding), width.hidden, styleOf(look),
                                    look.numberFormat});
  }
  for (auto it = read.layout().rowHeights.cbegin(); it != read.layout().rowHeights.cend(); ++it)
    sheet.rowHeights.insert(it.key(), it.value());
  sheet.validations = listsOf(read.layout().validations);
  return sheet;
}

// Writes one XlsxWorkbook through libxlsxwriter.
class Writer {
public:
  // The cell writer is made only after workbook_new succeeds, since it needs the workbook.
  explicit Writer(const QString &path) {
    workbook_ = workbook_new(QFile::encodeName(path).constData());
    if (!workbook_)
      throw WorkbookError(QStringLiteral("不能创建工作簿 %1").arg(path));
    cells_.emplace(workbook_);
  }
  // The workbook is still open here only when close was not reached, for example after write
  // threw.
  ~Writer() {
    if (workbook_)
      workbook_close(workbook_);
  }

  void write(const XlsxWorkbook &book) {
    std::vector<lxw_worksheet *> worksheets;
    for (const XlsxWorkbookSheet &sheet : book.sheets) {
      lxw_worksheet *worksheet =
          workbook_add_worksheet(workbook_, SafeSheetName(sheet.name).toUtf8().constData());
      if (!worksheet)
        throw WorkbookError(QStringLiteral("不能写入工作表 %1").arg(sheet.name));
      worksheets.push_back(worksheet);
      writeSheet(worksheet, sheet);
    }
    const int active = std::clamp(book.activeSheet, 0, int(worksheets.size()) - 1);
    // Hiding is skipped for the active sheet.
    if (!worksheets.empty()) {
      worksheet_activate(worksheets[size_t(active)]);
      // The active sheet is always shown.
      for (size_t i = 0; i < worksheets.size(); ++i)
        if (book.sheets[int(i)].hidden && int(i) != active)
          worksheet_hide(worksheets[i]);
    }
  }

  // The handle is cleared before CloseWorkbookFile, so the destructor never closes it again.
  void close(const QString &path) {
    lxw_workbook *workbook = workbook_;
    workbook_ = nullptr;
    CloseWorkbookFile(workbook, path);
  }

private:
  static void check(lxw_error error) { CheckWorkbookCall(error); }

  // A column with the default look and no number format gets no format, and a width of 0 means the
  // default width; rows get heights only.
  void writeSheet(lxw_worksheet *worksheet, const XlsxWorkbookSheet &sheet) {
    WorkbookCellWriter &cells = *cells_;
    for (auto it = sheet.columns.cbegin(); it != sheet.columns.cend(); ++it) {
      const XlsxWorkbookColumn &column = it.value();
      lxw_row_col_options options{};
      options.hidden = column.hidden ? LXW_TRUE : LXW_FALSE;
      const bool plain = column.style.key() == WorkbookStyle().key() && column.numberFormat.isEmpty();
      check(worksheet_set_column_opt(worksheet, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1),
                                     column.width > 0 ? column.width : LXW_DEF_COL_WIDTH,
                                     plain ? nullptr : cells.format(column.style, column.numberFormat),
                                     &options));
    }
    for (auto it = sheet.rowHeights.cbegin(); it != sheet.rowHeights.cend(); ++it)
      check(worksheet_set_row(worksheet, lxw_row_t(it.key() - 1), it.value(), nullptr));
    for (auto it = sheet.cells().cbegin(); it != sheet.cells().cend(); ++it) {
      const auto [row, column] = it.key();
      if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        continue;
      // Positions are turned from counting from 1 to counting from 0.
      cells.write(worksheet, std::uint32_t(row - 1), std::uint16_t(column - 1), it.value().cell,
                  it.value().style);
    }
    for (const XlsxListValidation &list : sheet.validations)
      writeList(worksheet, list);
  }

  // texts holds the UTF-8 bytes that the null-terminated items array points into, and source holds
  // the formula, so both must stay alive through worksheet_data_validation_range.
  void writeList(lxw_worksheet *worksheet, const XlsxListValidation &list) {
    lxw_data_validation validation{};
    std::vector<QByteArray> texts;
    std::vector<char *> items;
    QByteArray source;
    if (list.source.isEmpty()) {
      for (const QString &item : list.items)
        texts.push_back(item.toUtf8());
      for (QByteArray &text : texts)
        items.push_back(text.data());
      items.push_back(nullptr);
      validation.validate = LXW_VALIDATION_TYPE_LIST;
      validation.value_list = items.data();
    } else {
      // The held source has no "=", so it is added here.
      source = ('=' + list.source).toUtf8();
      validation.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
      validation.value_formula = source.data();
    }
    validation.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
    check(worksheet_data_validation_range(worksheet, lxw_row_t(list.firstRow - 1),
                                          lxw_col_t(list.firstColumn - 1), lxw_row_t(list.lastRow - 1),
                                          lxw_col_t(list.lastColumn - 1), &validation));
  }

  lxw_workbook *workbook_ = nullptr;
  std::optional<WorkbookCellWriter> cells_; // made once the workbook exists
};

} // namespace

// ---------------------------------------------------------------- sheet

void XlsxWorkbookSheet::setCell(int row, int column, const WorkbookCell &cell, const WorkbookStyle &style) {
  // A cell already there is replaced.
  cells_.insert({row, column}, {cell, style});
}

void XlsxWorkbookSheet::setText(int row, int column, const QString &text, const WorkbookStyle &style) {
  setCell(row, column, WorkbookCell::fromText(text), style);
}

const XlsxWorkbookCell *XlsxWorkbookSheet::cell(int row, int column) const {
  const auto it = cells_.constFind({row, column});
  return it == cells_.cend() ? nullptr : &it.value();
}

XlsxWorkbookCell *XlsxWorkbookSheet::cell(int row, int column) {
  const auto it = cells_.find({row, column});
  return it == cells_.end() ? nullptr : &it.value();
}

void XlsxWorkbookSheet::clearCells() { cells_.clear(); }

// cells_ is ordered by row first, so its last key holds the highest row.
int XlsxWorkbookSheet::lastRow() const { return cells_.isEmpty() ? 0 : cells_.lastKey().first; }

// ---------------------------------------------------------------- workbook

XlsxWorkbook XlsxWorkbook::read(const QString &path) { return from(XlsxReader(path)); }

XlsxWorkbook XlsxWorkbook::from(const XlsxReader &reader) {
  XlsxWorkbook book;
  for (int i = 0; i < reader.sheetCount(); ++i)
    book.sheets.append(sheetOf(reader, reader.sheet(i)));
  book.activeSheet = reader.activeSheet();
  return book;
}

XlsxWorkbookSheet *XlsxWorkbook::sheet(const QString &name) {
  const int index = indexOf(name);
  return index < 0 ? nullptr : &sheets[index];
}

// The first exact match, or -1.
int XlsxWorkbook::indexOf(const QString &name) const {
  for (int i = 0; i < sheets.size(); ++i)
    if (sheets[i].name == name)
      return i;
  return -1;
}

XlsxWorkbookSheet &XlsxWorkbook::addSheet(const QString &name) {
  // Appending can move the sheets, so pointers and references to earlier sheets may no longer be
  // valid.
  sheets.append(XlsxWorkbookSheet(name));
  return sheets.last();
}

void XlsxWorkbook::addListValidation(XlsxWorkbookSheet &sheet, int firstRow, int column, int lastRow,
                                     const QStringList &items) {
  // With no items the call does nothing.
  if (items.isEmpty())
    return; // a list of nothing would refuse every entry
  XlsxListValidation list{firstRow, column, lastRow, column, {}, {}};
  if (FitsInCellList(items)) {
    list.items = items;
    sheet.validations.append(list);
    return;
  }
  // The list sheet is found again by name, as the sheet passed in may move
  // when it is added.
  const QString target = sheet.name;
  XlsxWorkbookSheet *lists = this->sheet(kListSheetName);
  if (!lists) {
    lists = &addSheet(kListSheetName);
    lists->hidden = true;
  }
  // Items go in the column after the highest one the list sheet uses, from row 1 down. With
  // columns 1 and 2 taken and 4 items, the source names rows 1 to 4 of column 3, absolute and
  // quoted with the sheet name.
  int listColumn = 1;
  for (auto it = lists->cells().cbegin(); it != lists->cells().cend(); ++it)
    listColumn = std::max(listColumn, it.key().second + 1);
  for (int i = 0; i < items.size(); ++i)
    lists->setText(i + 1, listColumn, items[i]);
  const QString letters = ColumnLetters(listColumn);
  list.source =
      QStringLiteral("'%1'!$%2$1:$%2$%3").arg(kListSheetName, letters).arg(std::max(1, int(items.size())));
  this->sheet(target)->validations.append(list);
}

void XlsxWorkbook::writeTo(const QString &path) const {
  Writer writer(path);
  writer.write(*this);
  writer.close(path);
}

void XlsxWorkbook::save(const QString &path) const {
  ExportFile file(path);
  if (!file.open())
    throw WorkbookError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
  // The file is written to a temporary path and committed only after writeTo succeeds; failing to
  // open or commit throws with the file's error text.
  writeTo(file.temporaryPath());
  if (!file.commit())
    throw WorkbookError(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
}

QString SafeSheetName(const QString &name) {
  // Removes []:*?/\, trims whitespace, strips apostrophes from both ends and truncates to 31
  // characters, so "a/b'" becomes "ab"; an empty result becomes "Sheet1".
  static const QRegularExpression forbidden(QStringLiteral(R"([\[\]:*?/\\])"));
  QString sheet = QString(name).remove(forbidden).trimmed();
  while (sheet.startsWith('\''))
    sheet.remove(0, 1);
  while (sheet.endsWith('\''))
    sheet.chop(1);
  sheet.truncate(31);
  return sheet.isEmpty() ? QStringLiteral("Sheet1") : sheet;
}
