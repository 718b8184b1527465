/*
 * Makes WorkbookCell values from the program's QVariants and display formats, and writes them
 * through libxlsxwriter. WorkbookCellFor chooses the kind. Dates go through dateCell. Numbers are
 * read by readNumber, rounded as shown by shownNumber, and given the number format from
 * WorkbookNumberFormat; everything else becomes text through plainText. WorkbookCellWriter turns
 * each style and number format into one lxw_format, cached under a text key, then calls the
 * matching worksheet function. Any failing libxlsxwriter call becomes a WorkbookError through
 * CheckWorkbookCall or CloseWorkbookFile.
 */
#include "workbooks/WorkbookCell.h"

#include "common/GridFormat.h"
#include "data/DateText.h"

#include <xlsxwriter.h>

#include <cmath>

namespace {

// A cell holds at most this many characters.
constexpr int kMaxCellText = 32767;

// Literal text of a number format: quoted, with any double quote escaped
// outside the quotes.
QString quoted(const QString &text) {
  // An empty text adds nothing, rather than an empty pair of quotes.
  if (text.isEmpty())
    return text;
  QString out;
  // Quotes are opened and closed around runs of ordinary characters. a"b gives "a"\""b": the run
  // is closed, an escaped quote is written outside it, and a new run opens.
  bool open = false;
  for (const QChar c : text) {
    if (c == '"') {
      if (open)
        out += '"';
      open = false;
      out += QStringLiteral("\\\"");
      continue;
    }
    if (!open)
      out += '"';
    open = true;
    out += c;
  }
  if (open)
    out += '"';
  return out;
}

// Only the comma and the decimals of the pattern are kept. "0.00" stays "0.00", and "#,##0.0#"
// keeps its comma and gives "#,##0.0#". "0.#" has no fixed decimals and so gives General, while
// "0" stays "0".
QString excelPattern(const QString &pattern) {
  const qsizetype dot = pattern.indexOf('.');
  const QString fraction = dot >= 0 ? pattern.mid(dot + 1) : QString();
  int fixed = 0;
  while (fixed < fraction.size() && fraction[fixed] == '0')
    ++fixed;
  if (fixed == 0 && !fraction.isEmpty())
    return QStringLiteral("General"); // the value is already rounded as shown
  QString code = pattern.contains(',') ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (!fraction.isEmpty())
    code += '.' + QString(fixed, '0') + QString(fraction.size() - fixed, '#');
  return code;
}

// The number a value shows under the pattern, so the cell holds what the
// operator saw (7.25 under "0.#" is 7.3).
double shownNumber(double value, const QString &pattern) {
  bool ok = false;
  const double shown = FormatByDisplayFormat(value, pattern).remove(',').toDouble(&ok);
  return ok ? shown : value;
}

bool readNumber(const QVariant &value, double *number) {
  if (IsNumberValue(value)) {
    *number = value.toDouble();
    // NaN and infinity are refused, so such a value ends up as text.
    return std::isfinite(*number);
  }
  bool ok = false;
  *number = value.toString().trimmed().toDouble(&ok);
  return ok && std::isfinite(*number);
}

QString plainText(const QVariant &value) {
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
    return QString::number(value.toDouble(), 'g', 15);
  if (value.typeId() == QMetaType::QDateTime)
    return ToDisplayDateTime(value.toDateTime());
  if (value.typeId() == QMetaType::QDate)
    return ToDisplayDate(value.toDate());
  return value.toString();
}

WorkbookCell dateCell(const QVariant &value, bool withTime) {
  const QDateTime at = FromStorageValue(value);
  // A value that does not convert, or that falls outside the years 1900 to 9999, is kept as its
  // stored text.
  if (!at.isValid() || at.date().year() < 1900 || at.date().year() > 9999)
    return WorkbookCell::fromText(value.toString());
  WorkbookCell cell;
  cell.kind = WorkbookCell::Kind::DateTime;
  // A date-only cell drops any time part, so it reads as midnight of its day.
  cell.dateTime = withTime ? at : QDateTime(at.date(), QTime(0, 0));
  cell.numberFormat = withTime ? WorkbookDateTimeFormat() : WorkbookDateFormat();
  return cell;
}

// Only the red, green and blue bytes are passed on, as 0xRRGGBB; the alpha bits are masked off.
lxw_color_t rgb(const QColor &color) { return lxw_color_t(color.rgb() & 0xFFFFFF); }

} // namespace

