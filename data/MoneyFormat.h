#pragma once
// Money texts under the configured precision (MoneyFormat "0.#" or "0.##"):
// rounded half away from zero after cutting binary noise, trailing zeros
// dropped, never "-0".

#include <QString>

#include <optional>

class Db;

// The money format of the precision setting JingDu: "0.##" for "精确到分"
// (1), "0.#" for "精确到角" (0).
QString MoneyFormatOf(int jingDu);
// Makes the format the program's MoneyFormat and the display format of money
// columns with it (MoneyDisplayFormat: the currency sign, translated, before
// it), so amounts formatted from now on follow it.
void ApplyMoneyFormat(Db &db, const QString &format);

// Formats with the global MoneyFormat.
QString FormatMoney(double value);
// Trims and formats a number text; a text that is not a number comes back
// unchanged (not trimmed).
QString FormatMoneyStr(const QString &text);

// The same under an explicit format ("0.#" or "0.##").
QString FormatMoneyAs(double value, const QString &format);

// A value at money precision, as a number.
double RoundMoney(double value);

// A typed amount as a number; nothing for a text that is none (empty, a lone
// point, two points, not finite).
std::optional<double> AmountOf(const QString &text);
