#pragma once
// The money of a settlement: the shop's commission at a percentage rate of
// the sales total, and the payout after the withheld rent debt.
//
// The rate is brought to the money precision once (5.55 is 5.6 under "0.#")
// and that one rate gives the commission, is stored with the settlement and
// is what its undo books back. The payout is the total less the commission
// and the debt as they are shown, so the bookings of the save add up to it.

#include <QString>

#include <optional>

// Messages for a rate that is not a number, and for one outside 0..100 (a
// rate over 100 would pay the owner less than nothing).
inline const QString kRateNotNumber = QStringLiteral("提成比例请输入数字！");
inline const QString kRateOutOfRange = QStringLiteral("提成比例请输入0到100之间的数字！");

// Why the typed rate is no rate (kRateNotNumber, kRateOutOfRange); empty
// when it is one. A blank field is a rate of 0.
QString CheckSettlementRate(const QString &typed);
// The rate field read as a rate, at money precision: a blank field counts as
// 0; nullopt for any text CheckSettlementRate refuses.
std::optional<double> SettlementRate(const QString &typed);

// Each at money precision (RoundMoney); shown and printed with FormatMoney.
struct SettlementAmounts {
  double total = 0;      // the sales total
  double rate = 0;       // percent
  double commission = 0; // rate × total / 100
  double debt = 0;       // the owner's rent debt withheld
  double payout = 0;     // total − commission − debt
};

// The figures from the total, the rate and the debt, each first brought to
// money precision.
SettlementAmounts ComputeSettlementAmounts(double total, double rate, double debt);