WorkbookCell WorkbookCell::fromText(const QString &text) {
  WorkbookCell cell;
  cell.kind = Kind::Text;
  cell.text = text;
  return cell;
}

QString WorkbookDateFormat() { return QStringLiteral("yyyy-m-d"); }

QString WorkbookDateTimeFormat() { return QStringLiteral("yyyy-m-d h:mm:ss"); }

QString WorkbookNumberFormat(const QString &displayFormat) {
  const DisplayFormatParts parts = SplitDisplayFormat(displayFormat);
  if (parts.pattern.isEmpty())
    return QString();
  const QString number = excelPattern(parts.pattern);
  // With prefix "￥" and pattern "0.00", the result is "￥"0.00;"￥-"0.00. The second section applies
  // to negative numbers.
  const QString positive = quoted(parts.prefix) + number + quoted(parts.suffix);
  if (parts.prefix.isEmpty())
    return positive; // the sign leads, as in the program
  // A single section would put the sign before the leading text ("-￥5");
  // the program shows "￥-5".
  return positive + ';' + quoted(parts.prefix + '-') + number + quoted(parts.suffix);
}

WorkbookCell WorkbookCellFor(const QVariant &value, const QString &displayFormat, WorkbookValueKind kind) {
  // Null and invalid values give a blank cell, whatever the kind.
  if (!value.isValid() || value.isNull())
    return {};
  switch (kind) {
  case WorkbookValueKind::Date:
    return dateCell(value, false);
  case WorkbookValueKind::DateTime:
    return dateCell(value, true);
  case WorkbookValueKind::Text:
    return WorkbookCell::fromText(plainText(value));
  case WorkbookValueKind::Auto:
    break;
  }
  // Under Auto, only real QDateTime and QDate values are dates; date texts stay text unless the
  // caller asks for a date kind.
  if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
    return dateCell(value, value.typeId() == QMetaType::QDateTime);

  const DisplayFormatParts parts = SplitDisplayFormat(displayFormat);
  double number = 0;
  // Text is read as a number only under a format with a pattern. "12.5" under "0.#" becomes 12.5,
  // while "000123" with no format stays text.
  const bool isNumber = IsNumberValue(value) || !parts.pattern.isEmpty();
  if (!isNumber || !readNumber(value, &number))
    return WorkbookCell::fromText(plainText(value));
  if (!displayFormat.isEmpty() && parts.pattern.isEmpty())
    return WorkbookCell::fromText(displayFormat); // a format without a number shows only itself
  WorkbookCell cell;
  cell.kind = WorkbookCell::Kind::Number;
  cell.number = parts.pattern.isEmpty() ? number : shownNumber(number, parts.pattern);
  cell.numberFormat = WorkbookNumberFormat(displayFormat);
  return cell;
}

QString WorkbookStyle::key() const {
  // The flags are packed as bold 1, italic 2, wrap 4 and medium borders 8, so bold with wrap gives
  // 5. Styles with equal keys share one format.
  return QStringList{fontName,
                     QString::number(fontSize),
                     QString::number(int(bold) | int(italic) << 1 | int(wrap) << 2 | int(mediumBorders) << 3),
                     fontColor.isValid() ? fontColor.name() : QString(),
                     fillColor.isValid() ? fillColor.name() : QString(),
                     QString::number(int(align)),
                     QString::number(borders)}
      .join('|');
}

