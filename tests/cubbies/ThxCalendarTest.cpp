// The lunar month grid offscreen: where the first day of a month sits, what
// a day cell shows and in which colours, clicks, and the setters' rules.
#include "ui/cubbies/ThxCalendar.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colours the cell roles are compared with.
const QColor kRed = Qt::red;
const QColor kBlue = Qt::blue;

// The calendar on a date, set as a program would set it.
void ShowDate(ThxCalendar &calendar, const QDate &date) {
  // Starting from day 1 keeps the intermediate year and month valid whatever day was shown, since
  // a setter moves a day the new month lacks to that month's last day.
  calendar.setDay(1);
  calendar.setYear(date.year());
  calendar.setMonth(date.month());
  calendar.setDay(date.day());
  // An ASSERT in a void helper only returns from the helper; the calling test keeps running.
  ASSERT_EQ(calendar.date(), date);
}

// The cell that shows the day of the current month.
QModelIndex CellOf(const ThxCalendar &calendar, int day) {
  // Row 0 holds the day names, so the search starts at row 1; DayAt gives 0 for cells outside the
  // month, which never equals a real day.
  for (int row = 1; row < ThxCalendar::kRows; ++row)
    for (int column = 0; column < ThxCalendar::kColumns; ++column)
      if (calendar.DayAt(column, row) == day)
        return calendar.model()->index(row, column);
  ADD_FAILURE() << "no cell shows day " << day;
  return {};
}

// One day cell: the upper text and brush colour from the display and foreground roles, the lower
// text and colour from the calendar's own roles.
struct Cell {
  QString upper;
  QColor upperColor;
  QString lower;
  QColor lowerColor;
};

Cell CellContents(const ThxCalendar &calendar, int day) {
  const QModelIndex index = CellOf(calendar, day);
  return {index.data(Qt::DisplayRole).toString(), index.data(Qt::ForegroundRole).value<QBrush>().color(),
          index.data(ThxCalendar::LowerTextRole).toString(),
          index.data(ThxCalendar::LowerColorRole).value<QColor>()};
}

// Clicks the centre of the day's cell in the viewport, so the mouse handling is tested and not a
// setter.
void ClickDay(ThxCalendar &calendar, int day) {
  const QModelIndex index = CellOf(calendar, day);
  QTest::mouseClick(calendar.viewport(), Qt::LeftButton, {}, calendar.visualRect(index).center());
}

TEST(ThxCalendarTest, TheFirstDaySitsUnderItsWeekday) {
  struct Case {
    int startOfWeek;
    QDate month; // its first day
    int offset;
  } cases[] = {
      {0, QDate(2024, 9, 1), 1},  // a Sunday
      {0, QDate(2024, 1, 1), 0},  // a Monday
      {0, QDate(2024, 6, 1), -5}, // a Saturday
      {1, QDate(2024, 1, 1), 1},  // Monday first
      {1, QDate(2024, 9, 1), -5}, // Sunday in the last column
      {6, QDate(2024, 6, 1), 1},  // Saturday first
  };
  for (const Case &c : cases) {
    ThxCalendar calendar;
    calendar.setStartOfWeek(c.startOfWeek);
    // The fifteenth is shown so the current-cell check has a day away from the first.
    ShowDate(calendar, c.month.addDays(14));
    EXPECT_EQ(calendar.FirstDayOffset(), c.offset) << c.month.toString().toStdString();
    // For a month starting on a Saturday with Sunday first, the offset is -5, so day 1 sits in
    // column 1 - (-5) = 6, and (6 + 0) % 7 = 6 is Saturday in a count where 0 is Sunday, as
    // dayOfWeek() % 7 also gives.
    const int column = 1 - c.offset;
    EXPECT_EQ(calendar.DayAt(column, 1), 1);
    const int weekday = (column + c.startOfWeek) % 7; // 0 = Sunday
    EXPECT_EQ(c.month.dayOfWeek() % 7, weekday) << "the day-name row heads the right column";
    // The current day is the selected cell.
    EXPECT_EQ(calendar.DayAt(calendar.currentColumn(), calendar.currentRow()), 15);
  }
  ThxCalendar calendar;
  calendar.setStartOfWeek(1);
  EXPECT_EQ(calendar.item(0, 0)->text(), QStringLiteral("周一"));
  EXPECT_EQ(calendar.item(0, 6)->text(), QStringLiteral("周日"));
  ShowDate(calendar, QDate(2024, 3, 31)); // 31 days from a Friday: all six rows
  // With Monday first, day 1 lands in column 4; row 1 takes days 1 to 3 and rows 2 to 5 the other
  // 28, so day 31 closes row 5 and row 6 starts empty.
  EXPECT_EQ(calendar.DayAt(6, 5), 31);
  EXPECT_EQ(calendar.DayAt(0, 6), 0);
}

