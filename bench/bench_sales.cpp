// The sales management window on a shop of 2,000 owners, 100,000 goods and
// 1,000,000 sale rows over five years (settled monthly up to the last month):
//   each of the six statistics of the statistics page, for one month and for
//   one year (the unsettled and settled ones take every line, whatever the
//   period), clicked on the page and shown in its grids;
//   the trend chart of one owner's month, chosen on the trend page and drawn;
//   one month's sales list, queried on the list page and shown in its grid.
// Each prints its median and its ratio to the raw floor: the same SQL
// statements, prepared and stepped through the SQLCipher C API reading every
// column. Every iteration runs the work and its floor one after the other,
// the order alternating, so a busy machine or a warm cache favours neither.
//
// The database is built once and kept in build-bench/bench-data/; each run
// works on a copy of it.
#include "bench/SettledShop.h"
#include "bench/BenchSupport.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "ui/settlement/Form_SellManager.h"
#include "settlement/SalesCharts.h"
#include "settlement/SalesStatistics.h"
#include "ui/settlement/SellChartPages.h"
#include "settlement/SellList.h"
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

constexpr double kMonthLimitMs = 300;
constexpr double kTarget = 2.0;
const QByteArray kKey = "vadrok";
// Bumped whenever the way the database is filled changes.
const QString kCacheName = QStringLiteral("sales-2000-owners-1m-sales-5-years-v1.mdb");

const QDateTime kNow(QDate(2025, 1, 2), QTime(10, 0));
const ShopShape kShape{.salesStart = QDateTime(QDate(2020, 1, 1), QTime(9, 0)),
                       .salesEnd = QDateTime(QDate(2024, 12, 31), QTime(21, 0)),
                       .lastSettledMonth = QDate(2024, 11, 1),
                       .sellers = {QStringLiteral("小王"), QStringLiteral("小李"), QStringLiteral("小张"),
                                   QStringLiteral("小赵"), QStringLiteral("管理员"),
                                   QStringLiteral("无人导购")},
                       .methods = {QStringLiteral("现金"), QStringLiteral("储值卡"), QStringLiteral("现金"),
                                   QStringLiteral("银行卡"), QStringLiteral("信用卡")}};

// A month in the middle of the last year, and that year.
const TimeRange kMonth{.mode = TimeRangeMode::Between,
                       .start = QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                       .end = QDateTime(QDate(2024, 6, 30), QTime(23, 0))};
const TimeRange kYear{.mode = TimeRangeMode::Between,
                      .start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                      .end = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))};

QString cachedShop() {
  return CachedDatabase(
      kCacheName, kKey,
      [](Db &db) { return countOf(db, "KeHu") == kOwners && countOf(db, "Sell") == kSellRows; },
      [](Db &db) { FillShop(db, kShape); }, "2,000 owners, 100,000 goods, 1,000,000 sale rows over 5 years");
}

double runStatement(sqlite3 *db, const GridStatement &statement) {
  RawStatement query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name.toUtf8().constData(), value);
  return query.readAll();
}

TForm_SellManager *window = nullptr;
sqlite3 *rawDb() { return MyDataModule->db().handle(); }

// ------------------------------------------------------------ the cases

struct Case {
  std::string name;
  std::function<std::vector<GridStatement>()> statements; // the floor's
  std::function<void()> work;                             // the window's
  int iterations;
  double limitMs; // 0: no limit of its own
  Figure figure;
  bool heldToRatio = true; // else only to the time limit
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

void addStatistic(const char *what, const char *button,
                  const std::function<std::vector<GridStatement>(const TimeRange &)> &statements) {
  for (const auto &[period, range, iterations, limit] :
       {std::tuple{"month", kMonth, 30, kMonthLimitMs}, std::tuple{"year", kYear, 8, 0.0}}) {
    const TimeRange of = range;
    cases.push_back({std::string(what) + ", a " + period,
                     [statements, of] { return statements(of); },
                     [of, button] { clickStatistic(of, button); },
                     iterations,
                     limit,
                     {}});
  }
}

void addAllLines(const char *what, const char *button, bool settled) {
  cases.push_back({std::string(what) + ", every line",
                   [settled] {
                     return std::vector<GridStatement>{SettlementOwnersStatement(settled),
                                                       SettlementItemsStatement(settled)};
                   },
                   [button] { clickStatistic(kMonth, button); },
                   settled ? 5 : 30,
                   settled ? 0.0 : kMonthLimitMs,
                   {}});
}

void addCases() {
  addStatistic("时间段分格子销售统计", "BitBtn_GeZiTongJi",
               [](const TimeRange &r) { return std::vector{ItemSalesByGeZiStatement(r, "")}; });
  addStatistic("时间段分格主销售统计", "BitBtn_GeZhuTongJi",
               [](const TimeRange &r) { return std::vector{ItemSalesByKeHuStatement(r, std::nullopt)}; });
  addStatistic("时间段销售排名", "BitBtn_PaiMing", [](const TimeRange &r) {
    return std::vector{OwnerRankingStatement(r), GeZiRankingStatement(r)};
  });
  addStatistic("时间段导购统计", "BitBtn_DaoGou",
               [](const TimeRange &r) { return std::vector{SellerStatement(r)}; });
  addAllLines("全部未结算统计", "BitBtn_WeiJieSuan", false);
  addAllLines("全部已结算统计", "BitBtn_YiJieSuan", true);

  // One owner's June, the owner picked at random for each iteration (the
  // floor's statements are made first): the trend's data, and the trend
  // chosen on the trend page and drawn, whose chart costs far more than its
  // query and is held to the time limit only.
  static std::mt19937 random(11);
  static int owner = 1;
  auto ownersJune = [] {
    owner = int(random() % kOwners) + 1;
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
    const std::vector<GridStatement> statements = c->statements();
    auto floor = [&] {
      for (const GridStatement &statement : statements)
        benchmark::DoNotOptimize(runStatement(rawDb(), statement));
    };
    state.SetIterationTime(timeAlternating(iteration++, c->figure, floor, c->work));
    QCoreApplication::processEvents();
  }
  report(state, c->figure);
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  ShopSession session;
  if (!session.open(cachedShop(), kNow, QStringLiteral("_13_14_22_23_24_25_26_75_76_")))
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

  std::printf(
      "\n%d owners, %d goods and %d sale rows over five years in an encrypted database, against the raw "
      "C API:\n",
      kOwners, kGoods, kSellRows);
  for (const Case &c : cases) {
    if (c.heldToRatio) {
      printFigure(c.name.c_str(), c.figure, kTarget, c.limitMs);
      continue;
    }
    const double work = median(c.figure.work) * 1e3, floor = median(c.figure.floor) * 1e3;
    std::printf("%-40s median %8.3f ms = %5.2fx the raw floor (%.3f ms); target under %g ms: %s\n",
                c.name.c_str(), work, work / floor, floor, c.limitMs, work < c.limitMs ? "met" : "MISSED");
  }
  benchmark::Shutdown();
  delete form;
  window = nullptr;
  return 0;
}
