#include "data/AmountCheck.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Digits with an optional sign, point and exponent; no "inf", "nan",
// hexadecimal or thousands separators, which toDouble would take.
bool isPlainNumber(const QString &text) {
  // Static, so it is compiled once; ".5" and "5." both match, while "." and an empty text match
  // neither branch.
  static const QRegularExpression number(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  return number.match(text).hasMatch();
}

} // namespace

std::optional<double> CheckedAmount(double value, AmountRange range) {
  // The isfinite test is needed because NaN fails both range comparisons and would otherwise pass.
  if (!std::isfinite(value) || value < range.min || value > range.max)
    return std::nullopt;
  return value;
}

std::optional<double> CheckedAmount(const QString &text, AmountRange range) {
  const QString trimmed = text.trimmed();
  if (!isPlainNumber(trimmed))
    return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  return ok ? CheckedAmount(value, range) : std::nullopt;
}

std::optional<qint64> CheckedWholeNumber(const QString &text, qint64 min, qint64 max) {
  // At most 18 digits stays below the qint64 limit, so toLongLong cannot overflow and needs no ok
  // check.
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
  const QString trimmed = text.trimmed();
  if (!whole.match(trimmed).hasMatch())
    return std::nullopt;
  const qint64 value = trimmed.toLongLong();
  if (value < min || value > max)
    return std::nullopt;
  return value;
}
