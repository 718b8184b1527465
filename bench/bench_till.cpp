// The till's two roads a cashier waits on, on a shop with five years of data
// (BenchShop.h; "--years N" for the shop of so many years of FiveYearShop.h):
//   scan:  a goods number scanned to a sale line (look it up, raise its line
//          or add one), AddWuPinToSell;
//   save:  a five-line cash sale stored with its stock, booking and shift
//          item, SaveSell.
// Each prints its median and its ratio to the raw floor: the same SQL
// statements, prepared and stepped through the SQLCipher C API in one
// transaction that commits the same way. The save's floor runs on a copy of
// the shop without the tables kept for speed (the sums of the sale lines,
// the goods search's pieces, the log's count) and their triggers, so its
// ratio shows what keeping them costs a sale. A sale only records its lines'
// changes for the sums, which are added to them when the program is idle;
// the save with that work done at once, sale by sale (the most it can cost),
// is timed against the same floor too. The save is also timed against
// the same save on a copy of the shop without shift items: the booking finds
// the open shift's item among thirty thousand through an index, or the save
// grows with the shop's age.
//
// Work and floor (or the two shops) run one after the other, in turns
// changing order, so a busy machine slows both alike and neither always
// finds the caches warmed by the other.
#include "bench/BenchShop.h"
#include "bench/BenchSupport.h"
#include "data/Db.h"
#include "data/GoodsGrams.h"
#include "data/RiZhiCount.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "data/SyncFlag.h"
#include "till/SaleLines.h"
#include "till/SaleNumbers.h"
#include "till/SaveSell.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using namespace bench;

constexpr int kLinesPerSale = 5;
constexpr double kScanLimitMs = 1.0;
constexpr double kScanTarget = 2.0;
// The kept tables may cost a sale a fifth of its statements at most.
constexpr double kSaveTarget = 1.2;
// A sale whose lines' changes are added to the sums at once, as a statistic
// opened right after it adds them: the adding searches and writes a row of
// each table of sums per line, which the sale itself leaves to idle moments.
constexpr double kSaveWithSumsTarget = 1.75;
constexpr double kShiftItemsTarget = 1.10;

// The shop the till works on, a copy of it without the kept tables (the
// save's floor) and one without shift items.
struct Shops {
  QTemporaryDir dir;
  Db db;
  Db withoutKeptTables;
  Db withoutShiftItems;
};
Shops *shop = nullptr;

Figure scanFigure, saveFigure, saveWithSumsFigure, shiftItemFigure;

const qint64 kWorkUid = 1;  // the operator the till's operations work for
const qint64 kFloorUid = 2; // the rows the floor works on

void clearLines(Db &db, qint64 uid) {
  Query(db, "DELETE FROM SellTemp WHERE UID = :UID").bind(":UID", uid).exec();
}

// ------------------------------------------------------------ scan to line

