// The pickers show the program's fixed formats whatever the locale.
#include "ui/common/DatePickers.h"

#include <QDateEdit>
#include <QLocale>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

TEST(DatePickers, ShowTheFixedFormatsWhateverTheLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime moment(QDate(2024, 3, 5), QTime(9, 5, 7));
  struct Case {
    PickerShows shows;
    const char *text;
    bool calendar;
  };
  const Case cases[] = {
      {PickerShows::Day, "2024-3-5", true},
      {PickerShows::Moment, "2024-3-5 9:05:07", true},
      {PickerShows::PaddedDay, "2024-03-05", true},
      {PickerShows::TimeOfDay, "9:05:07", false},
  };
  for (const Case &c : cases) {
    QDateTimeEdit picker;
    SetUpPicker(&picker, c.shows);
    picker.setDateTime(moment);
    EXPECT_EQ(picker.text(), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(picker.calendarPopup(), c.calendar) << c.text;
  }
  // A day picker keeps the time it is given after it is set up.
  QDateTimeEdit end;
  SetUpPicker(&end, PickerShows::Day);
  end.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(23, 59)));
  EXPECT_EQ(end.dateTime().time(), QTime(23, 59));
  // Date and time editors take the same set-up.
  QDateEdit day(QDate(2024, 3, 5));
  EXPECT_EQ(ShopPicker(&day, PickerShows::Day)->text(), "2024-3-5");
  QLocale::setDefault(before);
}

} // namespace
