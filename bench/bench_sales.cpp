// The sales management window on the five-year shop (bench/FiveYearShop.h:
// 2,000 owners of very different sizes, 100,000 goods and 1,000,000 sale rows
// over five years, settled monthly up to the last month):
//   each of the six statistics of the statistics page and the pie by each
//   field, for one month, one year and all time (the unsettled and settled
//   ones take every line, whatever the period), clicked on the page and shown
//   in its grids or chart;
//   the trend chart of one owner's month, chosen on the trend page and drawn;
//   one month's sales list, queried on the list page and shown in its grid.
// Each prints its median and its ratio to the raw floor: the same SQL
// statements, prepared and stepped through the SQLCipher C API reading every
// column. Every iteration runs the work and its floor one after the other,
// the order alternating, so a busy machine or a warm cache favours neither.
//
// The statistics of a period read the sums of the lines as
// settlement/PeriodSums.h chooses, the all-time ones the sums per settlement
// flag: before them they summed the sale lines. Those statements of the
// lines are run too, their results compared with the sums' row by row as
// the grids show them (amounts through the money rounding), and their time
// printed beside.
//
// The database is built once and kept in build-bench/bench-data/; each run
// works on a copy of it.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "settlement/PeriodSums.h"
#include "settlement/SalesCharts.h"
#include "settlement/SalesStatistics.h"
#include "settlement/SellList.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/SellChartPages.h"
#include "ui/settlement/SellListPage.h"
#include "ui/settlement/SellStatisticsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// A month's statistic in under 100 ms, a year's in under 300 ms, all time's
// and every line's in under 1 s: those that list every goods item sold in
// twenty years read hundreds of thousands of rows of sums.
constexpr double kMonthLimitMs = 100;
constexpr double kYearLimitMs = 300;
constexpr double kAllTimeLimitMs = 1000;
constexpr double kTarget = 2.0;
const QDateTime kNow = kShopNow;
ShopSize shopSize = SizeOfYears(5);

// A month in the middle of the last year, and that year, as the pickers
// give them (the end at 23:00 of its last day).
const TimeRange kMonth{.mode = TimeRangeMode::Between,
                       .start = QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                       .end = QDateTime(QDate(2024, 6, 30), QTime(23, 0))};
const TimeRange kYear{.mode = TimeRangeMode::Between,
                      .start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                      .end = QDateTime(QDate(2024, 12, 31), QTime(23, 0))};
// All time: "早于" the end of today.
const TimeRange kAllTime{.mode = TimeRangeMode::Before,
                         .start = QDateTime(kNow.date(), QTime(23, 0)),
                         .end = QDateTime(kNow.date(), QTime(23, 0))};

double runStatement(sqlite3 *db, const Statement &statement) {
  RawStatement query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name.toUtf8().constData(), value);
  return query.readAll();
}

TForm_SellManager *window = nullptr;
sqlite3 *rawDb() { return MyDataModule->db().handle(); }

// ------------------------------------------------------------ the lines' statements

// The statistics per owner and cubby, and of every settled or unsettled
// line, as they summed the sale lines before the sums.
Statement linesPerColumn(const TimeRange &range, const QString &columns, const QString &groupBy) {
  const Statement time = SmallPeriod(range, QStringLiteral("SellDt"));
  return {"select " + columns + " from Sell where " + time.sql + " group by " + groupBy, time.bindings};
}

Statement linesRanking(const TimeRange &range, const QString &column) {
  Statement statement =
      linesPerColumn(range, column + ", Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE", "+" + column);
  statement.sql += " order by JinE desc";
  return statement;
}

Statement linesPie(const TimeRange &range, const QString &column, const QString &title) {
  return linesPerColumn(range, column + " as " + title + ", sum(JinE) as 总金额, sum(ShuLiang) as 总数量",
                        "+" + column);
}

std::vector<Statement> linesPerItem(const TimeRange &range) {
  return {PeriodItemsStatement(range, ItemsBy::Item, ItemsWay::Lines)};
}

