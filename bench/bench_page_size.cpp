// The encrypted page size: a full scan of the sale rows (a sum over all
// 1,000,000 rows, read from the table) on the shop's
// database as the program creates it, with 4 KB pages, and on a copy of it
// with the 1 KB pages of older versions. Every page is decrypted and checked
// on its own, so fewer, bigger pages read the same rows faster. The two
// files are scanned in turns, the order changing every time.
#include "bench/BenchShop.h"
#include "bench/BenchSupport.h"
#include "data/Db.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace bench;

constexpr double kTarget = 3.0; // the 4 KB file at least this much faster

struct Files {
  Db fourKilobytes, oneKilobyte;
};
Files *files = nullptr;
Figure scanFigure;

// A sum over every sale row, read from the table itself.
qint64 scanSell(Db &db) {
  RawStatement all(db.handle(), "SELECT count(*), sum(JinE) FROM Sell NOT INDEXED");
  all.step();
  return sqlite3_column_int64(all.get(), 0);
}

void BM_FullScanOfSell(benchmark::State &state) {
  int turn = 0;
  for (auto _ : state)
    state.SetIterationTime(timeAlternating(
        turn++, scanFigure, [] { scanSell(files->oneKilobyte); },
        [] {
          if (scanSell(files->fourKilobytes) != ShopSellRows())
            throw std::runtime_error("the scan missed rows");
        }));
  state.counters["one_kb_ms"] = median(scanFigure.floor) * 1e3;
}

BENCHMARK(BM_FullScanOfSell)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;

  auto opened = std::make_unique<Files>();
  opened->fourKilobytes.openReadOnly(CachedShop(), kShopKey);
  opened->oneKilobyte.openReadOnly(CachedShopWithOldPages(), kShopKey);
  if (opened->fourKilobytes.pageSize() != Db::kPageSize ||
      opened->oneKilobyte.pageSize() != Db::kOldPageSize) {
    std::fprintf(stderr, "the page sizes are not the ones compared\n");
    return 1;
  }
  files = opened.get();

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nA full scan of %d sale rows, 4 KB pages (a database the program creates) against 1 KB:\n",
              ShopSellRows());
  printSpeedUp("full scan of Sell, 4 KB pages", scanFigure, "1 KB pages", kTarget);
  benchmark::Shutdown();
  files = nullptr;
  return 0;
}