// A term and a festival colour the upper text red; a term also shows red below, while a lunar
// month name or a lunar day shows blue; a festival is joined to the day with a star or a space.
TEST(ThxCalendarTest, DayCellsShowTermsFestivalsAndLunarDays) {
  ThxCalendar calendar;
  ShowDate(calendar, QDate(2024, 2, 1));
  const Cell liChun = CellContents(calendar, 4);
  EXPECT_EQ(liChun.upper, "4");
  EXPECT_EQ(liChun.upperColor, kRed);
  EXPECT_EQ(liChun.lower, QStringLiteral("立春"));
  EXPECT_EQ(liChun.lowerColor, kRed);

  const Cell chunJie = CellContents(calendar, 10);
  EXPECT_EQ(chunJie.upper, QStringLiteral("10*春节"));
  EXPECT_EQ(chunJie.upperColor, kRed);
  EXPECT_EQ(chunJie.lower, QStringLiteral("一月"));
  EXPECT_EQ(chunJie.lowerColor, kBlue);

  const Cell plain = CellContents(calendar, 12);
  EXPECT_EQ(plain.upper, "12");
  EXPECT_EQ(plain.upperColor, kBlue);
  EXPECT_EQ(plain.lower, QStringLiteral("初三"));
  EXPECT_EQ(plain.lowerColor, kBlue);

  const Cell valentine = CellContents(calendar, 14);
  EXPECT_EQ(valentine.upper, QStringLiteral("14 情人节"));
  EXPECT_EQ(valentine.upperColor, kRed);
  EXPECT_EQ(valentine.lower, QStringLiteral("初五"));

  ShowDate(calendar, QDate(2023, 3, 1));
  EXPECT_EQ(CellContents(calendar, 22).lower, QStringLiteral("闰二月"));
  EXPECT_EQ(CellContents(calendar, 21).lower, QStringLiteral("春分"));
  // A cell outside the month is empty and blue.
  const QModelIndex empty = calendar.model()->index(6, 6);
  ASSERT_EQ(calendar.DayAt(6, 6), 0);
  EXPECT_EQ(empty.data().toString(), QString());
  EXPECT_EQ(empty.data(ThxCalendar::LowerTextRole).toString(), QString());
}

TEST(ThxCalendarTest, AClickOnADayMakesItTheCurrentDay) {
  ThxCalendar calendar;
  // The widget must be shown and exposed so visualRect gives real positions for the clicks.
  calendar.resize(490, 420);
  calendar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
  ShowDate(calendar, QDate(2024, 2, 10));
  // Counts OnChange from here on, so only the clicks and setters below count.
  QSignalSpy changed(&calendar, &ThxCalendar::OnChange);

  ClickDay(calendar, 20);
  EXPECT_EQ(calendar.date(), QDate(2024, 2, 20));
  EXPECT_EQ(changed.count(), 1);
  // A click turns off UseCurrentDate, so the calendar keeps the chosen day.
  EXPECT_FALSE(calendar.UseCurrentDate());

  // A cell without a day takes no click.
  QTest::mouseClick(calendar.viewport(), Qt::LeftButton, {},
                    calendar.visualRect(calendar.model()->index(6, 6)).center());
  // Row 0 is the day-name header; a click there changes nothing either.
  QTest::mouseClick(calendar.viewport(), Qt::LeftButton, {},
                    calendar.visualRect(calendar.model()->index(0, 3)).center());
  EXPECT_EQ(calendar.date(), QDate(2024, 2, 20));
  EXPECT_EQ(calendar.DayAt(calendar.currentColumn(), calendar.currentRow()), 20);

  calendar.setReadOnly(true);
  ClickDay(calendar, 5);
  EXPECT_EQ(calendar.date(), QDate(2024, 2, 20));
  EXPECT_EQ(calendar.DayAt(calendar.currentColumn(), calendar.currentRow()), 20);
  // SelectCell called directly refuses too, and returns false.
  EXPECT_FALSE(calendar.SelectCell(CellOf(calendar, 5).column(), CellOf(calendar, 5).row()));
  EXPECT_EQ(changed.count(), 1);
  // The program still moves the date of a read-only calendar.
  calendar.setDay(6);
  EXPECT_EQ(calendar.DayAt(calendar.currentColumn(), calendar.currentRow()), 6);
}

TEST(ThxCalendarTest, SettersIgnoreWhatIsNoDate) {
  ThxCalendar calendar;
  // A fresh calendar follows the current date until a date is set.
  EXPECT_TRUE(calendar.UseCurrentDate());
  ShowDate(calendar, QDate(2024, 2, 10));
  QSignalSpy changed(&calendar, &ThxCalendar::OnChange);
  // Each value below is out of range and ignored without a signal; setDay(10) repeats the current
  // day, so it emits nothing either.
  calendar.setMonth(13);
  calendar.setMonth(0);
  calendar.setDay(30); // February 2024 has 29 days
  calendar.setDay(0);
  calendar.setYear(0);
  calendar.setYear(-5);
  calendar.setDay(10); // unchanged
  calendar.setStartOfWeek(7);
  calendar.setStartOfWeek(-1);
  EXPECT_EQ(calendar.date(), QDate(2024, 2, 10));
  // Only 0 to 6 are taken, so both attempts leave the default 0.
  EXPECT_EQ(calendar.StartOfWeek(), 0);
  EXPECT_EQ(changed.count(), 0);

  // A day that the new month lacks becomes its last day.
  ShowDate(calendar, QDate(2024, 1, 31));
  // Day 31 becomes 29 in a leap February, then 28 when the year becomes a common one.
  calendar.setMonth(2);
  EXPECT_EQ(calendar.date(), QDate(2024, 2, 29));
  calendar.setYear(2023);
  EXPECT_EQ(calendar.date(), QDate(2023, 2, 28));

  calendar.setUseCurrentDate(true);
  EXPECT_TRUE(calendar.UseCurrentDate());
  EXPECT_EQ(calendar.date(), QDate::currentDate());
}

TEST(ThxCalendarTest, SevenColumnsAndRowsShareTheGrid) {
  ThxCalendar calendar;
  calendar.resize(500, 400);
  calendar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
  const QSize area = calendar.viewport()->size();
  for (int i = 0; i < ThxCalendar::kColumns; ++i)
    EXPECT_EQ(calendar.columnWidth(i), (area.width() - 6) / 7);
  for (int i = 0; i < ThxCalendar::kRows; ++i)
    EXPECT_EQ(calendar.rowHeight(i), (area.height() - 6) / 7);
}

} // namespace
