/*
 * Splits report object contents into literal text and references, writes parts back in the same
 * syntax, and turns values into shown text or workbook cells under a reference's format.
 * ParseReportText scans for each '['. It takes "[[" as an escaped bracket, and otherwise matches
 * the reference pattern anchored at that bracket. WriteReportText doubles every '[' of a literal,
 * so its output parses again into the same references and literals. IsReportFormat limits the
 * formats a parsed reference may carry. FormatReportValue and ReportCellValue both handle the four
 * named formats first and treat any other format as a number pattern.
 */
#include "reports/ReportText.h"

#include "common/GridFormat.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "data/ShopSettings.h"

#include <QRegularExpression>

namespace {

const QString kMoney = QStringLiteral("money");
const QString kCurrency = QStringLiteral("currency");
const QString kDate = QStringLiteral("date");
const QString kDateTime = QStringLiteral("datetime");

// One reference, anchored at the opening bracket. Field names are quoted so
// that the Chinese and bracketed column names of the views need no escaping.
const QRegularExpression &referencePattern() {
  // Capture groups follow the alternatives in order: 1 holds a system name; 2 to 4 hold SUM's data
  // set, quoted field and optional format; 5 holds COUNT's data set; 6 to 8 hold a plain field's
  // data set, quoted field and format. A format runs to the closing bracket, so it cannot hold ']'
  // or a line break.
  static const QRegularExpression pattern(
      QStringLiteral(R"re(\[(?:(Page#|TotalPages#|Date|Line#))re"
                     R"re(|SUM\(([A-Za-z_][A-Za-z0-9_]*)\."([^"\n]+)"\)(?::([^\]\n]+))?)re"
                     R"re(|COUNT\(([A-Za-z_][A-Za-z0-9_]*)\))re"
                     R"re(|([A-Za-z_][A-Za-z0-9_]*)\."([^"\n]+)"(?::([^\]\n]+))?)\])re"));
  return pattern;
}

const QRegularExpression &numberPattern() {
  // Accepts runs of 0, # and commas with an optional fraction of 0 and #, such as "#,##0.00"; "0."
  // and ".00" both fail, because each side needs at least one character.
  static const QRegularExpression pattern(QStringLiteral(R"(^[0#,]+(\.[0#]+)?$)"));
  return pattern;
}

void appendLiteral(QList<ReportTextPart> &parts, const QString &text) {
  if (text.isEmpty())
    return;
  // Merging keeps a single Literal between references, so "a[[b" parses to one literal "a[b"
  // rather than three parts.
  if (!parts.isEmpty() && parts.last().kind == ReportTextPart::Kind::Literal)
    parts.last().text += text;
  else
    parts.append({ReportTextPart::Kind::Literal, text, {}, {}, {}});
}

ReportTextPart systemPart(const QString &name) {
  ReportTextPart part;
  // Only capture group 1 reaches this function, so the final else means Line#; the part's text,
  // data set, field and format stay empty.
  if (name == "Page#")
    part.kind = ReportTextPart::Kind::Page;
  else if (name == "TotalPages#")
    part.kind = ReportTextPart::Kind::TotalPages;
  else if (name == "Date")
    part.kind = ReportTextPart::Kind::Date;
  else
    part.kind = ReportTextPart::Kind::Line;
  return part;
}

QString excerpt(const QString &contents, qsizetype at) {
  // Up to 30 characters from the unrecognised bracket, cut at the first line break, so the error
  // message quotes one line.
  QString text = contents.mid(at, 30);
  const qsizetype newline = text.indexOf('\n');
  if (newline >= 0)
    text.truncate(newline);
  return text;
}

QString plainNumber(double value) { return QString::number(value, 'g', 15); }

} // namespace

