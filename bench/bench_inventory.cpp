// Loading the inventory statistics ("物品盘点") in a shop of 100,000 goods
// in 40 categories: the window built (its category tree and the pie of the
// stock per category) and every goods item listed, as when the operator
// opens it and chooses "所有物品分类". Printed as a ratio to the raw floor:
// the same statements prepared and stepped through the SQLCipher C API,
// reading every column of every row. Each iteration runs the work and its
// floor one after the other, the order alternating.
//
// The database is built once and kept in build-bench/bench-data/; each run
// works on a copy of it.
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/InventoryStatistics.h"
#include "ui/common/GridView.h"
#include "ui/goods/Form_WuPinPanDian.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

using namespace bench;

constexpr int kOwners = 2000;
constexpr int kCategories = 40;
constexpr int kGoods = 100000;
constexpr double kLoadTarget = 2.0;
const QByteArray kKey = "vadrok";
// Bumped whenever the way the database is filled changes.
const QString kCacheName = QStringLiteral("inventory-100k-goods-40-categories-v1.mdb");

QString categoryName(int c) { return QStringLiteral("类别%1").arg(c); }

// All rows go in under one transaction, committed only after the last goods item, so the cache is
// filled in a single commit.
void fillShop(Db &db) {
  sqlite3 *raw = db.handle();
  std::mt19937 random(20240520);
  Transaction transaction(db);
  {
    RawStatement category(raw, "INSERT INTO LeiBie (Text) VALUES (:Text)");
    for (int c = 1; c <= kCategories; ++c)
      category.bind(":Text", categoryName(c)).run();
  }
  RawStatement goods(raw, "INSERT INTO WuPin (WuPin, WuPinNum, LeiBieID, LeiBie, GeZi, KeHu, KeHuID, Pwd, "
                          "DanJia, CreateDt, ShuLiang, BeiZhu, ChengBenJia, DanJia1, DanJia2, PinYin) VALUES "
                          "(:WuPin, :WuPinNum, :LeiBieID, :LeiBie, :GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, "
                          ":CreateDt, :ShuLiang, :BeiZhu, :ChengBenJia, :DanJia1, :DanJia2, :PinYin)");
  const QDateTime first(QDate(2022, 1, 1), QTime(9, 0));
  // Owners are dealt out in turn, so each of the 2,000 gets exactly 50 items; CreateDt advances
  // 900 seconds per item, e.g. item 2001 belongs to owner 2 and was created 2001 × 15 minutes
  // after 2022-01-01 09:00.
  for (int i = 0; i < kGoods; ++i) {
    const int o = i % kOwners + 1;
    const int c = int(random() % kCategories) + 1;
    // 100 plus a remainder of 0 to 19,999, in tenths: prices run from 10.0 to 2009.9.
    const double price = double(100 + random() % 20000) / 10;
    goods.bind(":WuPin", QStringLiteral("手工商品%1").arg(i))
        .bind(":WuPinNum", QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')))
        .bind(":LeiBieID", c)
        .bind(":LeiBie", categoryName(c))
        .bind(":GeZi", QStringLiteral("A%1").arg(o, 4, 10, QChar('0')))
        .bind(":KeHu", QStringLiteral("格主%1").arg(o))
        .bind(":KeHuID", o)
        .bind(":Pwd", QStringLiteral("%1").arg(o * 7919 + 0x10000000, 8, 16).toUpper())
        .bind(":DanJia", price)
        .bind(":CreateDt", first.addSecs(qint64(i) * 900).toString(kDbDateTimeFormat))
        .bind(":ShuLiang", double(random() % 30))
        .bind(":BeiZhu", i % 5 == 0 ? QStringLiteral("手工制作") : QString())
        .bind(":ChengBenJia", std::round(price * 6) / 10)
        .bind(":DanJia1", std::round(price * 9) / 10)
        .bind(":DanJia2", std::round(price * 8) / 10)
        .bind(":PinYin", QStringLiteral("sgsp"))
        .run();
  }
  transaction.commit();
}

// The check handed to CachedDatabase accepts a database only when WuPin holds exactly kGoods rows;
// otherwise fillShop builds it.
QString cachedShop() {
  return CachedDatabase(
      kCacheName, kKey, [](Db &db) { return countOf(db, "WuPin") == kGoods; }, fillShop,
      "100,000 goods in 40 categories");
}

// The global data module's connection, which the window also reads; it is valid only while main
// keeps MyDataModule set.
Db &shopDb() { return MyDataModule->db(); }

Figure loadFigure;

// The floor reads every row of three statements: the categories, the stock summed per category,
// and the all-goods statement that InventoryStatistics provides.
void loadFloor(sqlite3 *db) {
  RawStatement categories(db, "Select * from LeiBie");
  benchmark::DoNotOptimize(categories.readAll());
  RawStatement pie(db, "Select LeiBie, sum(ShuLiang) as LeiJiShuLiang from WuPin group by LeiBie");
  benchmark::DoNotOptimize(pie.readAll());
  RawStatement all(db, InventoryAllStatement().sql);
  benchmark::DoNotOptimize(all.readAll());
}

void loadWindow() {
  TForm_WuPinPanDian window;
  // The window selects the tree's first top-level item, and the grid must then hold every goods
  // item, so a short list throws instead of timing as fast.
  window.TreeView_LeiBie->setCurrentItem(window.TreeView_LeiBie->topLevelItem(0));
  if (window.DBGridEh_WuPin->rowCount() != kGoods)
    throw std::runtime_error("the list did not load every goods item");
}

void BM_LoadInventoryStatistics(benchmark::State &state) {
  int iteration = 0;
  // The iteration number is what timeAlternating uses to swap the order of floor and work from one
  // iteration to the next.
  for (auto _ : state)
    state.SetIterationTime(timeAlternating(
        iteration++, loadFigure, [] { loadFloor(shopDb().handle()); }, loadWindow));
  report(state, loadFigure);
}

BENCHMARK(BM_LoadInventoryStatistics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char **argv) {
  // Set before QApplication is built, so the window's widgets can be created without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  QTemporaryDir home;
  QDir().mkpath(home.filePath("data"));
  // The benchmark runs on a copy, so the cached file in bench-data is never changed.
  if (!QFile::copy(cachedShop(), home.filePath("data/TSYData.mdb"))) {
    std::fprintf(stderr, "cannot copy the shop database\n");
    return 1;
  }
  // A fixed clock, so anything the window derives from the current time is the same on every run.
  SetClockForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(10, 0)); });
  auto module = std::make_unique<TMyDataModule>(home.path() + "/");
  // This must be set before any window is constructed or shopDb is called.
  MyDataModule = module.get();
  try {
    module->DataModuleCreate();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "the data module did not start: %s\n", e.what());
    return 1;
  }
  // The indexes are made on the copy before any timing, so their cost is not counted in either
  // figure.
  CreateSchemaIndexes(module->db());
  CurrentSession().userId = QStringLiteral("1");
  CurrentSession().userName = QStringLiteral("bench");
  CurrentSession().quanXian = QStringLiteral("_13_14_75_76_");
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%d goods in %d categories in an encrypted database, against the raw C API:\n", kGoods,
              kCategories);
  printFigure("load the inventory statistics (all goods)", loadFigure, kLoadTarget, 0);
  benchmark::Shutdown();
  // The global is cleared before the module it points to is destroyed.
  MyDataModule = nullptr;
  module.reset();
  SetClockForTesting(nullptr);
  return 0;
}
