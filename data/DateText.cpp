#include "data/DateText.h"

namespace {

const QString kStorageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDisplayDateTimeFormat = QStringLiteral("yyyy-M-d H:mm:ss");
const QString kDisplayDateFormat = QStringLiteral("yyyy-M-d");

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

QString ToDisplayDate(const QDate &value) {
  if (!value.isValid())
    return {};
  return value.toString(kDisplayDateFormat);
}