QList<ReportTextPart> ParseReportText(const QString &contents) {
  QList<ReportTextPart> parts;
  qsizetype at = 0;
  while (at < contents.size()) {
    const qsizetype open = contents.indexOf('[', at);
    if (open < 0) {
      appendLiteral(parts, contents.mid(at));
      break;
    }
    appendLiteral(parts, contents.mid(at, open - at));
    // "[[" is tested before the pattern, so an escaped bracket never reaches the matcher and
    // cannot raise an error.
    if (open + 1 < contents.size() && contents[open + 1] == '[') {
      appendLiteral(parts, QStringLiteral("["));
      at = open + 2;
      continue;
    }
    const QRegularExpressionMatch match = referencePattern().match(
        contents, open, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    // A bracket that matches no reference is an error rather than literal text; for example
    // "[abc]" has no dot and quoted field, so it throws.
    if (!match.hasMatch())
      throw ReportTemplateError(QStringLiteral("无法识别的引用“%1”").arg(excerpt(contents, open)));

    ReportTextPart part;
    // Exactly one alternative matched, and each alternative's first group needs at least one
    // character, so the first non-empty group decides the kind.
    if (!match.captured(1).isEmpty()) {
      part = systemPart(match.captured(1));
    } else if (!match.captured(2).isEmpty()) {
      part = {ReportTextPart::Kind::Sum, {}, match.captured(2), match.captured(3), match.captured(4)};
    } else if (!match.captured(5).isEmpty()) {
      part = {ReportTextPart::Kind::Count, {}, match.captured(5), {}, {}};
    } else {
      part = {ReportTextPart::Kind::Field, {}, match.captured(6), match.captured(7), match.captured(8)};
    }
    // Only Sum and Field parts can carry a format; a name such as ":abc" is neither a named format
    // nor a number pattern and throws here.
    if (!part.format.isEmpty() && !IsReportFormat(part.format))
      throw ReportTemplateError(QStringLiteral("未知的格式“%1”").arg(part.format));
    parts.append(part);
    // Scanning resumes just after the closing bracket, so the reference's text is never read again
    // as a literal.
    at = match.capturedEnd();
  }
  return parts;
}

QString WriteReportText(const QList<ReportTextPart> &parts) {
  QString text;
  for (const ReportTextPart &part : parts) {
    // The colon is written only with a format, so a reference parsed without one writes back
    // without it.
    const QString format = part.format.isEmpty() ? QString() : ":" + part.format;
    switch (part.kind) {
    case ReportTextPart::Kind::Literal:
      // Doubling '[' undoes the "[[" rule in ParseReportText; ']' needs no escape, because parsing
      // only looks for '['.
      text += QString(part.text).replace("[", "[[");
      break;
    case ReportTextPart::Kind::Field:
      text += QStringLiteral("[%1.\"%2\"%3]").arg(part.dataSet, part.field, format);
      break;
    case ReportTextPart::Kind::Sum:
      text += QStringLiteral("[SUM(%1.\"%2\")%3]").arg(part.dataSet, part.field, format);
      break;
    case ReportTextPart::Kind::Count:
      text += QStringLiteral("[COUNT(%1)]").arg(part.dataSet);
      break;
    case ReportTextPart::Kind::Page:
      text += QStringLiteral("[Page#]");
      break;
    case ReportTextPart::Kind::TotalPages:
      text += QStringLiteral("[TotalPages#]");
      break;
    case ReportTextPart::Kind::Date:
      text += QStringLiteral("[Date]");
      break;
    case ReportTextPart::Kind::Line:
      text += QStringLiteral("[Line#]");
      break;
    }
  }
  return text;
}

bool IsReportFormat(const QString &format) {
  // Named formats are compared exactly, so "Money" is only accepted if it fits the number pattern,
  // which it does not.
  return format == kMoney || format == kCurrency || format == kDate || format == kDateTime ||
         numberPattern().match(format).hasMatch();
}

QString FormatReportValue(const QVariant &value, const QString &format) {
  // An invalid or null value shows as empty text under every format, before any conversion is
  // tried.
  if (!value.isValid() || value.isNull())
    return QString();
  if (format == kDate || format == kDateTime) {
    // A date format reads the value through FromStorageValue; a value it cannot read shows as its
    // own text rather than as empty.
    const QDateTime at = FromStorageValue(value);
    if (!at.isValid())
      return value.toString();
    return format == kDate ? ToDisplayDate(at.date()) : ToDisplayDateTime(at);
  }
  if (!format.isEmpty()) {
    bool ok = false;
    // Any other non-empty format needs a number; the text "abc" under "money" fails the conversion
    // and shows as "abc".
    const double number = value.toDouble(&ok);
    if (!ok)
      return value.toString();
    if (format == kMoney)
      return FormatMoney(number);
    if (format == kCurrency)
      return FormatByDisplayFormat(number, CurrentMoneyDisplayFormat());
    // The remaining formats are handed to FormatByDisplayFormat as display patterns, such as
    // "#,##0.00".
    return FormatByDisplayFormat(number, format);
  }
  // With no format, the value's own type decides how it is shown.
  switch (value.typeId()) {
  case QMetaType::Double:
  case QMetaType::Float:
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0.3", not
    // "0.30000000000000004".
    return plainNumber(value.toDouble());
  case QMetaType::QDateTime:
    return ToDisplayDateTime(value.toDateTime());
  case QMetaType::QDate:
    return ToDisplayDate(value.toDate());
  default:
    return value.toString();
  }
}

WorkbookCell ReportCellValue(const QVariant &value, const QString &format) {
  // Unlike FormatReportValue, "money" takes the pattern from the current settings' MoneyFormat; an
  // empty format passes an empty pattern and leaves the cell's type to WorkbookCellFor.
  if (format == kDate)
    return WorkbookCellFor(value, QString(), WorkbookValueKind::Date);
  if (format == kDateTime)
    return WorkbookCellFor(value, QString(), WorkbookValueKind::DateTime);
  if (format == kMoney)
    return WorkbookCellFor(value, CurrentSettings()->MoneyFormat);
  if (format == kCurrency)
    return WorkbookCellFor(value, CurrentMoneyDisplayFormat());
  return WorkbookCellFor(value, format);
}