Statement linesSettled(bool settled, const QString &columns) {
  return {"select " + columns + ", Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE from Sell where JieSuan = " +
              QString::number(settled ? 1 : 0) + " group by " + columns,
          {}};
}

// The rows as the grids show them, sorted: texts as they are, numbers
// through the money rounding.
QStringList shownRows(const std::vector<Statement> &statements) {
  QStringList rows;
  for (const Statement &statement : statements) {
    Query query(MyDataModule->db(), statement.sql);
    for (const auto &[name, value] : statement.bindings)
      query.bind(name, value);
    while (query.next()) {
      QStringList cells;
      for (int i = 0; i < query.columnCount(); ++i)
        cells << (query.cellType(i) == Query::Cell::Real || query.cellType(i) == Query::Cell::Integer
                      ? FormatMoney(query.realAt(i))
                      : query.value(i).toString());
      rows << cells.join('|');
    }
  }
  rows.sort();
  return rows;
}

// ------------------------------------------------------------ the cases

struct Case {
  std::string name;
  std::function<std::vector<Statement>()> statements; // the floor's
  std::function<void()> work;                         // the window's
  int iterations;
  double limitMs; // 0: no limit of its own
  Figure figure;
  bool heldToRatio = true; // else only to the time limit
  // The statements of the lines that the sums replaced, if any.
  std::function<std::vector<Statement>()> lines = nullptr;
};

std::vector<Case> cases;

void setPeriod(TimeRangeBox *box, const TimeRange &range) {
  box->setMode(range.mode);
  box->setStart(range.start);
  box->setEnd(range.end);
}

void clickStatistic(const TimeRange &range, const char *button) {
  SellStatisticsPage *page = window->statisticsPage();
  setPeriod(page->timeRange(), range);
  page->button(QString::fromLatin1(button))->click();
}

using Statements = std::function<std::vector<Statement>(const TimeRange &)>;

const struct {
  const char *name;
  TimeRange range;
  int iterations;
  double limitMs;
} kPeriods[] = {{"a month", kMonth, 30, kMonthLimitMs},
                {"a year", kYear, 10, kYearLimitMs},
                {"all time", kAllTime, 5, kAllTimeLimitMs}};

void addStatistic(const char *what, const char *button, const Statements &statements,
                  const Statements &lines = nullptr, bool heldToRatio = true) {
  for (const auto &period : kPeriods) {
    const TimeRange of = period.range;
    cases.push_back(
        {std::string(what) + ", " + period.name,
         [statements, of] { return statements(of); },
         [of, button] { clickStatistic(of, button); },
         period.iterations,
         period.limitMs,
         {},
         heldToRatio,
         lines ? std::function<std::vector<Statement>()>([lines, of] { return lines(of); }) : nullptr});
  }
}

void addAllLines(const char *what, const char *button, bool settled) {
  cases.push_back(
      {std::string(what) + ", every line",
       [settled] {
         return std::vector<Statement>{SettlementOwnersStatement(settled), SettlementItemsStatement(settled)};
       },
       [button] { clickStatistic(kMonth, button); },
       settled ? 10 : 30,
       kAllTimeLimitMs,
       {},
       true,
       [settled] {
         return std::vector<Statement>{linesSettled(settled, QStringLiteral("KeHu")),
                                       linesSettled(settled, QStringLiteral("WuPin, WuPinNum"))};
       }});
}

// The pie by cubby (field 0) and by owner (2), counted on the pie page and
// drawn; the chart is held to the time limit only.
void addPie(const char *what, int field, const char *column) {
  for (const auto &period : kPeriods) {
    const TimeRange of = period.range;
    cases.push_back({std::string(what) + ", " + period.name,
                     [of, field] { return std::vector{*PieStatement(MyDataModule->db(), of, field)}; },
                     [of, field] {
                       SellPiePage *page = window->piePage();
                       setPeriod(page->timeRange(), of);
                       page->fieldBox()->setCurrentIndex(field);
                       page->BitBtn_TongJiClick();
                     },
                     period.iterations,
                     period.limitMs,
                     {},
                     false,
                     [of, field, column] {
                       return std::vector{linesPie(of, QString::fromLatin1(column), kPieFields[field])};
                     }});
  }
}

