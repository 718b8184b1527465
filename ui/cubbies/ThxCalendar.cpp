/*
 * Builds and drives the month grid. UpdateCalendar finds the column of the month's first day,
 * fillCells writes each cell's texts and colours into item roles, and TwoLineDelegate paints them
 * as two lines. offset_ must be recomputed before DayAt, fillCells or the current-cell placement
 * use it, which is the order UpdateCalendar keeps. The mouse, key and cursor overrides let only
 * day cells become current. Each release or key press then makes the current cell's day the date.
 */
#include "ui/cubbies/ThxCalendar.h"

#include "cubbies/LunarCalendar.h"
#include "cubbies/LunarNames.h"
#include "data/Clock.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

const QColor kFestivalColor = Qt::red;
const QColor kPlainColor = Qt::blue;
constexpr int kLastYear = 9999;

// Paints a cell's two lines: the upper one at 2 pixels from the left and top
// edges, the lower one at the left + the font size + 10 pixels and the top
// + 25 pixels.
class TwoLineDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // The panel is drawn without text, so the style paints only the background and selection, and
    // the two lines below are the only text.
    panel.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
      style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    painter->save();
    painter->setFont(option.font);
    const QRect cell = option.rect;
    const int ascent = option.fontMetrics.ascent();
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->drawText(cell.left() + 2, cell.top() + 2 + ascent, index.data(Qt::DisplayRole).toString());
    const QString lower = index.data(ThxCalendar::LowerTextRole).toString();
    if (!lower.isEmpty()) {
      const int size = option.font.pointSize() > 0 ? option.font.pointSize() : option.font.pixelSize();
      painter->setPen(index.data(ThxCalendar::LowerColorRole).value<QColor>());
      painter->drawText(cell.left() + size + 10, cell.top() + 25 + ascent, lower);
    }
    painter->restore();
  }
};

// The short name of a day of the week, 0 = Sunday, in Chinese whatever the
// desktop's language.
QString shortDayName(int day) {
  static const QLocale chinese(QLocale::Chinese, QLocale::China);
  // QLocale numbers days 1 for Monday to 7 for Sunday, so Sunday's 0 becomes 7 and 1 to 6 pass
  // through unchanged.
  return chinese.dayName(day == 0 ? 7 : day, QLocale::ShortFormat);
}

} // namespace

ThxCalendar::ThxCalendar(QWidget *parent) : QTableWidget(kRows, kColumns, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
  }
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new TwoLineDelegate(this));
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      auto *cell = new QTableWidgetItem;
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      setItem(row, column, cell);
    }
  date_ = Now().date();
  UpdateCalendar();
}

