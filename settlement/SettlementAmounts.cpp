/*
 * Reads the typed rate and derives the settlement figures, each rounded to money precision before
 * it feeds the next.
 */
#include "settlement/SettlementAmounts.h"

#include "data/AmountCheck.h"
#include "data/MoneyFormat.h"

#include <limits>

namespace {

// Every finite number: what tells a rate out of range from no number at all.
constexpr AmountRange kAnyNumber{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};

} // namespace

QString CheckSettlementRate(const QString &typed) {
  if (typed.trimmed().isEmpty() || CheckedAmount(typed, kPercentRange))
    return {};
  // A text outside kPercentRange is parsed again over every finite number: "150" parses and is out
  // of range, "abc" does not and is no number.
  return CheckedAmount(typed, kAnyNumber) ? kRateOutOfRange : kRateNotNumber;
}

std::optional<double> SettlementRate(const QString &typed) {
  if (!CheckSettlementRate(typed).isEmpty())
    return std::nullopt;
  const std::optional<double> rate = CheckedAmount(typed, kPercentRange);
  return RoundMoney(rate.value_or(0));
}

SettlementAmounts ComputeSettlementAmounts(double total, double rate, double debt) {
  SettlementAmounts amounts;
  amounts.total = RoundMoney(total);
  amounts.rate = RoundMoney(rate);
  amounts.commission = RoundMoney(amounts.rate * amounts.total / 100);
  amounts.debt = RoundMoney(debt);
  // Built from the rounded figures: total 200, rate 10 and debt 30 give commission 20 and payout
  // 150.
  amounts.payout = RoundMoney(amounts.total - amounts.commission - amounts.debt);
  return amounts;
}