void addCases() {
  addStatistic(
      "时间段分格子销售统计", "BitBtn_GeZiTongJi",
      [](const TimeRange &r) { return std::vector{ItemSalesByGeZiStatement(MyDataModule->db(), r, "")}; },
      linesPerItem);
  addStatistic(
      "时间段分格主销售统计", "BitBtn_GeZhuTongJi",
      [](const TimeRange &r) {
        return std::vector{ItemSalesByKeHuStatement(MyDataModule->db(), r, std::nullopt)};
      },
      linesPerItem);
  addStatistic(
      "时间段销售排名", "BitBtn_PaiMing",
      [](const TimeRange &r) {
        return std::vector{OwnerRankingStatement(r), GeZiRankingStatement(r)};
      },
      [](const TimeRange &r) {
        return std::vector{linesRanking(r, QStringLiteral("KeHu")), linesRanking(r, QStringLiteral("GeZi"))};
      });
  // A few rows of month sums a period: against a floor of a tenth of a
  // millisecond, the window's fixed cost of making its statement is all
  // that a ratio would weigh; held to its time.
  addStatistic(
      "时间段导购统计", "BitBtn_DaoGou", [](const TimeRange &r) { return std::vector{SellerStatement(r)}; },
      [](const TimeRange &r) { return std::vector{linesRanking(r, QStringLiteral("Seller"))}; },
      /*heldToRatio=*/false);
  addAllLines("全部未结算统计", "BitBtn_WeiJieSuan", false);
  addAllLines("全部已结算统计", "BitBtn_YiJieSuan", true);
  addPie("销售状况统计（按格子号）", 0, "GeZi");
  addPie("销售状况统计（按客户姓名）", 2, "KeHu");
  addPie("销售状况统计（按物品名称）", 1, "WuPin");
  addPie("销售状况统计（按售货员）", 3, "Seller");

  // One owner's June, the owner picked at random for each iteration (the
  // floor's statements are made first): the trend's data, and the trend
  // chosen on the trend page and drawn, whose chart costs far more than its
  // query and is held to the time limit only.
  static std::mt19937 random(11);
  static int owner = 1;
  auto ownersJune = [] {
    owner = int(random() % shopSize.owners) + 1;
    return std::vector{TrendStatement({.year = 2024, .month = 6, .keHuId = owner})};
  };
  cases.push_back({"trend of one owner's month",
                   ownersJune,
                   [] {
                     const TrendData trend =
                         LoadTrend(MyDataModule->db(), {.year = 2024, .month = 6, .keHuId = owner});
                     benchmark::DoNotOptimize(trend.bars.size());
                   },
                   100,
                   kMonthLimitMs,
                   {}});
  cases.push_back({"the same trend drawn on its page",
                   ownersJune,
                   [] {
                     SellTrendPage *page = window->trendPage();
                     page->yearBox()->setCurrentIndex(page->yearBox()->findData(2024));
                     page->monthBox()->setCurrentIndex(6);
                     page->keHuBox()->setCurrentIndex(page->keHuBox()->findData(qint64(owner)));
                     page->ShowTrendChart();
                   },
                   100,
                   kMonthLimitMs,
                   {},
                   false});
  cases.push_back(
      {"the trend of the whole year",
       [] { return std::vector{TrendStatement({.year = 2024})}; },
       [] { benchmark::DoNotOptimize(LoadTrend(MyDataModule->db(), {.year = 2024}).bars.size()); },
       10,
       kYearLimitMs,
       {}});

  cases.push_back({"one month's sales list",
                   [] { return std::vector{SellListByGeZi(kMonth, "")}; },
                   [] {
                     SellListPage *page = window->listPage();
                     setPeriod(page->timeRange(), kMonth);
                     page->geZiBox()->setCurrentIndex(0);
                     page->BitBtn_QueryByGeZiNumClick();
                     if (page->grid()->rowCount() == 0)
                       throw std::runtime_error("an empty month");
                   },
                   20,
                   kMonthLimitMs,
                   {}});
}

