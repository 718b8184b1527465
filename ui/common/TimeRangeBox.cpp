/*
 * Group box with a start picker, an end picker and three radio buttons whose index doubles as the
 * TimeRangeMode value. mode, setMode and modeButton all convert between the two through buttons_,
 * and range bundles the choice and both times with the bounds from the options. The pickers' first
 * times come from resetTimes, using the options' end time.
 */
#include "ui/common/TimeRangeBox.h"

#include "ui/common/DatePickers.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// Each picker is set up by SetUpPicker to show a moment, a date with a time.
QDateTimeEdit *newPicker(QWidget *parent, const QString &name) {
  auto *picker = new QDateTimeEdit(parent);
  picker->setObjectName(name);
  SetUpPicker(picker, PickerShows::Moment);
  return picker;
}

} // namespace

TimeRangeBox::TimeRangeBox(const TimeRangeBoxOptions &options, QWidget *parent)
    : QGroupBox(options.title, parent), options_(options) {
  start_ = newPicker(this, QStringLiteral("DateTimePicker_1"));
  end_ = newPicker(this, QStringLiteral("DateTimePicker_2"));

  const char *const captions[] = {"早于起始时间", "晚于起始时间", "在两个时间之间"};
  const char *const names[] = {"RadioButton_Before", "RadioButton_After", "RadioButton_Between"};
  auto *group = new QButtonGroup(this);
  // Button i gets group id i, the same number mode() returns as TimeRangeMode(i) and setMode
  // indexes with.
  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
    buttons_[i]->setObjectName(QString::fromLatin1(names[i]));
    group->addButton(buttons_[i], i);
  }
  // idToggled fires for the button losing its check and for the one gaining it. Emitting only on
  // checked gives one signal per switch.
  connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked)
      emit modeChanged(TimeRangeMode(id));
  });

  auto *layout = new QGridLayout(this);
  layout->addWidget(new QLabel(options.startLabel, this), 0, 0);
  layout->addWidget(start_, 0, 1);
  layout->addWidget(new QLabel(options.endLabel, this), 1, 0);
  layout->addWidget(end_, 1, 1);
  // The three choices take rows 2 to 4, each spanning both columns under the pickers.
  for (int i = 0; i < 3; ++i)
    layout->addWidget(buttons_[i], 2 + i, 0, 1, 2);
  layout->setColumnStretch(1, 1);

  // This setMode emits modeChanged inside the constructor, before any outside connection exists,
  // so no listener sees the initial mode.
  setMode(options.mode);
  resetTimes();
}

TimeRange TimeRangeBox::range() const { return {mode(), start(), end(), options_.bounds}; }

TimeRangeMode TimeRangeBox::mode() const {
  for (int i = 0; i < 3; ++i)
    if (buttons_[i]->isChecked())
      return TimeRangeMode(i);
  // With no button checked, mode reports Between.
  return TimeRangeMode::Between;
}

void TimeRangeBox::setMode(TimeRangeMode mode) { buttons_[int(mode)]->setChecked(true); }

QDateTime TimeRangeBox::start() const { return start_->dateTime(); }
QDateTime TimeRangeBox::end() const { return end_->dateTime(); }
void TimeRangeBox::setStart(const QDateTime &start) { start_->setDateTime(start); }
void TimeRangeBox::setEnd(const QDateTime &end) { end_->setDateTime(end); }

void TimeRangeBox::resetTimes() {
  setStart(DefaultRangeStart());
  setEnd(DefaultRangeEnd(options_.endTime));
}

QRadioButton *TimeRangeBox::modeButton(TimeRangeMode mode) const { return buttons_[int(mode)]; }
