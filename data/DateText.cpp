#include "data/DateText.h"

#include <optional>

namespace {

const QString kStorageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDisplayDateTimeFormat = QStringLiteral("yyyy-M-d H:mm:ss");
const QString kDisplayDateFormat = QStringLiteral("yyyy-M-d");

// A date text of the program taken apart: the date, and the time of day when
// the text has one.
struct DateTextParts {
  QDate date;
  std::optional<QTime> time;
};

// Reads the storage form and the display forms by hand: "yyyy-M-d", with
// " H:mm:ss" after it or not, months, days and hours in one digit or two
// ("M" takes "05" as well). Nothing here consults the time zone, so a list
// of dates costs no look-up of the zone rules per row, and the general
// parser's tenth of a millisecond per text is not paid either.
class DateTextReader {
public:
  explicit DateTextReader(QStringView text) : text_(text) {}

  std::optional<DateTextParts> read() {
    const int year = number(4, 4);
    if (year < 0 || !take(u'-'))
      return std::nullopt;
    const int month = number(1, 2);
    if (month < 0 || !take(u'-'))
      return std::nullopt;
    const int day = number(1, 2);
    const QDate date(year, month, day);
    if (day < 0 || !date.isValid())
      return std::nullopt;
    if (at_ == text_.size())
      return DateTextParts{date, std::nullopt};
    if (!take(u' '))
      return std::nullopt;
    const int hour = number(1, 2);
    if (hour < 0 || !take(u':'))
      return std::nullopt;
    const int minute = number(2, 2);
    if (minute < 0 || !take(u':'))
      return std::nullopt;
    const int second = number(2, 2);
    const QTime time(hour, minute, second);
    if (second < 0 || at_ != text_.size() || !time.isValid())
      return std::nullopt;
    return DateTextParts{date, time};
  }

private:
  // A number of fewest to most ASCII digits; -1 when there are fewer.
  int number(int fewest, int most) {
    int value = 0;
    int count = 0;
    while (count < most && at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9') {
      value = value * 10 + (text_[at_].unicode() - u'0');
      ++at_;
      ++count;
    }
    return count >= fewest ? value : -1;
  }

  bool take(char16_t separator) {
    if (at_ >= text_.size() || text_[at_] != separator)
      return false;
    ++at_;
    return true;
  }

  QStringView text_;
  qsizetype at_ = 0;
};

std::optional<DateTextParts> readDateText(QStringView text) { return DateTextReader(text).read(); }

} // namespace

QString ToStorageText(const QDateTime &value) {
  if (!value.isValid())
    return {};
  return value.toLocalTime().toString(kStorageFormat);
}

QString ToStorageText(const QDate &value) {
  if (!value.isValid())
    return {};
  return value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QDateTime FromStorageText(const QString &text) {
  const std::optional<DateTextParts> parts = readDateText(text);
  if (!parts)
    return {};
  return parts->time ? QDateTime(parts->date, *parts->time) : parts->date.startOfDay();
}

QDateTime FromStorageValue(const QVariant &value) {
  if (value.isNull())
    return {};
  switch (value.typeId()) {
  case QMetaType::QDateTime:
    return value.toDateTime().toLocalTime();
  case QMetaType::QDate:
    return value.toDate().startOfDay();
  case QMetaType::QString:
  case QMetaType::QByteArray:
    return FromStorageText(value.toString());
  default:
    return {};
  }
}

QDate DateFromStorageText(QStringView text) {
  const std::optional<DateTextParts> parts = readDateText(text);
  return parts ? parts->date : QDate();
}

QDate DateFromStorageValue(const QVariant &value) {
  if (value.isNull())
    return {};
  switch (value.typeId()) {
  case QMetaType::QDateTime:
    return value.toDateTime().toLocalTime().date();
  case QMetaType::QDate:
    return value.toDate();
  case QMetaType::QString:
    return DateFromStorageText(*static_cast<const QString *>(value.constData()));
  case QMetaType::QByteArray:
    return DateFromStorageText(value.toString());
  default:
    return {};
  }
}

QString ToDisplayDateTime(const QDateTime &value) {
  if (!value.isValid())
    return {};
  return value.toLocalTime().toString(kDisplayDateTimeFormat);
}

QString ToTitleDateTime(const QDateTime &value) {
  return ToDisplayDateTime(value).replace(u':', QStringLiteral("："));
}

QString ToDisplayDate(const QDate &value) {
  if (!value.isValid())
    return {};
  return value.toString(kDisplayDateFormat);
}
