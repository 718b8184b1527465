#include "data/DateText.h"

namespace {

const QString kStorageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDisplayDateTimeFormat = QStringLiteral("yyyy-M-d H:mm:ss");
const QString kDisplayDateFormat = QStringLiteral("yyyy-M-d");

// The storage form read directly: the general parser costs about a tenth of
// a millisecond, paid for every line the till reads.
QDateTime fromExactStorageText(const QString &text) {
  if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' ||
      text[16] != u':')
    return {};
  auto digits = [&text](int from, int count) {
    int number = 0;
    for (int i = from; i < from + count; ++i) {
      const int digit = text[i].digitValue();
      if (digit < 0)
        return -1;
      number = number * 10 + digit;
    }
    return number;
  };
  const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
  const QTime time(digits(11, 2), digits(14, 2), digits(17, 2));
  return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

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
  if (QDateTime exact = fromExactStorageText(text); exact.isValid())
    return exact;
  // The display forms read the zero-padded storage forms too ("M" takes "05").
  QDateTime value = QDateTime::fromString(text, kDisplayDateTimeFormat);
  if (value.isValid())
    return value;
  const QDate date = QDate::fromString(text, kDisplayDateFormat);
  if (date.isValid())
    return date.startOfDay();
  return {};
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
