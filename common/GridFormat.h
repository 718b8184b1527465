#pragma once
// How grid cells and footers turn values into text and colours: display
// formats in the style the lists are described in ("￥0.#", "总计：0.#笔",
// "累计：#条"), and the stored colour numbers of the program.

#include <QColor>
#include <QString>
#include <QVariant>

// Background of rows that need attention: expired leases, goods out of stock,
// stopped cards.
QColor WarnColor();
// Background of gift sale lines and goods whose promotion still runs.
QColor MoneyGreenColor();

// A colour stored as the old program stored it: an integer whose low byte is
// red, then green, then blue (0x00BBGGRR). Numbers outside that range (the
// old system colours) give an invalid colour, so the caller keeps its own.
QColor ColorFromBgr(qint64 bgr);

// The display format of money cells and money sums: the currency sign of the
// language followed by MoneyFormat.
QString CurrentMoneyDisplayFormat();

// Formats a number by a display format: the first run of "0", "#", "." and
// "," is the number's pattern, everything around it is copied. The pattern
// gives the decimals ("0.#" at most one, "0.00" always two); "0.#" and
// "0.##" round as money does. "#" alone shows a zero as "0", so an empty
// list counts "累计：0条". A format without a pattern is returned as it is.
QString FormatByDisplayFormat(double value, const QString &format);

// A display format cut where FormatByDisplayFormat cuts it: the text before
// the number's pattern, the pattern ("0.#", "#,##0.00"), the text after. A
// format without a pattern is all prefix.
struct DisplayFormatParts {
  QString prefix;
  QString pattern;
  QString suffix;
};
DisplayFormatParts SplitDisplayFormat(const QString &format);

// True when the value holds a number (an integer or a real from the
// database, or a number the program put there).
bool IsNumberValue(const QVariant &value);