bool ThxCalendar::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int ThxCalendar::GetMonthDays(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int ThxCalendar::DayAt(int column, int row) const {
  if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
    return 0;
  // Counts from offset_ at column 0 of row 1, seven days a row: with offset_ -5, row 2 column 0 is
  // 0 - 5 + 14 - 7 = 2. Numbers outside 1 to the month's length are the empty cells before and
  // after the month.
  const int day = column + offset_ + 7 * row - 7;
  return day >= 1 && day <= GetCurMonthDays() ? day : 0;
}

bool ThxCalendar::SelectCell(int column, int row) const {
  // While UpdateCalendar runs, day cells count as selectable even with ReadOnly set.
  if (readOnly_ && !updating_)
    return false;
  return DayAt(column, row) > 0;
}

bool ThxCalendar::selectable(const QModelIndex &index) const {
  return index.isValid() && SelectCell(index.column(), index.row());
}

void ThxCalendar::UpdateCalendar() {
  updating_ = true;
  const QDate first(date_.year(), date_.month(), 1);
  // The day of the week counted 1 for Sunday to 7 for Saturday.
  const int weekDay = first.dayOfWeek() % 7 + 1;
  // w is one more than the column of day 1, taken modulo 7. With Sunday first and a month starting
  // on Saturday, weekDay is 7, w is 0 and offset_ is -5, which puts day 1 in column 6. A month
  // starting on Sunday gives w 1 and offset_ 1.
  const int w = (weekDay - startOfWeek_ + 7) % 7;
  offset_ = w == 0 ? -5 : 2 - w;
  fillCells();
  const int diff = date_.day() - offset_;
  // Inverts DayAt: with offset_ -5, day 7 gives diff 12, so row 2 and column 5.
  setCurrentCell(diff / 7 + 1, diff % 7);
  viewport()->update();
  updating_ = false;
}

void ThxCalendar::fillCells() {
  for (int column = 0; column < kColumns; ++column) {
    QTableWidgetItem *name = item(0, column);
    name->setText(shortDayName((column + startOfWeek_) % 7));
    name->setForeground(kPlainColor);
  }
  for (int row = 1; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      QTableWidgetItem *cell = item(row, column);
      const int day = DayAt(column, row);
      if (day == 0) {
        cell->setText(QString());
        cell->setForeground(kPlainColor);
        cell->setData(LowerTextRole, QString());
        continue;
      }
      const QDate date(date_.year(), date_.month(), day);
      const LunarDate lunar = SolarToLunar(date);
      const QString term = SolarTermName(date);
      // The lower line prefers the solar term, then the lunar month's name on lunar day 1, and
      // otherwise the lunar day's name.
      const QString lower = !term.isEmpty()  ? term
                            : lunar.day == 1 ? LunarMonthName(lunar.month, lunar.leap)
                                             : LunarDayName(lunar.day);
      const QString festival = SolarHoliday(date) + LunarHoliday(lunar);
      cell->setText(QString::number(day) + festival);
      cell->setForeground(festival.isEmpty() && term.isEmpty() ? kPlainColor : kFestivalColor);
      cell->setData(LowerTextRole, lower);
      cell->setData(LowerColorRole, term.isEmpty() ? kPlainColor : kFestivalColor);
    }
}

void ThxCalendar::setDate(const QDate &date) {
  date_ = date;
  // Any explicit date ends the follow-today mode. OnChange fires after the grid is rebuilt, so
  // listeners read the new date.
  useCurrentDate_ = false;
  UpdateCalendar();
  Change();
}

void ThxCalendar::setYear(int year) {
  if (year < 1 || year > kLastYear || year == Year())
    return;
  // The day is clamped to the target month: 29 February 2024 with setYear(2023) becomes 28
  // February 2023, and 31 January 2023 with setMonth(2) becomes 28 February 2023.
  setDate(QDate(year, Month(), std::min(Day(), GetMonthDays(year, Month()))));
}

void ThxCalendar::setMonth(int month) {
  if (month < 1 || month > 12 || month == Month())
    return;
  setDate(QDate(Year(), month, std::min(Day(), GetMonthDays(Year(), month))));
}

void ThxCalendar::setDay(int day) {
  if (day < 1 || day > GetCurMonthDays() || day == Day())
    return;
  setDate(QDate(Year(), Month(), day));
}

void ThxCalendar::setStartOfWeek(int day) {
  if (day < 0 || day > 6 || day == startOfWeek_)
    return;
  // Only the layout changes, so OnChange is not emitted.
  startOfWeek_ = day;
  UpdateCalendar();
}

void ThxCalendar::setUseCurrentDate(bool use) {
  useCurrentDate_ = use;
  // Turning it off keeps the date shown; turning it on jumps to today without emitting OnChange.
  if (!use)
    return;
  date_ = Now().date();
  UpdateCalendar();
}

void ThxCalendar::Click() {
  // setDay ignores the day already current, so only a different day emits OnChange. With ReadOnly
  // set the current cell cannot move, so nothing changes.
  const int day = DayAt(currentColumn(), currentRow());
  if (day > 0)
    setDay(day);
}

void ThxCalendar::mousePressEvent(QMouseEvent *event) {
  // A cell that cannot be selected takes no press: the selection stays.
  if (!selectable(indexAt(event->position().toPoint()))) {
    event->accept();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

void ThxCalendar::mouseMoveEvent(QMouseEvent *event) {
  // A drag with a button held does not reach empty cells or the day-name row; moves with no button
  // go to the base.
  if (event->buttons() != Qt::NoButton && !selectable(indexAt(event->position().toPoint()))) {
    event->accept();
    return;
  }
  QTableWidget::mouseMoveEvent(event);
}

void ThxCalendar::mouseReleaseEvent(QMouseEvent *event) {
  // The base release runs first, so the current cell is final when Click reads it.
  QTableWidget::mouseReleaseEvent(event);
  Click();
}

// The arrow keys move to another day as a click on it does.
void ThxCalendar::keyPressEvent(QKeyEvent *event) {
  QTableWidget::keyPressEvent(event);
  Click();
}

QModelIndex ThxCalendar::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
  // A key move that would land on an unselectable cell leaves the cursor where it is, so the
  // arrows stop at the month's edges.
  return selectable(next) ? next : currentIndex();
}

// The seven columns and rows share the grid's client area, less six grid
// lines.
void ThxCalendar::resizeEvent(QResizeEvent *event) {
  QTableWidget::resizeEvent(event);
  const int line = showGrid() ? 1 : 0;
  // A 706-pixel viewport with the grid shown gives (706 - 6) / 7 = 100 pixels a column, and any
  // remainder goes unused. The max calls keep a tiny viewport from giving negative sizes.
  const int width = (viewport()->width() - 6 * line) / kColumns;
  const int height = (viewport()->height() - 6 * line) / kRows;
  horizontalHeader()->setDefaultSectionSize(std::max(width, 0));
  verticalHeader()->setDefaultSectionSize(std::max(height, 0));
  for (int i = 0; i < kColumns; ++i)
    setColumnWidth(i, std::max(width, 0));
  for (int i = 0; i < kRows; ++i)
    setRowHeight(i, std::max(height, 0));
}