// The work lines commit without waiting for the disk, as the till's do.
void scanFloor(sqlite3 *db, const QByteArray &num) {
  execRaw(db, "PRAGMA synchronous=NORMAL");
  execRaw(db, "BEGIN IMMEDIATE");
  {
    RawStatement find(db,
                      "Select ID, WuPinNum, WuPin, KeHu, KeHuID, Pwd, GeZi, ChengBenJia, DanJia, DanJia1, "
                      "DanJia2, DanJia3, DanJia4, UseHuiYuanZheKou, CXZheKou, CXEndDt from WuPin "
                      "Where WuPinNum = :WuPinNum limit 1");
    find.text(":WuPinNum", num);
    if (!find.step())
      throw std::runtime_error("goods not found");
    benchmark::DoNotOptimize(readRow(find.get()));
    const double price = sqlite3_column_double(find.get(), 8);
    RawStatement raise(db, "Update SellTemp Set ShuLiang = ShuLiang + 1, JinE = round(JinE + :JinE, 2) "
                           "Where WuPinNum = :WuPinNum and UID = :UID and ZengSongFlag = 0");
    if (raise.real(":JinE", price).text(":WuPinNum", num).integer(":UID", kFloorUid).run() == 0) {
      RawStatement insert(
          db, "Insert Into SellTemp (KeHu, KeHuID, Pwd, Flag, SellNum, WuPin, WuPinNum, ShuLiang, "
              "JinE, BeiZhu, Seller, SellDt, GeZi, YuanDanJia, ZheKou, HuiYuanKaHao, ZhiFuShouDuan, "
              "ChengBenJia, UID, UserID, HostID, ZengSongFlag) Values (:KeHu, :KeHuID, :Pwd, 0, "
              ":SellNum, :WuPin, :WuPinNum, 1, :JinE, '', :Seller, :SellDt, :GeZi, :YuanDanJia, 10, "
              "'', '', :ChengBenJia, :UID, :UID, 'LocalHost', 0)");
      sqlite3_stmt *row = find.get();
      auto column = [row](int c) {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(row, c)),
                          sqlite3_column_bytes(row, c));
      };
      insert.text(":KeHu", column(3))
          .integer(":KeHuID", sqlite3_column_int64(row, 4))
          .text(":Pwd", column(5))
          .integer(":SellNum", 1)
          .text(":WuPin", column(2))
          .text(":WuPinNum", column(1))
          .real(":JinE", price)
          .text(":Seller", "bench")
          .text(":SellDt", "2024-05-01 10:30:00")
          .text(":GeZi", column(6))
          .real(":YuanDanJia", price)
          .real(":ChengBenJia", sqlite3_column_double(row, 7))
          .integer(":UID", kFloorUid)
          .run();
    }
  }
  execRaw(db, "COMMIT");
  execRaw(db, "PRAGMA synchronous=FULL");
}

void BM_ScanToLine(benchmark::State &state) {
  std::mt19937 random(7);
  TillSale sale;
  sale.sellNum = 1;
  sale.seller = "bench";
  QString num;
  int scans = 0;
  for (auto _ : state) {
    // Every other scan is the same goods again: a new line, then a raise.
    if (scans % 2 == 0)
      num = ShopGoodsNum(int(random() % ShopGoods())).toUpper();
    if (scans % 20 == 0) {
      clearLines(shop->db, kWorkUid);
      clearLines(shop->db, kFloorUid);
    }
    ++scans;
    const QByteArray numUtf8 = num.toUtf8();
    // The order turns every other scan, so that it does not follow the
    // turns of new lines and raised ones.
    state.SetIterationTime(timeAlternating(
        scans / 2, scanFigure, [&] { scanFloor(shop->db.handle(), numUtf8); },
        [&] {
          if (AddWuPinToSell(shop->db, num, sale) == AddLineResult::NotFound)
            state.SkipWithError("goods not found");
        }));
  }
  report(state, scanFigure);
}

// ------------------------------------------------------------ save a sale

