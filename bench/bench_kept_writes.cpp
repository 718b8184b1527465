// What the tables kept for speed (the sums of the sale lines, the goods
// search's pieces, the log's count) cost the writes of many rows at once, on
// the shop of bench/FiveYearShop.h ("--years 1|5|20", five without it):
//   import:  10,000 new goods of an owner's workbook, staged, imported into
//            his goods (ImportStagedNewGoods): every item's search pieces;
//   settle:  a largest owner's unsettled lines (December) marked settled,
//            with the settlement's bookings (SaveSettlement);
//   undo:    that settlement undone (UndoSettlement), its lines unsettled.
// Each operation runs on two copies of the shop, one as the program keeps it
// and one without the kept tables and their triggers, one after the other in
// turns changing order, and prints both medians and their ratio: what the
// kept tables add to the same statements. The settlement and its undo add
// their lines' changes to the sums within their own wait; what is left for
// BringSellSumsUpToDate after each (when the program is idle or a statistic
// reads) is timed on its own and printed with the operation.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "goods/OwnerGoodsImport.h"
#include "settlement/SaveSettlement.h"
#include "settlement/UndoSettlement.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace bench;

constexpr int kImportRows = 10000;
const QString kUid = QStringLiteral("1");
const QDateTime kCutOff(QDate(2025, 1, 1), QTime(23, 59));

KeptAndNotKept *shops = nullptr;

Figure importFigure, settleFigure, undoFigure;
std::vector<double> settleSums, undoSums; // adding their changes to the sums

// The owner whose goods are imported and settled: the largest ones.
GeZhu owner(int o) { return {o, ownerName(o), ownerKey(o)}; }

// ------------------------------------------------------------ import

// The rows a workbook of new goods leaves staged, as StageOwnerGoods stages
// them: numbered by the row, in one of the owner's cubbies and categories.
void stage(Db &db, int run) {
  Query(db,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Rows), "
        "item AS (SELECT GeZi, LeiBie, LeiBieID FROM WuPin WHERE KeHuID = 1 LIMIT 1) "
        "INSERT INTO WuPinTemp (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, Flag, UID, LeiBie, LeiBieID, "
        "DanJia, DanJia1, DanJia2, DanJia3, DanJia4, CreateDt, ShuLiang, PIC, BeiZhu, ChengBenJia, "
        "Checked) SELECT '导入商品' || :Run || '号' || i, 'IMP' || :Run || '-' || i, item.GeZi, :KeHu, 1, "
        ":Pwd, 0, :UID, item.LeiBie, item.LeiBieID, 12.5, 12.5, 12.5, 12.5, 12.5, '2025-01-02 09:00:00', "
        "3, '', '', 6, 0 FROM n, item")
      .bind(":Rows", kImportRows)
      .bind(":Run", run)
      .bind(":KeHu", ownerName(1))
      .bind(":Pwd", ownerKey(1))
      .bind(":UID", kUid)
      .exec();
}

void BM_ImportGoods(benchmark::State &state) {
  const ImportOwner importer{ownerName(1), 1, ownerKey(1)};
  int run = 0;
  for (auto _ : state) {
    ++run;
    stage(shops->kept, run);
    stage(shops->notKept, run);
    state.SetIterationTime(timeAlternating(
        run, importFigure, [&] { ImportStagedNewGoods(shops->notKept, importer, 0, kUid, QString()); },
        [&] { ImportStagedNewGoods(shops->kept, importer, 0, kUid, QString()); }));
  }
  report(state, importFigure);
}

// ------------------------------------------------------------ settle and undo

SettlementDraft draftOf(Db &db, int o) {
  SettlementDraft draft = QuerySettlement(db, owner(o), kCutOff);
  draft.rate = QStringLiteral("5");
  return draft;
}

void BM_SettleAndUndo(benchmark::State &state) {
  int turn = 0;
  for (auto _ : state) {
    const int o = 1 + turn % kBigOwners;
    const SettlementDraft kept = draftOf(shops->kept, o), notKept = draftOf(shops->notKept, o);
    if (kept.sales.isEmpty()) {
      state.SkipWithError("a largest owner without unsettled lines");
      break;
    }
    qint64 keptId = 0, notKeptId = 0;
    state.SetIterationTime(timeAlternating(
        turn, settleFigure, [&] { notKeptId = SaveSettlement(shops->notKept, notKept).id; },
        [&] { keptId = SaveSettlement(shops->kept, kept).id; }));
    settleSums.push_back(secondsOf([] { BringSellSumsUpToDate(shops->kept); }));
    timeAlternating(
        turn, undoFigure, [&] { UndoSettlement(shops->notKept, notKeptId); },
        [&] { UndoSettlement(shops->kept, keptId); });
    undoSums.push_back(secondsOf([] { BringSellSumsUpToDate(shops->kept); }));
    ++turn;
  }
  report(state, settleFigure);
}

// No target: the figures say what the kept tables add to each operation.
void printShare(const char *what, const Figure &figure, const std::vector<double> &sums = {}) {
  if (figure.work.empty())
    return;
  const double work = median(figure.work) * 1e3, without = median(figure.floor) * 1e3;
  std::printf("%-34s median %9.1f ms, without the kept tables %9.1f ms: %5.2fx\n", what, work, without,
              work / without);
  if (sums.empty())
    return;
  const double added = median(sums) * 1e3;
  std::printf("%-34s its changes added to the sums %6.1f ms: with them %5.2fx\n", "", added,
              (work + added) / without);
}

BENCHMARK(BM_ImportGoods)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(BM_SettleAndUndo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char **argv) {
  const int years = YearsArgument(argc, argv);
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;

  const QString cached = CachedYearsShop(years);
  auto made = std::make_unique<KeptAndNotKept>();
  if (!made->open(cached, Db::Cache::Background))
    return 1;
  shops = made.get();
  SetClockForTesting([] { return kShopNow; });
  CurrentSession().userId = kUid;
  CurrentSession().userName = "bench";
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = "LocalHost";
    s.MoneyFormat = "0.#";
  });

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%s (load %s):\n", qPrintable(DescribeShop(SizeOfYears(years))), qPrintable(MachineLoad()));
  printShare("import 10,000 new goods", importFigure);
  printShare("settle a largest owner's lines", settleFigure, settleSums);
  printShare("undo that settlement", undoFigure, undoSums);
  benchmark::Shutdown();
  shops = nullptr;
  SetClockForTesting(nullptr);
  return 0;
}
