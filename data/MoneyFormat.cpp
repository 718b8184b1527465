#include "data/MoneyFormat.h"

#include "data/Languages.h"
#include "data/ShopSettings.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

namespace {

struct Precision {
  int decimals = 2;    // digits kept after the point
  int minDecimals = 0; // of those, shown even when zero ("0.00")
};

// "0.#" keeps one optional decimal, "0.##" two; a '0' after the point is a
// decimal always shown. An empty format keeps the finer of the program's two.
Precision precisionOf(const QString &format) {
  if (format.isEmpty())
    return {};
  Precision precision{0, 0};
  const qsizetype point = format.indexOf(u'.');
  if (point < 0)
    return precision;
  bool optionalSeen = false;
  for (qsizetype i = point + 1; i < format.size(); ++i) {
    if (format[i] == u'#') {
      optionalSeen = true;
    } else if (format[i] != u'0') {
      break;
    } else if (!optionalSeen) {
      ++precision.minDecimals;
    }
    ++precision.decimals;
  }
  return precision;
}

// Adds one unit in the last place of a string of decimal digits; true when
// the carry runs out of the front ("999" becomes "000").
bool incrementDigits(std::string &digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

} // namespace

QString FormatMoneyAs(double value, const QString &format) {
  if (!std::isfinite(value))
    return QStringLiteral("0");
  const Precision precision = precisionOf(format);

  // Fifteen significant digits hold any amount exactly and drop the binary
  // noise (2.675 is stored as 2.67499999999999982...), so the rounding below
  // works on the decimal the amount was meant to be.
  char buffer[40];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  const std::string text(buffer, written.ptr);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  int integerDigits = std::stoi(text.substr(e + 1)) + 1; // digits before the point

  // Round half away from zero: the magnitude is rounded half up.
  const int keep = integerDigits + precision.decimals;
  if (keep < 0) { // below half of the last kept place: zero
    digits.clear();
    integerDigits = 0;
  } else if (keep < static_cast<int>(digits.size())) {
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up && incrementDigits(digits)) {
      digits.insert(digits.begin(), '1');
      ++integerDigits;
    }
  }

  std::string whole, fraction;
  if (integerDigits > 0) {
    whole = digits.substr(0, std::min<std::size_t>(integerDigits, digits.size()));
    whole.resize(integerDigits, '0');
    if (static_cast<int>(digits.size()) > integerDigits)
      fraction = digits.substr(integerDigits);
  } else {
    whole = "0";
    fraction = std::string(-integerDigits, '0') + digits;
  }
  fraction.resize(precision.decimals, '0');
  while (static_cast<int>(fraction.size()) > precision.minDecimals && fraction.back() == '0')
    fraction.pop_back();
  const std::size_t firstNonZero = whole.find_first_not_of('0');
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);

  const bool isZero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  std::string result = (value < 0 && !isZero) ? "-" + whole : whole;
  if (!fraction.empty())
    result += "." + fraction;
  return QString::fromLatin1(result);
}

QString MoneyFormatOf(int jingDu) { return jingDu != 0 ? QStringLiteral("0.##") : QStringLiteral("0.#"); }

void ApplyMoneyFormat(Db &db, const QString &format) {
  const QString displayFormat = Lang(db, QStringLiteral("￥")) + format;
  ChangeSettings([&](ShopSettings &s) {
    s.MoneyFormat = format;
    s.MoneyDisplayFormat = displayFormat;
  });
}

QString FormatMoney(double value) { return FormatMoneyAs(value, CurrentSettings()->MoneyFormat); }

double RoundMoney(double value) {
  // The statistics round every row they sum, hundreds of thousands at a
  // time, so the common case takes a quick way: away from a half of the last
  // kept place, the nearest whole number of that place is what the decimal
  // rounding gives, whatever noise the value carries (the fifteen digits cut
  // it by less than 1e-5 of the place below 1e9 places). The division by an
  // exact power of ten gives the double the decimal text reads as.
  static constexpr double kPlaces[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
  const int decimals = precisionOf(CurrentSettings()->MoneyFormat).decimals;
  if (std::isfinite(value) && decimals >= 0 && decimals < int(std::size(kPlaces))) {
    const double scaled = std::fabs(value) * kPlaces[decimals];
    const double whole = std::floor(scaled);
    if (scaled < 1e9 && std::fabs(scaled - whole - 0.5) > 1e-5) {
      const double rounded = (scaled - whole > 0.5 ? whole + 1 : whole) / kPlaces[decimals];
      return value < 0 && rounded != 0 ? -rounded : rounded; // never -0
    }
  }
  return FormatMoney(value).toDouble();
}

std::optional<double> AmountOf(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString FormatMoneyStr(const QString &text) {
  // A plain decimal number, as typed or stored: no thousands separators, no
  // "inf" or "nan", no hexadecimal.
  static const QRegularExpression number(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString trimmed = text.trimmed();
  if (!number.match(trimmed).hasMatch())
    return text;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return text;
  return FormatMoney(value);
}