lxw_format *WorkbookCellWriter::format(const WorkbookStyle &style, const QString &numberFormat) {
  const QString key = style.key() + '|' + numberFormat;
  if (lxw_format *known = formats_.value(key))
    return known;
  // Formats belong to the workbook, so the cached pointers are usable only while it lives.
  lxw_format *format = workbook_add_format(workbook_);
  if (!format)
    throw WorkbookError(QStringLiteral("内存不足，不能写入工作簿"));
  if (!style.fontName.isEmpty())
    format_set_font_name(format, style.fontName.toUtf8().constData());
  if (style.fontSize > 0)
    format_set_font_size(format, style.fontSize);
  if (style.bold)
    format_set_bold(format);
  if (style.italic)
    format_set_italic(format);
  if (style.wrap)
    format_set_text_wrap(format);
  if (style.fontColor.isValid())
    format_set_font_color(format, rgb(style.fontColor));
  if (style.fillColor.isValid())
    format_set_bg_color(format, rgb(style.fillColor));
  // Only one horizontal alignment is applied: centre wins over right, and right over left.
  if (style.align & Qt::AlignHCenter)
    format_set_align(format, LXW_ALIGN_CENTER);
  else if (style.align & Qt::AlignRight)
    format_set_align(format, LXW_ALIGN_RIGHT);
  else if (style.align & Qt::AlignLeft)
    format_set_align(format, LXW_ALIGN_LEFT);
  if (style.align & Qt::AlignTop)
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
  else if (style.align & Qt::AlignBottom)
    format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM);
  else if (style.align & Qt::AlignVCenter)
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
  // All four sides drawn share one weight.
  const uint8_t border = style.mediumBorders ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
  if (style.borders & WorkbookStyle::Left)
    format_set_left(format, border);
  if (style.borders & WorkbookStyle::Top)
    format_set_top(format, border);
  if (style.borders & WorkbookStyle::Right)
    format_set_right(format, border);
  if (style.borders & WorkbookStyle::Bottom)
    format_set_bottom(format, border);
  if (!numberFormat.isEmpty())
    format_set_num_format(format, numberFormat.toUtf8().constData());
  formats_.insert(key, format);
  return format;
}

void WorkbookCellWriter::write(lxw_worksheet *sheet, std::uint32_t row, std::uint16_t column,
                               const WorkbookCell &cell, const WorkbookStyle &style) {
  lxw_error error = LXW_NO_ERROR;
  switch (cell.kind) {
  case WorkbookCell::Kind::Blank:
    // A blank cell with no border and no fill is not written at all, and error stays LXW_NO_ERROR.
    if (style.borders || style.fillColor.isValid())
      error = worksheet_write_blank(sheet, row, column, format(style));
    break;
  case WorkbookCell::Kind::Text: {
    // The text is cut to the cell limit in characters before it is converted to UTF-8.
    const QByteArray text = cell.text.left(kMaxCellText).toUtf8();
    error = worksheet_write_string(sheet, row, column, text.constData(), format(style, QStringLiteral("@")));
    break;
  }
  case WorkbookCell::Kind::Number:
    error = worksheet_write_number(sheet, row, column, cell.number, format(style, cell.numberFormat));
    break;
  case WorkbookCell::Kind::DateTime: {
    const QDate date = cell.dateTime.date();
    const QTime time = cell.dateTime.time();
    // Only whole seconds are passed on; milliseconds are dropped.
    lxw_datetime at{date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
    error = worksheet_write_datetime(sheet, row, column, &at, format(style, cell.numberFormat));
    break;
  }
  }
  CheckWorkbookCall(error);
}

void CheckWorkbookCall(int error) {
  if (error != LXW_NO_ERROR)
    throw WorkbookError(
        QStringLiteral("不能写入工作簿：%1").arg(QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void CloseWorkbookFile(lxw_workbook *workbook, const QString &path) {
  // workbook_close is the call that writes the file, so errors in saving show up here.
  const lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR)
    throw WorkbookError(
        QStringLiteral("不能写入工作簿 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(error))));
}
