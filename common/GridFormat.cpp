/*
 * Turns numbers into text by display formats and stored integers into colours. SplitDisplayFormat
 * cuts a format into prefix, number pattern and suffix. formatNumber renders the value by the
 * pattern's decimal count and thousands grouping, and FormatByDisplayFormat puts the prefix and
 * suffix back around it. Patterns with one or two decimals go through FormatMoneyAs, so money
 * rounding is decided in one place.
 */
#include "common/GridFormat.h"

#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/ShopSettings.h"

#include <cmath>

QColor WarnColor() { return ColorFromBgr(WarnColorBgr); }

QColor MoneyGreenColor() { return QColor(192, 220, 192); }

QColor ColorFromBgr(qint64 bgr) {
  if (bgr < 0 || bgr > 0xFFFFFF)
    return QColor();
  // The low byte is red and the high byte blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString CurrentMoneyDisplayFormat() {
  // Before the runtime settings are applied the display format is still
  // empty; the sign of the first language stands in.
  const auto settings = CurrentSettings();
  if (!settings->MoneyDisplayFormat.isEmpty())
    return settings->MoneyDisplayFormat;
  return QStringLiteral("￥") + settings->MoneyFormat;
}

bool IsNumberValue(const QVariant &value) {
  switch (value.typeId()) {
  case QMetaType::Double:
  case QMetaType::Float:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::Short:
  case QMetaType::UShort:
    return true;
  default:
    return false;
  }
}

namespace {

bool isPatternChar(QChar c) { return c == '0' || c == '#' || c == '.' || c == ','; }

QString groupThousands(const QString &digits) {
  QString integer = digits;
  QString rest;
  const int dot = integer.indexOf('.');
  if (dot >= 0) {
    rest = integer.mid(dot);
    integer.truncate(dot);
  }
  const bool negative = integer.startsWith('-');
  if (negative)
    integer.remove(0, 1);
  // Commas are inserted from the right so that earlier positions stay valid: "1234567" gets a
  // comma at 4 ("1234,567"), then at 1 ("1,234,567"). The sign is removed first so "-123" never
  // becomes "-,123".
  for (int at = integer.size() - 3; at > 0; at -= 3)
    integer.insert(at, ',');
  return (negative ? "-" : "") + integer + rest;
}

QString formatNumber(double value, const QString &pattern) {
  const int dot = pattern.indexOf('.');
  const QString fraction = dot >= 0 ? pattern.mid(dot + 1) : QString();
  const int maxDecimals = int(fraction.size());
  int minDecimals = 0;
  // Only the leading zeros of the fraction are required decimals: "0.0#" allows 2 and requires 1,
  // while "0.#0" requires none.
  while (minDecimals < maxDecimals && fraction[minDecimals] == '0')
    ++minDecimals;

  QString text;
  if (maxDecimals == 0) {
    // A pattern without a fraction rounds half away from zero, so 2.5 shows as "3" and -2.5 as
    // "-3".
    const long long whole = std::llround(value);
    text = QString::number(whole);
  } else if (maxDecimals <= 2) {
    // Money precision: the program's one rounding rule.
    text = FormatMoneyAs(value, maxDecimals == 1 ? QStringLiteral("0.#") : QStringLiteral("0.##"));
  } else {
    text = QString::number(value, 'f', maxDecimals);
    while (text.endsWith('0'))
      text.chop(1);
    if (text.endsWith('.'))
      text.chop(1);
    // Chopping trailing zeros can leave a tiny negative as "-0" (for example -0.0001 with
    // "0.###"), so it is shown as "0".
    if (text == "-0")
      text = "0";
  }
  if (minDecimals > 0) {
    int dotAt = int(text.indexOf('.'));
    if (dotAt < 0) {
      text += '.';
      dotAt = int(text.size()) - 1;
    }
    // Pads to the required decimals: "3" with "0.00" becomes "3.", then "3.00".
    const int have = int(text.size()) - dotAt - 1;
    if (have < minDecimals)
      text += QString(minDecimals - have, '0');
  }
  if (pattern.contains(','))
    text = groupThousands(text);
  return text;
}

} // namespace

DisplayFormatParts SplitDisplayFormat(const QString &format) {
  int start = 0;
  // The pattern starts at the first '0' or '#', so a "." or "," before it stays in the prefix.
  while (start < format.size() && !(format[start] == '0' || format[start] == '#'))
    ++start;
  if (start == format.size())
    return {format, QString(), QString()};
  int end = start;
  while (end < format.size() && isPatternChar(format[end]))
    ++end;
  // A "." or "," right after the number is text ("共0.#件." keeps its dot).
  while (end > start && !(format[end - 1] == '0' || format[end - 1] == '#'))
    --end;
  // "￥#,##0.00元" splits into "￥", "#,##0.00" and "元".
  return {format.left(start), format.mid(start, end - start), format.mid(end)};
}

QString FormatByDisplayFormat(double value, const QString &format) {
  const DisplayFormatParts parts = SplitDisplayFormat(format);
  if (parts.pattern.isEmpty())
    return format;
  return parts.prefix + formatNumber(value, parts.pattern) + parts.suffix;
}
