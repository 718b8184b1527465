/*
 * Holds the name tables of solar terms, festivals and lunar numerals, and looks up the names that
 * belong to a date. SolarTermDate places a term by adding whole tropical years and the term's
 * minute offset to a fixed base moment. SolarTermName tries only the two terms of the date's
 * month. Festivals are found by a four-digit month-and-day key: solar dates by their Gregorian
 * month and day, lunar ones by the converted LunarDate.
 */
#include "cubbies/LunarNames.h"

#include <cmath>

// In calendar order, two per month from January, so terms 2m−2 and 2m−1 fall in month m.
const std::array<QString, 24> kSolarTermNames = {
    QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
    QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
    QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
    QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
    QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
    QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至"),
};

// Minutes after the base moment within a year, one per term, in the order of the names. Term 0 is
// the base itself.
const std::array<int, 24> SolarTermInfo = {
    0,      21208,  42467,  63836,  85337,  107014, 128867, 150921, 173149, 195551, 218072, 240693,
    263343, 285989, 308563, 331033, 353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758,
};

// Indexed by the numeral. Index 0 is never reached by the day or month names.
const std::array<QString, 11> kLunarDigits = {
    QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
    QStringLiteral("八"), QStringLiteral("九"), QStringLiteral("十"),
};

const std::array<QString, 3> kLunarDayPrefixes = {QStringLiteral("初"), QStringLiteral("十"),
                                                  QStringLiteral("廿")};

// Each text is a four-digit MMDD key, one mark character, then the name. A lookup returns
// everything after the key.
const std::array<QString, 23> SolarHolidays = {
    QStringLiteral("0101*元旦"),
    QStringLiteral("0214 情人节"),
    QStringLiteral("0308 妇女节"),
    QStringLiteral("0312 植树节"),
    QStringLiteral("0315 消费者权益日"),
    QStringLiteral("0401 愚人节"),
    QStringLiteral("0501 劳动节"),
    QStringLiteral("0504 青年节"),
    QStringLiteral("0512 护士节"),
    QStringLiteral("0601 儿童节"),
    QStringLiteral("0701 建党节 香港回归纪念"),
    QStringLiteral("0801 建军节"),
    QStringLiteral("0808 父亲节"),
    QStringLiteral("0909 毛泽东逝世纪念"),
    QStringLiteral("0910 教师节"),
    QStringLiteral("0928 孔子诞辰"),
    QStringLiteral("1001*国庆节"),
    QStringLiteral("1006 老人节"),
    QStringLiteral("1024 联合国日"),
    QStringLiteral("1112 孙中山诞辰"),
    QStringLiteral("1220 澳门回归纪念"),
    QStringLiteral("1225 Christmas Day"),
    QStringLiteral("1226 毛泽东诞辰"),
};

const std::array<QString, 10> LunarHolidays = {
    QStringLiteral("0101*春节"),       QStringLiteral("0115 元宵节"), QStringLiteral("0505 端午节"),
    QStringLiteral("0707 七夕情人节"), QStringLiteral("0715 中元节"), QStringLiteral("0815 中秋节"),
    QStringLiteral("0909 重阳节"),     QStringLiteral("1208 腊八节"), QStringLiteral("1224 小年"),
    QStringLiteral("0100*除夕"),
};

namespace {

// The length of the tropical year the terms repeat by, in milliseconds.
constexpr double kTropicalYearMs = 31556925974.7;
constexpr qint64 kMsPerMinute = 60000;

// The key of a festival text: month and day as two digits each.
QString festivalKey(int month, int day) {
  // Month 1, day 5 gives "0105".
  return QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// Every entry is scanned and the last match wins; no match gives an empty string. The result keeps
// the mark character ahead of the name.
template <std::size_t N> QString festivalOf(const std::array<QString, N> &list, const QString &key) {
  QString found;
  for (const QString &text : list)
    if (text.startsWith(key))
      found = text.mid(4);
  return found;
}

} // namespace

QDateTime SolarTermDate(int year, int term) {
  if (term < 0 || term >= int(SolarTermInfo.size()))
    return {};
  static const QDateTime base(QDate(1900, 1, 6), QTime(2, 5), Qt::UTC);
  // Year 1900, term 0 gives 0 ms, the base moment. Each later year adds one tropical year, and the
  // total is rounded to whole milliseconds.
  const double ms = (year - 1900) * kTropicalYearMs + double(SolarTermInfo[std::size_t(term)]) * kMsPerMinute;
  return base.addMSecs(std::llround(ms));
}

QString SolarTermName(const QDate &date) {
  if (!date.isValid())
    return {};
  const int first = 2 * date.month() - 2;
  // The term's moment is in UTC, and its UTC date is compared with the given date.
  for (int term : {first, first + 1})
    if (SolarTermDate(date.year(), term).date() == date)
      return kSolarTermNames[std::size_t(term)];
  return {};
}

QString SolarHoliday(const QDate &date) {
  if (!date.isValid())
    return {};
  return festivalOf(SolarHolidays, festivalKey(date.month(), date.day()));
}

QString LunarHoliday(const LunarDate &lunar) {
  // A date outside the table converts to all zeros and must not find "除夕".
  if (lunar.day < 1)
    return {};
  return festivalOf(LunarHolidays, festivalKey(lunar.month, lunar.day));
}

QString LunarDayName(int day) {
  if (day < 1 || day > 30)
    return {};
  // 1 to 10 read 初一 to 初十, 11 to 19 十一 to 十九, 20 二十, 21 to 29 廿一 to 廿九, and 30 三十.
  if (day <= 10)
    return kLunarDayPrefixes[0] + kLunarDigits[std::size_t(day)];
  if (day < 20)
    return kLunarDayPrefixes[1] + kLunarDigits[std::size_t(day - 10)];
  if (day == 20)
    return kLunarDigits[2] + kLunarDigits[10];
  if (day < 30)
    return kLunarDayPrefixes[2] + kLunarDigits[std::size_t(day - 20)];
  return kLunarDigits[3] + kLunarDigits[10];
}

QString LunarMonthName(int month, bool leap) {
  if (month < 1 || month > 12)
    return {};
  // 11 and 12 build 十一 and 十二, and a leap fourth month reads 闰四月.
  const QString number = month <= 10 ? kLunarDigits[std::size_t(month)]
                                     : kLunarDigits[10] + kLunarDigits[std::size_t(month - 10)];
  return (leap ? QStringLiteral("闰") : QString()) + number + QStringLiteral("月");
}
