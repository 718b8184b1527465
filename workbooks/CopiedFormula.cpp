/*
 * Rewrites a formula for a cell that lies rows further down and columns further right, in one
 * left-to-right scan that builds a new string. Quoted texts, quoted sheet names and bracketed
 * parts are copied whole, and other punctuation is copied one character at a time. Each run of
 * name characters goes to movedCell, or, when it stands beside a colon, to movedRangeEnd. These
 * return the moved reference, "#REF!" when it leaves the sheet, or nothing when the run is not a
 * reference, in which case it stays as written. The only state kept between calls is the static
 * compiled patterns.
 */
#include "workbooks/CopiedFormula.h"

#include "workbooks/WorkbookListRule.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The last row and column a worksheet has; a cell or range end past them is taken as a name and
// left alone.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
const QString kRefError = QStringLiteral("#REF!");

// "$" counts as a name character so that "$B$3" arrives as one run. "." and "\\" also count, so a
// run such as "A1.x" stays whole and fails the cell pattern instead of being split into a
// reference.
bool isNameCharacter(QChar c) {
  return c.isLetterOrNumber() || c == '_' || c == '.' || c == '\\' || c == '$';
}

// Letters count from 1 with no zero digit, so "AB" gives 1*26 + 2 = 28. Lower case is folded up
// before subtracting 'A'.
int columnNumber(const QString &letters) {
  int column = 0;
  for (const QChar letter : letters)
    column = column * 26 + (letter.toUpper().unicode() - 'A' + 1);
  return column;
}

// A row or column number moved by offset unless it is absolute; nothing
// when it leaves the sheet.
std::optional<int> moved(int number, bool absolute, int offset, int last) {
  // For example, moved(3, false, 3, kMaxRows) gives 6, while moved(2, false, -3, kMaxRows) gives
  // -1, which is off the sheet, so nothing.
  const int to = absolute ? number : number + offset;
  return to >= 1 && to <= last ? std::optional<int>(to) : std::nullopt;
}

// "B3", "$B3", "B$3", "$B$3".
std::optional<QString> movedCell(const QString &token, int rows, int columns) {
  static const QRegularExpression cell(QStringLiteral(R"(^(\$?)([A-Za-z]{1,3})(\$?)([0-9]{1,7})$)"));
  const QRegularExpressionMatch match = cell.match(token);
  if (!match.hasMatch())
    return std::nullopt;
  // "XFE1" reads as column 16385, past kMaxColumns, so it is returned as nothing and copied
  // unchanged, like row 0.
  const int column = columnNumber(match.captured(2));
  const int row = match.captured(4).toInt();
  if (column > kMaxColumns || row < 1 || row > kMaxRows)
    return std::nullopt; // a name, not a reference
  const auto toColumn = moved(column, !match.captured(1).isEmpty(), columns, kMaxColumns);
  const auto toRow = moved(row, !match.captured(3).isEmpty(), rows, kMaxRows);
  if (!toColumn || !toRow)
    return kRefError;
  // The "$" marks are put back exactly as written. The letters are regenerated by ColumnLetters,
  // so their case is whatever that function produces.
  return match.captured(1) + ColumnLetters(*toColumn) + match.captured(3) + QString::number(*toRow);
}

// One end of a whole-column ("B:D") or whole-row ("3:5") range.
std::optional<QString> movedRangeEnd(const QString &token, int rows, int columns) {
  static const QRegularExpression column(QStringLiteral(R"(^(\$?)([A-Za-z]{1,3})$)"));
  static const QRegularExpression row(QStringLiteral(R"(^(\$?)([0-9]{1,7})$)"));
  // Tokens that would be whole cells have already gone through movedCell, so here only bare
  // letters or bare digits match. A lone "B" matches the column pattern and "3" matches the row
  // pattern.
  if (const QRegularExpressionMatch match = column.match(token); match.hasMatch()) {
    const int number = columnNumber(match.captured(2));
    if (number > kMaxColumns)
      return std::nullopt;
    const auto to = moved(number, !match.captured(1).isEmpty(), columns, kMaxColumns);
    return to ? match.captured(1) + ColumnLetters(*to) : kRefError;
  }
  if (const QRegularExpressionMatch match = row.match(token); match.hasMatch()) {
    const auto to = moved(match.captured(2).toInt(), !match.captured(1).isEmpty(), rows, kMaxRows);
    return to ? match.captured(1) + QString::number(*to) : kRefError;
  }
  return std::nullopt;
}

// Past the quoted text or sheet name that starts at at; a doubled quote
// stays inside it.
qsizetype pastQuoted(const QString &formula, qsizetype at) {
  // The closing quote must match the opening one, either " or '. For 'It''s' the doubled quote is
  // stepped over and the scan ends after the final quote. An unclosed quote runs to the end of the
  // formula.
  const QChar quote = formula[at];
  for (qsizetype end = at + 1; end < formula.size(); ++end)
    if (formula[end] == quote) {
      if (end + 1 < formula.size() && formula[end + 1] == quote)
        ++end;
      else
        return end + 1;
    }
  return formula.size();
}

// Past the bracketed part that starts at at: a structured reference
// ("表1[[#此行],[数量]]") or an external workbook's number ("[1]").
qsizetype pastBrackets(const QString &formula, qsizetype at) {
  // Nesting is counted so that "[[#a],[b]]" goes 1,2,1,2,1,0 and ends only at the outer bracket.
  // An unbalanced bracket runs to the end.
  int depth = 0;
  for (qsizetype end = at; end < formula.size(); ++end) {
    if (formula[end] == '[')
      ++depth;
    else if (formula[end] == ']' && --depth == 0)
      return end + 1;
  }
  return formula.size();
}

} // namespace

QString CopiedFormula(const QString &formula, int rows, int columns) {
  QString out;
  out.reserve(formula.size() + 8);
  for (qsizetype at = 0; at < formula.size();) {
    const QChar c = formula[at];
    // The opening character of a quote or bracket is checked before runs are collected, so a sheet
    // or table name inside it is never tried as a reference.
    if (c == '"' || c == '\'' || c == '[') {
      const qsizetype end = c == '[' ? pastBrackets(formula, at) : pastQuoted(formula, at);
      out += QStringView(formula).mid(at, end - at);
      at = end;
      continue;
    }
    if (!isNameCharacter(c)) {
      out += c;
      ++at;
      continue;
    }
    qsizetype end = at;
    while (end < formula.size() && isNameCharacter(formula[end]))
      ++end;
    const QString token = formula.mid(at, end - at);
    const QChar next = end < formula.size() ? formula[end] : QChar();
    // Both neighbours matter for a range: in "B:D", "B" has ":" after it and "D" has ":" before
    // it, so each is tried as a range end.
    const QChar before = at > 0 ? formula[at - 1] : QChar();
    std::optional<QString> result;
    // A function's name, a sheet's name and a table's name stay.
    if (next != '(' && next != '!' && next != '[') {
      result = movedCell(token, rows, columns);
      // A bare column or row number is a reference only as part of a range, so it is tried only
      // beside a colon. Elsewhere, as with a name such as "x", it stays.
      if (!result && (next == ':' || before == ':'))
        result = movedRangeEnd(token, rows, columns);
    }
    // When no reference was found, the run is copied as written, which keeps names and numbers
    // intact.
    out += result.value_or(token);
    at = end;
  }
  return out;
}
