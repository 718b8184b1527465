/*
 * Gives each QDateTimeEdit one of four fixed display formats and local time, whatever the
 * desktop's locale.
 */
#include "ui/common/DatePickers.h"

namespace {

QString displayFormat(PickerShows shows) {
  switch (shows) {
  case PickerShows::Day:
    return QStringLiteral("yyyy-M-d");
  case PickerShows::Moment:
    return QStringLiteral("yyyy-M-d H:mm:ss");
  case PickerShows::PaddedDay:
    return QStringLiteral("yyyy-MM-dd");
  case PickerShows::TimeOfDay:
    return QStringLiteral("H:mm:ss");
  }
  return {};
}

} // namespace

void SetUpPicker(QDateTimeEdit *picker, PickerShows shows) {
  picker->setDisplayFormat(displayFormat(shows));
  // Only the time-of-day picker gets no calendar popup, since it shows no date.
  picker->setCalendarPopup(shows != PickerShows::TimeOfDay);
  picker->setTimeSpec(Qt::LocalTime);
}
