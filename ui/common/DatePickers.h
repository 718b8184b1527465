#pragma once
// The shop's date and time pickers, shown in the program's fixed formats
// whatever the desktop's locale:
//
//   DateTimePicker_FaSheng = ShopPicker(new QDateTimeEdit(this), PickerShows::Moment);
//   DateTimePicker_BirthDay = ShopPicker(new QDateEdit(this), PickerShows::Day);
//
// A picker that shows a day may still hold a time (a promotion's end is
// kept to 23:59 of its day): set the value after ShopPicker, as a format
// set later would clear the time.

#include <QDateTimeEdit>

enum class PickerShows {
  Day,       // "yyyy-M-d", with the calendar
  Moment,    // "yyyy-M-d H:mm:ss", with the calendar
  PaddedDay, // "yyyy-MM-dd", with the calendar: the settlement's cut-off day
  TimeOfDay, // "H:mm:ss"
};

void SetUpPicker(QDateTimeEdit *picker, PickerShows shows);

template <class Picker> Picker *ShopPicker(Picker *picker, PickerShows shows) {
  SetUpPicker(picker, shows);
  return picker;
}
