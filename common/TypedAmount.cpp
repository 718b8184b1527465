/*
 * Sorts typed text into empty, not a number, out of range or accepted, by checking it against the
 * column's range and then against every finite double.
 */
#include "common/TypedAmount.h"

#include <limits>

TypedAmount ReadTypedAmount(const QString &text, AmountRange range) {
  if (text.trimmed().isEmpty())
    return {0, TypedAmount::Fault::Empty};
  if (const std::optional<double> value = CheckedAmount(text, range))
    return {*value, TypedAmount::Fault::None};
  constexpr AmountRange anyFinite{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
  if (const std::optional<double> outside = CheckedAmount(text, anyFinite))
    return {*outside, TypedAmount::Fault::OutOfRange};
  return {0, TypedAmount::Fault::NotANumber};
}
