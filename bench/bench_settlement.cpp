// Settling one owner of the five-year shop (bench/FiveYearShop.h: 2,000
// owners of very different sizes, 1,000,000 sale rows, settled monthly up to
// November), an owner who sold in December:
//   open:  the settlement window opened on an owner, shown with its five
//          lists (period lines and statistics, all-time figures, history,
//          content of the newest settlement);
//   save:  "结算" for an owner: SaveSettlement with its checks, marking,
//          withheld debt, bookings and shift items.
// Each prints its median and its ratio to the raw floor: the same SQL
// statements, prepared and stepped through the SQLCipher C API reading every
// column (the save's in one transaction). Every iteration runs the work and
// its floor one after the other, the order alternating, on the same owner
// (open) or on two owners drawn alike (save), so a busy machine or a warm
// cache favours neither.
//
// The database is built once and kept in build-bench/bench-data/; each run
// works on a copy of it.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "data/SyncFlag.h"
#include "settlement/SaveSettlement.h"
#include "settlement/SettlementLists.h"
#include "ui/common/GridView.h"
#include "ui/settlement/Form_XiaoShouKuan.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

constexpr double kOpenLimitMs = 300;
constexpr double kOpenTarget = 2.0;
constexpr double kSaveTarget = 2.0;
const QDateTime kNow = kShopNow;
const QDateTime kCutOff(QDate(2025, 1, 1), QTime(23, 59));

double runStatement(sqlite3 *db, const Statement &statement) {
  RawStatement query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name.toUtf8().constData(), value);
  return query.readAll();
}

// ------------------------------------------------------------ timing

Figure openFigure, saveFigure;

Db &shopDb() { return MyDataModule->db(); }

GeZhu owner(int o) { return {o, ownerName(o), ownerKey(o)}; }

// The owners with unsettled sales, in a fixed random order. The save uses
// each once, so the work and its floor always find an unsettled month.
std::vector<int> ownersWithSales() {
  std::vector<int> owners;
  Query query(MyDataModule->db(), "SELECT DISTINCT KeHuID FROM Sell WHERE SellDt > :After ORDER BY KeHuID");
  query.bind(":After", QStringLiteral("2024-12-01 00:00:00"));
  while (query.next())
    owners.push_back(query.value(0).toInt());
  std::shuffle(owners.begin(), owners.end(), std::mt19937(7));
  return owners;
}
std::vector<int> owners;
size_t nextOwner = 0;

// ------------------------------------------------------------ open the window

void openFloor(sqlite3 *db, int o) {
  RawStatement newest(
      db, "Select ID, KeHuID, KeHuName, JinE, TiCheng, LastSellID, JieZhiDt, CreateDt from JieSuanXSK "
          "where KeHuID = :KeHuID Order By JieZhiDt Desc Limit 1");
  newest.bind(":KeHuID", o);
  benchmark::DoNotOptimize(newest.readAll());
  RawStatement unsettled(db, "Select ID, SellDt, ShuLiang, JinE from Sell "
                             "where KeHuID = :KeHuID and JieSuan = 0 and SellDt <= :JieZhiDt order by ID");
  unsettled.bind(":KeHuID", o).bind(":JieZhiDt", kCutOff.toString(kDbDateTimeFormat));
  benchmark::DoNotOptimize(unsettled.readAll());
  RawStatement debt(db, "Select QianKuan From KeHu where ID = :ID");
  debt.bind(":ID", o);
  benchmark::DoNotOptimize(debt.readAll());
  benchmark::DoNotOptimize(runStatement(db, PeriodSalesStatement(o, kCutOff)));
  benchmark::DoNotOptimize(runStatement(db, PeriodStatisticsStatement(o, kCutOff)));
  benchmark::DoNotOptimize(runStatement(db, AllTimeStatement(o)));
  benchmark::DoNotOptimize(runStatement(db, HistoryStatement(o)));
  // The history opens on the newest settlement and shows its content.
  RawStatement newestById(db,
                          "select JieZhiDt from JieSuanXSK where KeHuID = :KeHuID order by ID desc limit 1");
  newestById.bind(":KeHuID", o).step();
  const QString last = QString::fromUtf8(newestById.columnText(0));
  RawStatement previous(db, "Select JieZhiDt from JieSuanXSK Where JieZhiDt < :JieZhiDt and KeHuID = :KeHuID "
                            "order by JieZhiDt Desc Limit 1");
  previous.bind(":JieZhiDt", last).bind(":KeHuID", o).step();
  const QString begin = QString::fromUtf8(previous.columnText(0));
  RawStatement content(db,
                       "select WuPin, WuPinNum, Sum(ShuLiang) as ShuLiang, Sum(JinE) as JinE from Sell "
                       "Where SellDt > :BeginDt and SellDt <= :JieZhiDt and KeHuID = :KeHuID Group By WuPin, "
                       "WuPinNum");
  content.bind(":BeginDt", begin).bind(":JieZhiDt", last).bind(":KeHuID", o);
  benchmark::DoNotOptimize(content.readAll());
}

