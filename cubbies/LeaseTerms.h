#pragma once
// The arithmetic of leases, shared by renting, renewing and changing a
// lease: where a term ends, how many days its management fee covers, and
// the rent and fee as the dialogs show and store them (money format).
//
// A new lease counts its first day: one month from 2010-1-15 ends on
// 2010-2-14 and its fee covers 31 days; ten bonus days end it on 2010-2-24.
// A renewal runs from the day after the old end: one month after 2010-2-14
// ends on 2010-3-14 and its fee covers 28 days; its bonus days are added
// whole (five more: 2010-3-19, 33 days).

#include "data/MoneyFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The date-time moved by whole months to the same day of the month, the
// last day of a shorter month instead; the time of day is kept.
QDateTime IncMonth(const QDateTime &at, int months);

// The end of a new lease: IncMonth(start, months) plus bonusDays − 1 days,
// at the start's time of day.
QDateTime ZuGeZiEndDt(const QDateTime &start, int months, int bonusDays);
// The days a new lease's fee covers: its start date through its end date.
qint64 ZuGeZiFeeDays(const QDateTime &start, const QDateTime &end);

// The end of a renewed lease: IncMonth(currentEnd, months) plus bonusDays
// days; a renewed lease ends at midnight of that date.
QDate XuZuEndDate(const QDateTime &currentEnd, int months, int bonusDays);
// The days a renewal's fee covers: the day after the old end through the
// new end.
qint64 XuZuFeeDays(const QDateTime &currentEnd, const QDate &newEnd);

// Monthly rent × months × discount (in tenths) / 10, in the money format.
QString LeaseRent(double monthlyRent, int months, double zheKou);
// The rent that the rent and renewal dialogs fill in for a term, from the
// texts they hold: the cubby's monthly rent as shown, the months and the
// discount as typed (read as their fields read them). Nothing while one of
// them is not a number.
std::optional<QString> TermRent(const QString &monthlyRent, const QString &months, const QString &zheKou);
// The amount of one pending row of those dialogs: its rent and its
// management fee together, at money precision.
double LeaseRowAmount(double rent, double guanLiFei);
// Days × fee per day, in the money format.
QString LeaseGuanLiFei(qint64 days, double feePerDay);
// The fee per day of its setting ("LabeledEdit_GuanLiFei") brought to the
// money format; 0 for a setting that is not a number.
double GuanLiFeePerDay(const QString &setting);

// "舍去零头": the whole part; "四舍五入": half up (RoundEx). Both in the money
// format.
QString SheQuLingTou(double amount);
QString SiSheWuRu(double amount);

// A number typed into a money, discount or rent field is read with
// CheckedAmount (data/AmountCheck.h) in its column's range.
// The longest term and the most bonus days a lease takes: a hundred years.
inline constexpr int kMaxLeaseMonths = 1200;
inline constexpr int kMaxLeaseDays = 36500;
// A whole number from 0 to max as typed into a months or days field.
std::optional<int> ReadCount(const QString &text, int max);
