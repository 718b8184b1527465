/*
 * Applies Qt date arithmetic and the money format helpers to lease terms. TermRent reads the
 * dialog texts and passes the numbers to LeaseRent.
 */
#include "cubbies/LeaseTerms.h"

#include "common/Util.h"
#include "data/AmountCheck.h"
#include "data/MoneyFormat.h"

#include <cmath>
#include <limits>

QDateTime IncMonth(const QDateTime &at, int months) {
  // QDate::addMonths clamps the day to the end of a shorter month.
  return QDateTime(at.date().addMonths(months), at.time());
}

QDateTime ZuGeZiEndDt(const QDateTime &start, int months, int bonusDays) {
  // One month from 2010-1-31 with no bonus days: IncMonth gives 2010-2-28, minus one day gives an
  // end on 2010-2-27, and ZuGeZiFeeDays counts 28 days.
  return IncMonth(start, months).addDays(bonusDays - 1);
}

qint64 ZuGeZiFeeDays(const QDateTime &start, const QDateTime &end) {
  return start.date().daysTo(end.date()) + 1;
}

QDate XuZuEndDate(const QDateTime &currentEnd, int months, int bonusDays) {
  // Bonus days are added in full here, with no minus one. A 2010-1-31 end plus one month ends on
  // 2010-2-28, which covers 28 fee days.
  return IncMonth(currentEnd, months).date().addDays(bonusDays);
}

qint64 XuZuFeeDays(const QDateTime &currentEnd, const QDate &newEnd) {
  return currentEnd.date().daysTo(newEnd);
}

QString LeaseRent(double monthlyRent, int months, double zheKou) {
  // A discount of 10 means full rent. 100 a month for 3 months at 8 tenths gives 240 before
  // formatting.
  return FormatMoney(monthlyRent * months * zheKou / 10);
}

std::optional<QString> TermRent(const QString &monthlyRent, const QString &months, const QString &zheKou) {
  const std::optional<double> rent = AmountOf(monthlyRent);
  const std::optional<int> count = ReadCount(months, kMaxLeaseMonths);
  const std::optional<double> tenths = CheckedAmount(zheKou, kZheKouRange);
  // Any unreadable text gives nothing rather than a partial rent.
  if (!rent || !count || !tenths)
    return std::nullopt;
  return LeaseRent(*rent, *count, *tenths);
}

double LeaseRowAmount(double rent, double guanLiFei) { return FormatMoney(rent + guanLiFei).toDouble(); }

QString LeaseGuanLiFei(qint64 days, double feePerDay) { return FormatMoney(days * feePerDay); }

double GuanLiFeePerDay(const QString &setting) { return AmountOf(FormatMoneyStr(setting)).value_or(0); }

QString SheQuLingTou(double amount) {
  // The money format first, so binary noise cannot take a whole yuan off.
  return FormatMoney(std::trunc(FormatMoney(amount).toDouble()));
}

QString SiSheWuRu(double amount) { return FormatMoney(static_cast<double>(RoundEx(amount))); }

std::optional<int> ReadCount(const QString &text, int max) {
  // The range is checked before narrowing, so the int cast keeps the value for any max that fits
  // in int.
  const std::optional<qint64> count = CheckedWholeNumber(text, 0, max);
  if (!count)
    return std::nullopt;
  return int(*count);
}