void openWindow(int o) {
  TForm_XiaoShouKuan *window = TForm_XiaoShouKuan::Open(owner(o));
  if (window->linesGrid()->rowCount() == 0)
    throw std::runtime_error("an owner without a period");
  window->hide();
}

void closeWindows() {
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<TForm_XiaoShouKuan *>(top))
      window->close();
  // What the event loop does between two openings: without it the events
  // the windows posted pile up and slow every later one.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenSettlementWindow(benchmark::State &state) {
  int iteration = 0;
  std::mt19937 random(3);
  for (auto _ : state) {
    const int o = owners[random() % owners.size()];
    const double work = timeAlternating(
        iteration++, openFigure, [&] { openFloor(shopDb().handle(), o); }, [&] { openWindow(o); });
    closeWindows();
    state.SetIterationTime(work);
  }
  report(state, openFigure);
}

// ------------------------------------------------------------ save

void saveFloor(sqlite3 *db, const SettlementDraft &draft) {
  const QString cutOff = draft.cutOff.toString(kDbDateTimeFormat);
  const QString now = Now().toString(kDbDateTimeFormat);
  const qint64 o = draft.owner.id;
  execRaw(db, "BEGIN IMMEDIATE");
  {
    RawStatement unsettled(db, "Select ID, SellDt, ShuLiang, JinE from Sell "
                               "where KeHuID = :KeHuID and JieSuan = 0 and SellDt <= :JieZhiDt order by ID");
    unsettled.bind(":KeHuID", o).bind(":JieZhiDt", cutOff);
    double total = 0;
    qint64 last = 0;
    while (unsettled.step()) {
      last = std::max(last, sqlite3_column_int64(unsettled.get(), 0));
      total += sqlite3_column_double(unsettled.get(), 3);
    }
    RawStatement debt(db, "Select QianKuan From KeHu where ID = :ID");
    debt.bind(":ID", o).step();
    const double owed = sqlite3_column_double(debt.get(), 0);
    RawStatement(db,
                 "Insert Into JieSuanXSK(KeHuName, Pwd, Flag, KeHuID, UID, UName, JinE, TiCheng, LastSellID, "
                 "JieZhiDt, CreateDt, BeiZhu)values(:KeHuName, :Pwd, 0, :KeHuID, 1, 'bench', :JinE, 5, "
                 ":LastSellID, :JieZhiDt, :CreateDt, '')")
        .bind(":KeHuName", draft.owner.name)
        .bind(":Pwd", draft.owner.pwd)
        .bind(":KeHuID", o)
        .bind(":JinE", total)
        .bind(":LastSellID", last)
        .bind(":JieZhiDt", cutOff)
        .bind(":CreateDt", now)
        .run();
    RawStatement(db, "Update Sell Set " + kResyncFlag +
                         ", JieSuan = 1 where JieSuan = 0 and SellDt <= :JieZhiDt and KeHuID = :KeHuID")
        .bind(":JieZhiDt", cutOff)
        .bind(":KeHuID", o)
        .run();
    RawStatement book(db, "Insert Into ZhangWu(Name, JinE, CreateDt, UName, BeiZhu, LeiBie, FaShengDt, Flag)"
                          "values(:Name, :JinE, :CreateDt, 'bench', :BeiZhu, :LeiBie, :FaShengDt, 0)");
    RawStatement shift(db, "Select JiaoBanNum From JiaoBan Where HostID = 'LocalHost' and State = 0 "
                           "Order By ID Desc Limit 1");
    RawStatement item(db, "Update JiaoBanDetail Set CValue = CValue + :CValue "
                          "Where (JiaoBanNum = :JiaoBanNum and Name = :Name and TypeFlag = 0)");
    RawStatement newItem(db, "Insert Into JiaoBanDetail(JiaoBanNum, Name, CValue, Flag, TypeFlag)"
                             "Values(:JiaoBanNum, :Name, :CValue, 0, 0)");
    auto booking = [&](const QString &name, double amount, const QString &kind) {
      book.bind(":Name", name)
          .bind(":JinE", amount)
          .bind(":CreateDt", now)
          .bind(":BeiZhu", QStringLiteral("格主姓名:") + draft.owner.name)
          .bind(":LeiBie", kind)
          .bind(":FaShengDt", now)
          .run();
      shift.step();
      const QString num = QString::fromUtf8(shift.columnText(0));
      sqlite3_reset(shift.get());
      const double value = kind == QStringLiteral("支出") ? -amount : amount;
      if (item.bind(":CValue", value).bind(":JiaoBanNum", num).bind(":Name", name).run() == 0)
        newItem.bind(":JiaoBanNum", num).bind(":Name", name).bind(":CValue", value).run();
    };
    booking(QStringLiteral("租金欠款"), owed, QStringLiteral("收入"));
    RawStatement(db, "Update KeHu Set QianKuan = 0 where ID = :ID").bind(":ID", o).run();
    booking(QStringLiteral("销售结算"), total, QStringLiteral("支出"));
    booking(QStringLiteral("结算提成"), total * 5 / 100, QStringLiteral("收入"));
    RawStatement(db, "Insert Into RiZhi (MiaoShu, CreateDt, Flag)values(:MiaoShu, :CreateDt, 0)")
        .bind(":MiaoShu", QStringLiteral("bench 为 ") + draft.owner.name)
        .bind(":CreateDt", now)
        .run();
  }
  execRaw(db, "COMMIT");
}

