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
  return CheckedAmount(typed, kAnyNumber) ? kRateOutOfRange : kRateNotNumber;
}

std::optional<QString> SettlementRate(const QString &typed) {
  if (!CheckSettlementRate(typed).isEmpty())
    return std::nullopt;
  const std::optional<double> rate = CheckedAmount(typed, kPercentRange);
  return FormatMoney(rate.value_or(0));
}

SettlementAmounts ComputeSettlementAmounts(const QString &total, const QString &rate, double debt) {
  SettlementAmounts amounts;
  const double s = total.trimmed().isEmpty() ? 0 : total.toDouble();
  const double r = rate.toDouble();
  amounts.total = FormatMoney(s);
  amounts.rate = FormatMoney(r);
  amounts.commission = FormatMoney(r * s / 100);
  amounts.debt = FormatMoney(debt);
  amounts.payout = FormatMoney(s - amounts.commission.toDouble() - amounts.debt.toDouble());
  return amounts;
}
