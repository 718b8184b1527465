// Recomputing a member price level for all of a shop's 100,000 goods
// ("会员价设置", "执行"): RecomputeMemberPrice, one update of every goods
// row with the program's money rounding and the level's discount stored.
// It prints its median and two ratios:
//   - to the same SQL (the same update with RoundMoney, the same settings
//     write, one transaction) prepared and stepped through the SQLCipher C
//     API: the figure the target is set on;
//   - to the same update rounding with SQLite's own round(), for what the
//     program's rounding costs.
// Every iteration runs the work and its floors one after the other, in
// turns, so a busy machine slows all alike.
//
// The database is built once and kept in build-bench/bench-data/; each run
// works on a copy of it.
#include "bench/BenchSupport.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "till/GoodsDiscounts.h"
#include "till/MemberPriceLevels.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using namespace bench;

constexpr int kGoods = 100000;
constexpr double kRecomputeTarget = 2.0;
const QByteArray kKey = "vadrok";
// Bumped whenever the way the database is filled changes.
const QString kCacheName = QStringLiteral("prices-100k-goods-v1.mdb");

void fillGoods(Db &db) {
  std::mt19937 random(20240520);
  Transaction transaction(db);
  RawStatement goods(db.handle(),
                     "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang, "
                     "ChengBenJia, DanJia1, DanJia2, PinYin, LeiBie, CXZheKou) VALUES (:WuPin, :WuPinNum, "
                     ":GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, :ShuLiang, :ChengBenJia, :DanJia1, :DanJia2, "
                     "'SGSP', :LeiBie, 0)");
  const QStringList categories = {"饰品", "服饰", "文具", "手工", "玩具"};
  for (int i = 0; i < kGoods; ++i) {
    const int owner = i % 2000;
    const double price = double(100 + random() % 20000) / 10;
    goods.text(":WuPin", QStringLiteral("手工商品%1").arg(i).toUtf8())
        .text(":WuPinNum", QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')).toUtf8())
        .text(":GeZi", QStringLiteral("A%1").arg(owner, 4, 10, QChar('0')).toUtf8())
        .text(":KeHu", QStringLiteral("格主%1").arg(owner).toUtf8())
        .integer(":KeHuID", owner + 1)
        .text(":Pwd", QByteArray::number(owner * 7919, 16))
        .real(":DanJia", price)
        .real(":ShuLiang", double(random() % 30))
        .real(":ChengBenJia", std::round(price * 6) / 10)
        .real(":DanJia1", std::round(price * 9) / 10)
        .real(":DanJia2", std::round(price * 8) / 10)
        .text(":LeiBie", categories[i % categories.size()].toUtf8())
        .run();
  }
  transaction.commit();
}

QString cachedGoods() {
  return CachedDatabase(
      kCacheName, kKey, [](Db &db) { return countOf(db, "WuPin") == kGoods; }, fillGoods, "100,000 goods");
}

WorkingCopy *shop = nullptr;

Figure sameSqlFigure, plainRoundFigure;

// The recompute through the C API: the update, the settings write, one
// transaction.
void recomputeFloor(sqlite3 *db, const char *update, double zheKou) {
  execRaw(db, "BEGIN IMMEDIATE");
  RawStatement(db, update).real(":ZheKou", zheKou).run();
  RawStatement config(db, "Update Config Set CValue = :CValue where CName = :CName");
  if (config.text(":CValue", QByteArray::number(zheKou)).text(":CName", "LabeledEdit_DanJia2ZheKou").run() ==
      0)
    RawStatement(db, "Insert Into Config(CName, CValue)Values(:CName, :CValue)")
        .text(":CName", "LabeledEdit_DanJia2ZheKou")
        .text(":CValue", QByteArray::number(zheKou))
        .run();
  execRaw(db, "COMMIT");
}

void BM_RecomputeMemberPrice(benchmark::State &state) {
  int iteration = 0;
  for (auto _ : state) {
    // A different discount each time, so every row really changes.
    const double zheKou = 9 - (iteration % 5) * 0.1;
    const ZheKou typed{zheKou, QString::number(zheKou)};
    double work = timeAlternating(
        iteration, sameSqlFigure,
        [&] {
          recomputeFloor(shop->db.handle(), "Update WuPin Set DanJia2 = RoundMoney(DanJia * :ZheKou / 10)",
                         zheKou);
        },
        [&] {
          if (RecomputeMemberPrice(shop->db, 2, typed) != kGoods)
            state.SkipWithError("not every goods item was recomputed");
        });
    plainRoundFigure.work.push_back(work);
    plainRoundFigure.floor.push_back(secondsOf([&] {
      recomputeFloor(shop->db.handle(), "Update WuPin Set DanJia2 = round(DanJia * :ZheKou / 10, 1)", zheKou);
    }));
    state.SetIterationTime(work);
    ++iteration;
  }
  report(state, sameSqlFigure);
}

BENCHMARK(BM_RecomputeMemberPrice)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  const std::unique_ptr<WorkingCopy> work = OpenWorkingCopy(cachedGoods(), kKey);
  shop = work.get();
  CurUserName = "bench";
  MoneyFormat = "0.#";

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%d goods in an encrypted database, against the raw C API:\n", kGoods);
  printFigure("recompute a level, vs the same SQL", sameSqlFigure, kRecomputeTarget, 0);
  printFigure("  the same, vs SQLite's own round()", plainRoundFigure, kRecomputeTarget, 0);
  benchmark::Shutdown();
  shop = nullptr;
  return 0;
}