void saveFloor(sqlite3 *db) {
  execRaw(db, "BEGIN IMMEDIATE");
  {
    RawStatement lines(db, "Select * from SellTemp Where UID = :UID order by ID");
    lines.integer(":UID", kFloorUid);
    std::vector<std::pair<QByteArray, double>> stock;
    double total = 0;
    const int numColumn = 10, quantityColumn = 2, amountColumn = 3; // WuPinNum, ShuLiang, JinE
    while (lines.step()) {
      benchmark::DoNotOptimize(readRow(lines.get()));
      stock.emplace_back(lines.columnText(numColumn), sqlite3_column_double(lines.get(), quantityColumn));
      total += sqlite3_column_double(lines.get(), amountColumn);
    }
    RawStatement highest(db, "Select max(ifnull((Select max(SellNum) from Sell), 0), "
                             "ifnull((Select max(SellNum) from Sell_GuaQi), 0), "
                             "ifnull((Select max(Num) from SellNum), 0))");
    highest.step();
    const qint64 sellNum = sqlite3_column_int64(highest.get(), 0) + 1;
    RawStatement(db, "Update SellNum Set Num = :Num").integer(":Num", sellNum).run();
    RawStatement lower(db, "Update WuPin Set " + kResyncFlag +
                               ", ShuLiang = ShuLiang - :ChuHuo where WuPinNum = :WuPinNum");
    for (const auto &[num, quantity] : stock)
      lower.real(":ChuHuo", quantity).text(":WuPinNum", num).run();
    RawStatement(db,
                 "Insert Into Sell (KeHu, KeHuID, Pwd, SellNum, WuPin, WuPinNum, ShuLiang, JinE, BeiZhu, "
                 "Seller, GeZi, YuanDanJia, ZheKou, HuiYuanKaHao, ChengBenJia, Flag, SellDt, ZhiFuShouDuan, "
                 "ZengSongFlag, HostID, UserID) "
                 "Select KeHu, KeHuID, Pwd, :SellNum, WuPin, WuPinNum, ShuLiang, JinE, BeiZhu, Seller, GeZi, "
                 "YuanDanJia, ZheKou, HuiYuanKaHao, ChengBenJia, 0, :SellDt, :ZhiFuShouDuan, ZengSongFlag, "
                 "HostID, UserID from SellTemp where UID = :UID order by ID")
        .integer(":SellNum", sellNum)
        .text(":SellDt", "2024-05-01 10:30:00")
        .text(":ZhiFuShouDuan", QStringLiteral("现金").toUtf8())
        .integer(":UID", kFloorUid)
        .run();
    const QByteArray name = QStringLiteral("销售款(现金)").toUtf8();
    RawStatement(db, "Insert Into ZhangWu(Name, JinE, CreateDt, UName, BeiZhu, LeiBie, FaShengDt, Flag)"
                     "values(:Name, :JinE, :CreateDt, :UName, :BeiZhu, :LeiBie, :FaShengDt, 0)")
        .text(":Name", name)
        .real(":JinE", total)
        .text(":CreateDt", "2024-05-01 10:30:00")
        .text(":UName", "bench")
        .text(":BeiZhu", (QStringLiteral("销售编号：") + QString::number(sellNum)).toUtf8())
        .text(":LeiBie", QStringLiteral("收入").toUtf8())
        .text(":FaShengDt", "2024-05-01 10:30:00")
        .run();
    RawStatement shift(db, "Select JiaoBanNum From JiaoBan Where HostID = :HostID and State = 0 "
                           "Order By ID Desc Limit 1");
    shift.text(":HostID", "LocalHost").step();
    const QByteArray jiaoBanNum(reinterpret_cast<const char *>(sqlite3_column_text(shift.get(), 0)));
    RawStatement item(db, "Update JiaoBanDetail Set CValue = CValue + :CValue "
                          "Where (JiaoBanNum = :JiaoBanNum and Name = :Name and TypeFlag = :TypeFlag)");
    if (item.real(":CValue", total)
            .text(":JiaoBanNum", jiaoBanNum)
            .text(":Name", name)
            .integer(":TypeFlag", 0)
            .run() == 0)
      RawStatement(db, "Insert Into JiaoBanDetail(JiaoBanNum, Name, CValue, Flag, TypeFlag)"
                       "Values(:JiaoBanNum, :Name, :CValue, 0, 0)")
          .text(":JiaoBanNum", jiaoBanNum)
          .text(":Name", name)
          .real(":CValue", total)
          .run();
    RawStatement(db, "Delete from SellTemp Where UID = :UID").integer(":UID", kFloorUid).run();
  }
  execRaw(db, "COMMIT");
}

// Five lines for the operator on the shop's database, untimed.
SellDue ringUp(Db &db, TillSale &sale, std::mt19937 &random) {
  sale.sellNum = GetNextSellNum(db);
  for (int line = 0; line < kLinesPerSale; ++line)
    AddWuPinToSell(db, ShopGoodsNum(int(random() % ShopGoods())), sale);
  return PrepareCheckout(db, sale);
}

