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
// It works on a copy of the shop of the till's benchmarks (BenchShop.h).
#include "bench/BenchShop.h"
#include "bench/BenchSupport.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/GoodsDiscounts.h"
#include "goods/MemberPriceLevels.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace bench;

constexpr double kRecomputeTarget = 2.0;

struct Shop {
  QTemporaryDir dir;
  Db db;
};
Shop *shop = nullptr;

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
    // SQLite's own round() as a second floor, before the work on odd turns
    // and after it on even ones.
    const auto plainRound = [&] {
      return secondsOf([&] {
        recomputeFloor(shop->db.handle(), "Update WuPin Set DanJia2 = round(DanJia * :ZheKou / 10, 1)",
                       zheKou);
      });
    };
    if (iteration % 2)
      plainRoundFigure.floor.push_back(plainRound());
    double work = timeAlternating(
        iteration, sameSqlFigure,
        [&] {
          recomputeFloor(shop->db.handle(), "Update WuPin Set DanJia2 = RoundMoney(DanJia * :ZheKou / 10)",
                         zheKou);
        },
        [&] {
          if (RecomputeMemberPrice(shop->db, 2, typed) != ShopGoods())
            state.SkipWithError("not every goods item was recomputed");
        });
    plainRoundFigure.work.push_back(work);
    if (iteration % 2 == 0)
      plainRoundFigure.floor.push_back(plainRound());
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

  auto work = std::make_unique<Shop>();
  OpenShopCopy(work->dir.path(), work->db);
  shop = work.get();
  CurrentSession().userName = "bench";
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%d goods in an encrypted database, against the raw C API:\n", ShopGoods());
  printFigure("recompute a level, vs the same SQL", sameSqlFigure, kRecomputeTarget, 0);
  printFigure("  the same, vs SQLite's own round()", plainRoundFigure, kRecomputeTarget, 0);
  benchmark::Shutdown();
  shop = nullptr;
  return 0;
}
