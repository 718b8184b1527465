#pragma once
// The one check every amount and quantity passes before the program stores
// it or pays with it, whatever it comes from: a field the operator typed, a
// cell of an imported workbook, a value read back from the database. An
// amount is a finite number inside the range of its column; anything else
// (a text that is no number, "inf", "nan", 1e300, a negative price) is
// refused, and the caller shows its own message or marks its row.
//
//   const std::optional<double> rent = CheckedAmount(text, kRentRange);
//   if (!rent)
//     return refuse(QStringLiteral("请输入正确的数值！"));

#include <QString>

#include <optional>

// The values a column takes, both ends included.
struct AmountRange {
  double min = 0;
  double max = 0;
};

// Goods: prices, costs and the pieces of one stock change, as the goods
// editor and the stock windows have always taken them.
inline constexpr AmountRange kGoodsPriceRange{0, 65535};
inline constexpr AmountRange kGoodsQuantityRange{0, 65535};
// A stock change that may go either way (a withdrawal is negative).
inline constexpr AmountRange kSignedGoodsQuantityRange{-65535, 65535};
// A cubby's monthly rent.
inline constexpr AmountRange kRentRange{0, 65535};
// Money a shop keeps count of: stored value, top-ups, points, payments.
inline constexpr AmountRange kMoneyRange{0, 99999999};
// A booking or shift item, an income or an expense.
inline constexpr AmountRange kSignedMoneyRange{-99999999, 99999999};
// A percentage (the commission rate of a settlement).
inline constexpr AmountRange kPercentRange{0, 100};
// A discount in tenths: 10 is the full price, above 10 a dearer one.
inline constexpr AmountRange kZheKouRange{0, 100};
// A till line's quantity or amount as the cashier edits it.
inline constexpr AmountRange kSaleLineRange{0, 500000};
// A change to the cubbies' rent, a rise or (negative) a cut.
inline constexpr AmountRange kRentChangeRange{-65535, 65535};

// The value when it is finite and inside the range.
std::optional<double> CheckedAmount(double value, AmountRange range);
// A typed or stored text as such a value: trimmed, a plain decimal number
// ("12", "-3.5", ".5", "1e3"); nothing for an empty text, a text that is no
// number, or one outside the range.
std::optional<double> CheckedAmount(const QString &text, AmountRange range);
// The same for a whole number (a count of cubbies, an ID in a cell).
std::optional<qint64> CheckedWholeNumber(const QString &text, qint64 min, qint64 max);
