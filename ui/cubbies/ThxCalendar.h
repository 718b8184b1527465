#pragma once
// A month calendar with the lunar calendar in it: a 7 × 7 grid whose first
// row names the days of the week and whose other six rows hold the days of
// one month. Each day cell shows the day number followed by any festival
// and, below it, the solar term of the day, or else the lunar day (the
// lunar month's name on its first day). A festival or a term turns the day
// number red, and a term is red below it; the rest is blue.
//
//   auto *calendar = new ThxCalendar(this);   // today, Sunday first
//   calendar->setStartOfWeek(1);              // Monday first
//   connect(calendar, &ThxCalendar::OnChange, this, [&] { use(calendar->date()); });
//
// Clicking a day makes it the current day; with ReadOnly set nothing can be
// selected and a click changes nothing. The cells' texts and colours are
// the model's: Qt::DisplayRole and Qt::ForegroundRole hold the upper line,
// LowerTextRole and LowerColorRole the line below it.

#include <QDate>
#include <QTableWidget>

class ThxCalendar : public QTableWidget {
  Q_OBJECT
  Q_PROPERTY(int Year READ Year WRITE setYear)
  Q_PROPERTY(int Month READ Month WRITE setMonth)
  Q_PROPERTY(int Day READ Day WRITE setDay)
  Q_PROPERTY(int StartOfWeek READ StartOfWeek WRITE setStartOfWeek)
  Q_PROPERTY(bool UseCurrentDate READ UseCurrentDate WRITE setUseCurrentDate)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
public:
  enum Role { LowerTextRole = Qt::UserRole + 1, LowerColorRole };
  static constexpr int kRows = 7;
  static constexpr int kColumns = 7;

  explicit ThxCalendar(QWidget *parent = nullptr);

  QDate date() const { return date_; }
  int Year() const { return date_.year(); }
  int Month() const { return date_.month(); }
  int Day() const { return date_.day(); }
  // Below 1, a month above 12, a day past the month's end and an unchanged
  // value are ignored. Otherwise the date moves (to the last day of a
  // shorter month where the day does not exist), UseCurrentDate goes off,
  // the grid is rearranged and OnChange fires.
  void setYear(int year);
  void setMonth(int month);
  void setDay(int day);

  // The day of the week in the first column, 0 = Sunday to 6; others are
  // ignored.
  int StartOfWeek() const { return startOfWeek_; }
  void setStartOfWeek(int day);
  // Setting it shows today.
  bool UseCurrentDate() const { return useCurrentDate_; }
  void setUseCurrentDate(bool use);
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // The day number shown in column 0 of the first day row: 1 or less.
  int FirstDayOffset() const { return offset_; }
  // The day number of a cell, 0 for the day-name row and the empty cells.
  int DayAt(int column, int row) const;
  // Whether the cell may be selected: only a day cell, and none at all
  // while ReadOnly (the grid itself still selects the current day).
  bool SelectCell(int column, int row) const;

  static bool IsLeapYear(int year);
  static int GetMonthDays(int year, int month);
  int GetCurMonthDays() const { return GetMonthDays(date_.year(), date_.month()); }

  // Recomputes the first-day offset, fills the cells and selects the
  // current day.
  void UpdateCalendar();

signals:
  void OnChange();

protected:
  // After the base click: the selected day cell becomes the current day.
  void Click();
  void Change() { emit OnChange(); }

  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void setDate(const QDate &date);
  void fillCells();
  bool selectable(const QModelIndex &index) const;

  QDate date_;
  int startOfWeek_ = 0;
  bool useCurrentDate_ = true;
  bool readOnly_ = false;
  bool updating_ = false;
  int offset_ = 1;
};
