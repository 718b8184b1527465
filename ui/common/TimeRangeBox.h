#pragma once
// The time-range group of the query windows: a start and an end picker over
// the three choices "早于起始时间", "晚于起始时间" and "在两个时间之间". The
// pickers open on the first day of the month at 00:00 and on today at the
// list's end time; each list passes its title, labels, end time and whether
// "before" and "after" take in the start time.

#include "common/TimeRange.h"

#include <QGroupBox>

class QDateTimeEdit;
class QRadioButton;

struct TimeRangeBoxOptions {
  QString title = QStringLiteral("按时间查询");
  QString startLabel = QStringLiteral("起始时间：");
  QString endLabel = QStringLiteral("结束时间：");
  TimeRangeBounds bounds = TimeRangeBounds::Inclusive;
  QTime endTime = QTime(23, 0, 0);
  TimeRangeMode mode = TimeRangeMode::Between;
};

class TimeRangeBox : public QGroupBox {
  Q_OBJECT
public:
  explicit TimeRangeBox(const TimeRangeBoxOptions &options = {}, QWidget *parent = nullptr);

  // The choice and the pickers' times, with the list's bounds.
  TimeRange range() const;
  TimeRangeMode mode() const;
  void setMode(TimeRangeMode mode);
  QDateTime start() const;
  QDateTime end() const;
  void setStart(const QDateTime &start);
  void setEnd(const QDateTime &end);
  // Puts the pickers back where they open.
  void resetTimes();

  QDateTimeEdit *startPicker() const { return start_; }
  QDateTimeEdit *endPicker() const { return end_; }
  QRadioButton *modeButton(TimeRangeMode mode) const;

signals:
  void modeChanged(TimeRangeMode mode);

private:
  TimeRangeBoxOptions options_;
  QDateTimeEdit *start_;
  QDateTimeEdit *end_;
  QRadioButton *buttons_[3];
};