// Sales saved on the shop against their floor on the copy without the kept
// tables; with addSums, each save's lines' changes are added to the sums at
// once as well.
void saveSales(benchmark::State &state, Figure &figure, unsigned seed, bool addSums) {
  std::mt19937 random(seed);
  TillSale sale;
  sale.seller = "bench";
  clearLines(shop->db, kWorkUid);
  clearLines(shop->withoutKeptTables, kFloorUid);
  int turn = 0;
  for (auto _ : state) {
    CurrentSession().userId = QString::number(kFloorUid);
    ringUp(shop->withoutKeptTables, sale, random);
    CurrentSession().userId = QString::number(kWorkUid);
    const SellDue due = ringUp(shop->db, sale, random);
    const SellPayment payment{kZhiFuXianJin, due.total, 0};
    state.SetIterationTime(timeAlternating(
        turn++, figure, [] { saveFloor(shop->withoutKeptTables.handle()); },
        [&] {
          SaveSell(shop->db, sale, due, payment);
          if (addSums)
            BringSellSumsUpToDate(shop->db);
        }));
  }
  report(state, figure);
}

void BM_SaveSale(benchmark::State &state) { saveSales(state, saveFigure, 11, false); }

void BM_SaveSaleWithItsSums(benchmark::State &state) { saveSales(state, saveWithSumsFigure, 17, true); }

void BM_SaveSaleAmongShiftItems(benchmark::State &state) {
  std::mt19937 random(13);
  TillSale sale;
  sale.seller = "bench";
  CurrentSession().userId = QString::number(kWorkUid);
  clearLines(shop->db, kWorkUid);
  clearLines(shop->withoutShiftItems, kWorkUid);
  int turn = 0;
  for (auto _ : state) {
    const SellDue due = ringUp(shop->db, sale, random);
    TillSale other = sale;
    const SellDue otherDue = ringUp(shop->withoutShiftItems, other, random);
    state.SetIterationTime(timeAlternating(
        turn++, shiftItemFigure,
        [&] {
          SaveSell(shop->withoutShiftItems, other, otherDue, SellPayment{kZhiFuXianJin, otherDue.total, 0});
        },
        [&] {
          SaveSell(shop->db, sale, due, SellPayment{kZhiFuXianJin, due.total, 0});
        }));
  }
  report(state, shiftItemFigure);
}

BENCHMARK(BM_ScanToLine)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_SaveSale)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(400);
BENCHMARK(BM_SaveSaleWithItsSums)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(400);
BENCHMARK(BM_SaveSaleAmongShiftItems)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(400);

} // namespace

int main(int argc, char **argv) {
  ChooseShop(argc, argv);
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;

  auto shops = std::make_unique<Shops>();
  OpenShopCopy(shops->dir.path(), shops->db);
  OpenShopCopy(shops->dir.path(), shops->withoutKeptTables, QStringLiteral("NoKeptTables.mdb"));
  DropSellSums(shops->withoutKeptTables);
  DropGoodsGrams(shops->withoutKeptTables);
  DropRiZhiCount(shops->withoutKeptTables);
  OpenShopCopy(shops->dir.path(), shops->withoutShiftItems, QStringLiteral("NoShiftItems.mdb"));
  shops->withoutShiftItems.exec("DELETE FROM JiaoBanDetail");
  shop = shops.get();
  CurrentSession().userId = QString::number(kWorkUid);
  CurrentSession().userName = "bench";
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = "LocalHost";
    s.MoneyFormat = "0.#";
    s.HuiYuanYouHui = 0;
    s.ZiDongSheLing = false;
  });

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%d goods, %d sale rows and %d shift items in an encrypted database (load %s):\n",
              ShopGoods(), ShopSellRows(), ShopShiftItems(), qPrintable(MachineLoad()));
  printFigure("scan to line (AddWuPinToSell)", scanFigure, kScanTarget, kScanLimitMs);
  printFigure("save a five-line cash sale", saveFigure, kSaveTarget, 0,
              "the same statements without the kept tables");
  printFigure("save, its sums added at once", saveWithSumsFigure, kSaveWithSumsTarget, 0,
              "the same statements without the kept tables");
  printFigure("save among the shop's shift items", shiftItemFigure, kShiftItemsTarget, 0,
              "the save without shift items");
  benchmark::Shutdown();
  shop = nullptr;
  return 0;
}
