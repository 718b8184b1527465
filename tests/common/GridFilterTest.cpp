// The "查看" filters of the lists and the time range of the query windows:
// a filter hides loaded rows without a new query, and footers, counts and
// row walks (a list's "清空") see only what is shown; the time range writes
// its bounds as each list asks.
#include "common/TimeRange.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"

#include <QDateTimeEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Op = GridRowCondition::Op;

// Five ZhangWu rows share one time. The grid counts names in the first footer and sums amounts in
// the second. The money formats are set to one decimal here and put back in TearDown.
class GridFilterTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // Set before any footer is read, so "0.#" decides the footer texts, such as ￥353.5.
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.MoneyDisplayFormat = "￥0.#";
    });
    Query insert(*db,
                 "INSERT INTO ZhangWu (Name, JinE, LeiBie, FaShengDt) VALUES (:Name, :JinE, :LeiBie, :Dt)");
    const struct {
      const char *name;
      double amount;
      const char *kind;
    } rows[] = {{"房租", 300, "支出"},
                {"租金", 120, "收入"},
                {"水电", 45.5, "支出"},
                {"管理费", 20, "收入"},
                {"杂费", 8, "支出"}};
    // One prepared insert is reused: each row binds all four values again and runs it.
    for (const auto &row : rows)
      insert.bind(":Name", QString::fromUtf8(row.name))
          .bind(":JinE", row.amount)
          .bind(":LeiBie", QString::fromUtf8(row.kind))
          .bind(":Dt", "2024-03-05 08:00:00")
          .exec();
    grid.setColumns(
        {{.field = "Name", .title = "名称", .footer = GridFooterKind::Count},
         {.field = "JinE", .title = "金额", .kind = GridColumnKind::Money, .footer = GridFooterKind::Sum},
         {.field = "LeiBie", .title = "类别"}});
  }

  // Reads only the rows the grid shows, in shown order, so a filter or sort shows up in the list.
  QStringList shownNames() const {
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row)
      names << grid.model().value(row, "Name").toString();
    return names;
  }

  // Initialised while the fixture is built, before SetUp changes the settings, so TearDown
  // restores what was there.
  QString savedMoney = CurrentSettings()->MoneyFormat, savedDisplay = CurrentSettings()->MoneyDisplayFormat;
  TestHome home;
  std::unique_ptr<Db> db;
  DataGrid grid;

  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = savedMoney;
      s.MoneyDisplayFormat = savedDisplay;
    });
  }
};

// A filter on "支出" shows three rows. The footers count 3 and sum 300 + 45.5 + 8 = 353.5, while all
// five rows stay loaded. The cursor goes to the first row shown.
TEST_F(GridFilterTest, AFilterShowsOnlyMatchingRowsAndTheFootersFollow) {
  grid.setQuery(*db, "SELECT * FROM ZhangWu ORDER BY ID");
  ASSERT_EQ(grid.rowCount(), 5);

  grid.model().setRowFilter({{"LeiBie", Op::Equal, QStringLiteral("支出")}});
  EXPECT_EQ(shownNames(), QStringList({"房租", "水电", "杂费"}));
  EXPECT_EQ(grid.footerText(0), "总计：3笔");
  EXPECT_EQ(grid.footerText(1), "￥353.5");
  EXPECT_EQ(grid.model().loadedRowCount(), 5);
  EXPECT_EQ(grid.currentRow(), 0);

  // Sorting sorts what is shown; the filter survives a new run of the query.
  grid.model().sort(1, Qt::DescendingOrder);
  // Descending by amount is 300, 45.5, 8, the same order as before.
  EXPECT_EQ(shownNames(), QStringList({"房租", "水电", "杂费"}));
  Query(*db, "INSERT INTO ZhangWu (Name, JinE, LeiBie) VALUES ('电话', 60, '支出')").exec();
  grid.reload();
  // The new 60 row is both filtered in and sorted into place between 300 and 45.5.
  EXPECT_EQ(shownNames(), QStringList({"房租", "电话", "水电", "杂费"}));

  grid.model().clearRowFilter();
  EXPECT_EQ(grid.rowCount(), 6);
  // With no filter, all six rows sum to 353.5 + 120 + 20 + 60 = 553.5.
  EXPECT_EQ(grid.footerText(1), "￥553.5");
}

