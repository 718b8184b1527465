#include "settlement/SettlementAmounts.h"

#include "data/MoneyFormat.h"

#include <cmath>

std::optional<QString> SettlementRate(const QString &typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty())
    return QStringLiteral("0");
  bool ok = false;
  const double rate = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(rate))
    return std::nullopt;
  return FormatMoney(rate);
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
