// When the operator meets the cost of keeping the sale sums (data/SellSums.h),
// on the shop of bench/FiveYearShop.h ("--years 1|5|20", five without it):
//   rename:   the largest owner renamed (UpdateKeHu, his years of lines), on
//             a copy as the program keeps it and one without the kept
//             tables, in turns: the rename adds its changes to the sums
//             within its own wait; then the longest pass of the idle upkeep
//             after it. Beside it, the way before: the same rename's lines
//             changed alone, and the one pass of the upkeep that added all
//             their changes on the window's thread;
//   sales:    1,000 sales of three lines each, then the upkeep: its longest
//             pass, and beside it the one pass that added them all before;
//   clearing: the sale records of three years cleared (ClearSellRecords),
//             with and without the kept tables, and what they leave the
//             upkeep; beside it, once, the way before: three more years'
//             lines deleted one by one through the change triggers, and the
//             one pass that added their changes.
// Targets: a rename at most 2.5x its floor without the kept tables (the
// owner's years of lines add their changes to the sums, his goods their
// search pieces, within it), a clearing at most 1.6x; no pass of the upkeep
// holds the window's thread over 200 ms.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "cubbies/OwnerEdit.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/SellSums.h"
#include "data/SellSumsSlices.h"
#include "data/Session.h"
#include "settlement/SellList.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace bench;

constexpr double kRenameTarget = 2.5;
constexpr double kClearTarget = 1.6;
constexpr double kPassLimitMs = 200;
constexpr int kSales = 1000;

KeptAndNotKept *shops = nullptr;
int shopYears = 5;

qint64 waitingChanges(Db &db) { return countOf(db, "SellSumsChanges"); }

// The idle upkeep's passes until nothing waits: the longest, in ms.
double longestPassMs(Db &db) {
  SellSumsSlices slices;
  double longest = 0;
  for (SellSumsSlice left = SellSumsSlice::MoreWaiting; left == SellSumsSlice::MoreWaiting;) {
    QElapsedTimer clock;
    clock.start();
    left = slices.pass(db);
    longest = std::max(longest, clock.nsecsElapsed() / 1e6);
  }
  return longest;
}

// The upkeep before: every change waiting added in one transaction.
double onePassMs(Db &db) {
  return secondsOf([&] { BringSellSumsUpToDate(db); }) * 1e3;
}

void printPasses(const char *what, const std::vector<double> &now, const std::vector<double> &before) {
  const double longest = *std::max_element(now.begin(), now.end());
  std::printf("%-46s longest pass %7.1f ms (before: one pass of %7.1f ms); limit %g ms: %s\n", what, longest,
              median(before), kPassLimitMs, longest < kPassLimitMs ? "met" : "MISSED");
}

// ------------------------------------------------------------ rename

Figure renameFigure;
std::vector<double> renamePasses, renameBefore, renameLinesAlone;

void BM_RenameLargestOwner(benchmark::State &state) {
  int turn = 0;
  for (auto _ : state) {
    const QString name = QStringLiteral("改名格主%1").arg(turn);
    KeHuInput input;
    input.name = name;
    input.sex = QStringLiteral("男");
    state.SetIterationTime(timeAlternating(
        turn, renameFigure, [&] { UpdateKeHu(shops->notKept, ownerKey(1), input); },
        [&] { UpdateKeHu(shops->kept, ownerKey(1), input); }));
    renamePasses.push_back(longestPassMs(shops->kept));
    // The way before: the rename's lines changed, their changes left to the
    // upkeep.
    renameLinesAlone.push_back(secondsOf([&] {
      Transaction renaming(shops->kept);
      Query(shops->kept, "Update Sell Set KeHu = :KeHu where Pwd = :Pwd")
          .bind(":KeHu", name + QStringLiteral("旧"))
          .bind(":Pwd", ownerKey(1))
          .exec();
      renaming.commit();
    }));
    renameBefore.push_back(onePassMs(shops->kept));
    ++turn;
  }
  report(state, renameFigure);
}

// ------------------------------------------------------------ sales

std::vector<double> salesPasses, salesBefore;

// 1,000 sales of three of the shop's goods each, a transaction a sale, as
// the till writes their lines.
void sell(Db &db, int round) {
  Query line(db, "INSERT INTO Sell (KeHu, KeHuID, Pwd, SellNum, WuPin, WuPinNum, ShuLiang, JinE, GeZi, "
                 "SellDt, Seller, JieSuan, Flag) SELECT KeHu, KeHuID, Pwd, :SellNum, WuPin, WuPinNum, 1, "
                 "DanJia, GeZi, :SellDt, 'bench', 0, 0 FROM WuPin WHERE ID = :ID");
  const qint64 goods = countOf(db, "WuPin");
  for (int sale = 0; sale < kSales; ++sale) {
    Transaction saving(db);
    for (int i = 0; i < 3; ++i)
      line.bind(":SellNum", round * kSales + sale)
          .bind(":SellDt", kShopNow.addSecs(round * kSales + sale))
          .bind(":ID", 1 + (qint64(sale) * 7919 + i * 104729 + round * 31) % goods)
          .exec();
    saving.commit();
  }
}