// Comparisons use numeric value even when the value is given as text, so "45.5" still admits the
// 45.5 row. Text that is not a number, or a field that does not exist, matches nothing. The row
// with NULL amount and kind matches no condition at all, not even NotEqual.
TEST_F(GridFilterTest, ConditionsCompareNumbersByValueAndNullsMeetNone) {
  Query(*db, "INSERT INTO ZhangWu (Name, JinE, LeiBie) VALUES ('未定', NULL, NULL)").exec();
  grid.setQuery(*db, "SELECT * FROM ZhangWu ORDER BY ID");
  const struct {
    GridRowCondition condition;
    QStringList shown;
  } cases[] = {
      {{"JinE", Op::Less, 45.5}, {"管理费", "杂费"}},
      {{"JinE", Op::LessOrEqual, QStringLiteral("45.5")}, {"水电", "管理费", "杂费"}},
      {{"JinE", Op::GreaterOrEqual, 120}, {"房租", "租金"}},
      {{"JinE", Op::Greater, 120}, {"房租"}},
      {{"LeiBie", Op::NotEqual, QStringLiteral("支出")}, {"租金", "管理费"}},
      {{"JinE", Op::Equal, QStringLiteral("不是数字")}, {}},
      {{"NoSuchField", Op::Equal, 1}, {}},
  };
  for (const auto &c : cases) {
    grid.model().setRowFilter({c.condition});
    EXPECT_EQ(shownNames(), c.shown) << c.condition.field.toStdString();
  }
  // Several conditions must all hold.
  grid.model().setRowFilter({{"LeiBie", Op::Equal, QStringLiteral("支出")}, {"JinE", Op::Less, 100}});
  EXPECT_EQ(shownNames(), QStringList({"水电", "杂费"}));
}

// A filter set before the first query is kept and applied as soon as rows load.
TEST_F(GridFilterTest, AFilterSetBeforeTheFirstLoadApplies) {
  grid.model().setRowFilter({{"LeiBie", Op::Equal, QStringLiteral("收入")}});
  grid.setQuery(*db, "SELECT * FROM ZhangWu ORDER BY ID");
  EXPECT_EQ(shownNames(), QStringList({"租金", "管理费"}));
  EXPECT_TRUE(grid.model().isFiltered());
}

// ---------------------------------------------------------------- time range

TEST(TimeRangeTest, EachModeWritesItsConditionWithTheListsBounds) {
  const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
  const QDateTime end(QDate(2024, 3, 31), QTime(23, 0));
  // Before and After use <= and >= when Inclusive, and < and > when Strict. Between always writes
  // BETWEEN, with a second binding for the end. Bound times are written as zero-padded "yyyy-MM-dd
  // HH:mm:ss", while the period text drops the leading zeros.
  const struct {
    TimeRangeMode mode;
    TimeRangeBounds bounds;
    const char *sql;
    int bindings;
    const char *period;
  } cases[] = {
      {TimeRangeMode::Before, TimeRangeBounds::Inclusive, "SellDt <= :StartDt", 1, "早于 2024-3-1"},
      {TimeRangeMode::Before, TimeRangeBounds::Strict, "SellDt < :StartDt", 1, "早于 2024-3-1"},
      {TimeRangeMode::After, TimeRangeBounds::Inclusive, "SellDt >= :StartDt", 1, "晚于 2024-3-1"},
      {TimeRangeMode::After, TimeRangeBounds::Strict, "SellDt > :StartDt", 1, "晚于 2024-3-1"},
      {TimeRangeMode::Between, TimeRangeBounds::Strict, "SellDt BETWEEN :StartDt AND :EndDt", 2,
       "2024-3-1 至 2024-3-31"},
  };
  for (const auto &c : cases) {
    const TimeRange range{c.mode, start, end, c.bounds};
    const Statement condition = range.condition("SellDt");
    EXPECT_EQ(condition.sql, QString::fromUtf8(c.sql));
    ASSERT_EQ(condition.bindings.size(), c.bindings);
    EXPECT_EQ(condition.bindings[0].second.toString(), "2024-03-01 00:00:00");
    if (c.bindings == 2) {
      EXPECT_EQ(condition.bindings[1].second.toString(), "2024-03-31 23:00:00");
    }
    EXPECT_EQ(range.periodText(), QString::fromUtf8(c.period));
  }
}