void runCase(benchmark::State &state, Case *c) {
  int iteration = 0;
  for (auto _ : state) {
    const std::vector<Statement> statements = c->statements();
    auto floor = [&] {
      for (const Statement &statement : statements)
        benchmark::DoNotOptimize(runStatement(rawDb(), statement));
    };
    state.SetIterationTime(timeAlternating(iteration++, c->figure, floor, c->work));
    QCoreApplication::processEvents();
  }
  report(state, c->figure);
}

// The statements of the lines against those of the sums: the same rows as
// shown, and the time each takes on the raw C API (three runs, in turns).
void compareWithTheLines() {
  // The lines' statements with the indexes they had: those of every settled
  // or unsettled line per owner and item, which the program no longer makes.
  execRaw(rawDb(), "CREATE INDEX IF NOT EXISTS IX_Sell_JieSuan_KeHu ON Sell(JieSuan, KeHu, ShuLiang, JinE)");
  execRaw(
      rawDb(),
      "CREATE INDEX IF NOT EXISTS IX_Sell_JieSuan_WuPin ON Sell(JieSuan, WuPin, WuPinNum, ShuLiang, JinE)");
  std::printf("\nThe statistics read from the sums against the same statistics summed from the lines:\n");
  for (const Case &c : cases) {
    if (!c.lines)
      continue;
    const std::vector<Statement> sums = c.statements(), lines = c.lines();
    const QStringList fromSums = shownRows(sums), fromLines = shownRows(lines);
    Figure figure;
    for (int i = 0; i < 3; ++i)
      timeAlternating(
          i, figure,
          [&] {
            for (const Statement &statement : lines)
              benchmark::DoNotOptimize(runStatement(rawDb(), statement));
          },
          [&] {
            for (const Statement &statement : sums)
              benchmark::DoNotOptimize(runStatement(rawDb(), statement));
          });
    QString difference;
    for (qsizetype i = 0; i < std::max(fromSums.size(), fromLines.size()) && difference.isEmpty(); ++i)
      if (fromSums.value(i) != fromLines.value(i))
        difference = "sums " + fromSums.value(i) + " / lines " + fromLines.value(i);
    std::printf("%-46s %6lld rows %s; sums %8.3f ms, lines %8.3f ms: %.1fx faster\n", c.name.c_str(),
                static_cast<long long>(fromSums.size()),
                difference.isEmpty() ? "the same" : qPrintable("DIFFER: " + difference),
                median(figure.work) * 1e3, median(figure.floor) * 1e3,
                median(figure.floor) / median(figure.work));
  }
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int years = YearsArgument(argc, argv);
  QApplication app(argc, argv);
  shopSize = SizeOfYears(years);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  ShopSession session;
  if (!session.open(CachedYearsShop(years), kNow, QStringLiteral("_13_14_22_23_24_25_26_75_76_")))
    return 1;

  auto *form = new TForm_SellManager;
  window = form;
  form->resize(1280, 800);
  form->show();
  form->pages()->setCurrentIndex(TForm_SellManager::TongJiPage);

  addCases();
  for (Case &c : cases)
    benchmark::RegisterBenchmark(c.name.c_str(), runCase, &c)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(c.iterations);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\n%s, in an encrypted database, against the raw C API (load %s):\n",
              qPrintable(DescribeShop(shopSize)), qPrintable(MachineLoad()));
  for (const Case &c : cases) {
    if (c.heldToRatio) {
      printFigure(c.name.c_str(), c.figure, kTarget, c.limitMs);
      continue;
    }
    if (c.figure.work.empty())
      continue;
    const double work = median(c.figure.work) * 1e3, floor = median(c.figure.floor) * 1e3;
    std::printf("%-40s median %8.3f ms = %5.2fx the raw floor (%.3f ms); target under %g ms: %s\n",
                c.name.c_str(), work, work / floor, floor, c.limitMs, work < c.limitMs ? "met" : "MISSED");
  }
  compareWithTheLines();
  benchmark::Shutdown();
  delete form;
  window = nullptr;
  return 0;
}