void BM_SalesThenUpkeep(benchmark::State &state) {
  int round = 0, turn = 0;
  for (auto _ : state) {
    // In turns: the upkeep of now first, or the one before first.
    for (int way = 0; way < 2; ++way) {
      sell(shops->kept, round++);
      if ((way + turn) % 2 == 0)
        salesPasses.push_back(longestPassMs(shops->kept));
      else
        salesBefore.push_back(onePassMs(shops->kept));
    }
    state.SetIterationTime(salesPasses.empty() ? 0 : salesPasses.back() / 1e3);
    ++turn;
  }
}

// ------------------------------------------------------------ clearing

Figure clearFigure;
std::vector<qint64> clearLeft;
struct {
  qsizetype lines = 0;
  double deleteSeconds = 0;
  qint64 changes = 0;
  double passMs = 0;
} clearBefore;

QList<qint64> linesOfYears(Db &db, int firstYear, int years) {
  Query ids(db, "SELECT ID FROM Sell WHERE SellDt >= :From AND SellDt < :To");
  ids.bind(":From", QStringLiteral("%1").arg(firstYear))
      .bind(":To", QStringLiteral("%1").arg(firstYear + years));
  QList<qint64> lines;
  while (ids.next())
    lines << ids.value(0).toLongLong();
  return lines;
}

void BM_ClearThreeYears(benchmark::State &state) {
  int turn = 0;
  const int firstYear = kShopNow.date().year() - shopYears;
  for (auto _ : state) {
    const int from = firstYear + 3 * turn;
    const QList<qint64> kept = linesOfYears(shops->kept, from, 3),
                        notKept = linesOfYears(shops->notKept, from, 3);
    state.SetIterationTime(timeAlternating(
        turn, clearFigure, [&] { ClearSellRecords(shops->notKept, notKept); },
        [&] { ClearSellRecords(shops->kept, kept); }));
    clearLeft.push_back(waitingChanges(shops->kept));
    ++turn;
  }
  report(state, clearFigure);
  // The way before, once, on the next three years: the lines deleted one by
  // one through the change triggers, their changes left to the upkeep.
  const QList<qint64> lines = linesOfYears(shops->kept, firstYear + 3 * turn, 3);
  clearBefore.lines = lines.size();
  clearBefore.deleteSeconds = secondsOf([&] {
    Transaction clearing(shops->kept);
    DeleteJournaled(shops->kept, QStringLiteral("Sell"), lines);
    clearing.commit();
  });
  clearBefore.changes = waitingChanges(shops->kept);
  clearBefore.passMs = onePassMs(shops->kept);
}

BENCHMARK(BM_RenameLargestOwner)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_SalesThenUpkeep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ClearThreeYears)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace

int main(int argc, char **argv) {
  const int years = YearsArgument(argc, argv);
  shopYears = years;
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;

  const QString cached = CachedYearsShop(years);
  auto made = std::make_unique<KeptAndNotKept>();
  if (!made->open(cached, Db::Cache::Main))
    return 1;
  shops = made.get();
  SetClockForTesting([] { return kShopNow; });
  CurrentSession().userId = QStringLiteral("1");
  CurrentSession().userName = QStringLiteral("bench");

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%s (load %s):\n", qPrintable(DescribeShop(SizeOfYears(years))), qPrintable(MachineLoad()));
  printFigure("rename the largest owner", renameFigure, kRenameTarget, 0, "without the kept tables");
  if (!renamePasses.empty()) {
    printPasses("  then the idle upkeep", renamePasses, renameBefore);
    std::printf("%-46s its lines alone %.0f ms, the pass that added their changes %.0f ms\n",
                "  the rename before", median(renameLinesAlone) * 1e3, median(renameBefore));
  }
  if (!salesPasses.empty())
    printPasses("1,000 sales, then the idle upkeep", salesPasses, salesBefore);
  printFigure("clear three years of sale records", clearFigure, kClearTarget, 0, "without the kept tables");
  if (!clearLeft.empty())
    std::printf("%-46s changes left for the upkeep: %lld\n", "", static_cast<long long>(clearLeft.back()));
  if (clearBefore.lines > 0)
    std::printf("%-46s %lld lines one by one %.0f ms, leaving %lld changes, their one pass %.0f ms\n",
                "  the clearing before", static_cast<long long>(clearBefore.lines),
                clearBefore.deleteSeconds * 1e3, static_cast<long long>(clearBefore.changes),
                clearBefore.passMs);
  benchmark::Shutdown();
  shops = nullptr;
  SetClockForTesting(nullptr);
  return 0;
}