// A row stamped exactly at the start time is excluded by Strict Before and Strict After but
// counted by Between, because SQL BETWEEN includes both ends. Inclusive bounds count it in both
// directions.
TEST(TimeRangeTest, ARowAtExactlyTheStartTimeFollowsTheBounds) {
  TestHome home;
  auto db = home.createDatabase();
  Query(*db, "INSERT INTO JiaoBan (JiaoBanDt) VALUES ('2024-03-01 00:00:00')").exec();
  const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
  // Runs the generated condition against the table, binding every name and value pair it carries.
  auto count = [&](TimeRangeMode mode, TimeRangeBounds bounds) {
    const Statement condition = TimeRange{mode, start, start.addDays(1), bounds}.condition("JiaoBanDt");
    Query query(*db, "SELECT count(*) FROM JiaoBan WHERE " + condition.sql);
    for (const auto &[name, value] : condition.bindings)
      query.bind(name, value);
    query.next();
    return query.value(0).toInt();
  };
  EXPECT_EQ(count(TimeRangeMode::Before, TimeRangeBounds::Strict), 0);
  EXPECT_EQ(count(TimeRangeMode::After, TimeRangeBounds::Strict), 0);
  EXPECT_EQ(count(TimeRangeMode::Between, TimeRangeBounds::Strict), 1);
  EXPECT_EQ(count(TimeRangeMode::Before, TimeRangeBounds::Inclusive), 1);
  EXPECT_EQ(count(TimeRangeMode::After, TimeRangeBounds::Inclusive), 1);
}

TEST(TimeRangeTest, TheBoxOpensOnTheMonthsFirstDayAndTodayAtTheListsEndTime) {
  // The clock is fixed at 17 May, 14:30, only while the box is being built.
  SetClockForTesting([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 30)); });
  TimeRangeBox box({.title = "按登录时间查询", .bounds = TimeRangeBounds::Strict, .endTime = QTime(23, 59)});
  // The box keeps the times it took when it was built, as the checks after this reset show.
  SetClockForTesting(nullptr);
  EXPECT_EQ(box.title(), "按登录时间查询");
  EXPECT_EQ(box.start(), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
  // The end takes today's date with the list's end time, 23:59, not the clock time of 14:30.
  EXPECT_EQ(box.end(), QDateTime(QDate(2024, 5, 17), QTime(23, 59)));
  EXPECT_TRUE(box.modeButton(TimeRangeMode::Between)->isChecked());
  EXPECT_EQ(box.modeButton(TimeRangeMode::Before)->text(), "早于起始时间");

  box.modeButton(TimeRangeMode::Before)->click();
  const TimeRange range = box.range();
  EXPECT_EQ(range.mode, TimeRangeMode::Before);
  // Strict bounds make Before write < and not <=.
  EXPECT_EQ(range.condition("JiaoBanDt").sql, "JiaoBanDt < :StartDt");
  box.startPicker()->setDateTime(QDateTime(QDate(2024, 4, 2), QTime(8, 0)));
  // The period follows the picker as it is now, not the time the box opened with.
  EXPECT_EQ(box.range().periodText(), "早于 2024-4-2");
}

} // namespace