void BM_SaveSettlement(benchmark::State &state) {
  int iteration = 0;
  for (auto _ : state) {
    if (nextOwner + 2 > owners.size()) {
      state.SkipWithError("out of owners");
      break;
    }
    SettlementDraft forWork = QuerySettlement(shopDb(), owner(owners[nextOwner++]), kCutOff);
    forWork.rate = QStringLiteral("5");
    const SettlementDraft forFloor = QuerySettlement(shopDb(), owner(owners[nextOwner++]), kCutOff);
    state.SetIterationTime(timeAlternating(
        iteration++, saveFigure, [&] { saveFloor(shopDb().handle(), forFloor); },
        [&] { SaveSettlement(shopDb(), forWork); }));
  }
  report(state, saveFigure);
}

BENCHMARK(BM_OpenSettlementWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);
BENCHMARK(BM_SaveSettlement)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int years = YearsArgument(argc, argv);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  ShopSession session;
  if (!session.open(CachedYearsShop(years), kNow, QStringLiteral("_19_75_76_")))
    return 1;
  owners = ownersWithSales();

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%s, in an encrypted database, against the raw C API (load %s):\n",
              qPrintable(DescribeShop(SizeOfYears(years))), qPrintable(MachineLoad()));
  printFigure("open the settlement window on an owner", openFigure, kOpenTarget, kOpenLimitMs);
  printFigure("save a settlement (结算)", saveFigure, kSaveTarget, 0);
  benchmark::Shutdown();
  closeWindows();
  return 0;
}
