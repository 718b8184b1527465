// The till's two roads a cashier waits on, on a shop of 100,000 goods and
// 1,000,000 stored sale rows:
//   scan:  a goods number scanned to a sale line (look it up, raise its line
//          or add one), AddWuPinToSell;
//   save:  a five-line cash sale stored with its stock, booking and shift
//          item, SaveSell.
// Each prints its median and its ratio to the raw floor: the same SQL
// statements, prepared and stepped through the SQLCipher C API in one
// transaction. Every iteration runs the work and its floor one after the
// other (as two operators of the same database), so a busy machine slows
// both alike.
//
// The database is built once (one transaction, prepared statements) and kept
// in build-bench/bench-data/; each run works on a copy of it.
#include "bench/BenchSupport.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Schema.h"
#include "till/SaleLines.h"
#include "till/SaleNumbers.h"
#include "till/SaveSell.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

using namespace bench;

constexpr int kGoods = 100000;
constexpr int kSellRows = 1000000;
constexpr int kLinesPerSale = 5;
constexpr double kScanLimitMs = 1.0;
constexpr double kScanTarget = 2.0;
constexpr double kSaveTarget = 1.5;
const QByteArray kKey = "vadrok";
// Bumped whenever the way the database is filled changes.
const QString kCacheName = QStringLiteral("till-100k-goods-1m-sales-v2.mdb");

QString goodsNum(int i) { return QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')); }

// ------------------------------------------------------------ the shop

void fillShop(Db &db) {
  sqlite3 *raw = db.handle();
  std::mt19937 random(20240501);
  Transaction transaction(db);
  {
    RawStatement goods(raw,
                       "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang, "
                       "ChengBenJia, DanJia1, DanJia2, UseHuiYuanZheKou, PinYin, LeiBie, CXZheKou) VALUES "
                       "(:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, 50, :ChengBenJia, "
                       ":DanJia1, :DanJia2, 1, :PinYin, :LeiBie, 0)");
    for (int i = 0; i < kGoods; ++i) {
      const int owner = i % 400;
      const double price = double(100 + random() % 20000) / 10;
      goods.text(":WuPin", QStringLiteral("手工商品%1").arg(i).toUtf8())
          .text(":WuPinNum", goodsNum(i).toUtf8())
          .text(":GeZi", QStringLiteral("A%1").arg(owner, 3, 10, QChar('0')).toUtf8())
          .text(":KeHu", QStringLiteral("格主%1").arg(owner).toUtf8())
          .integer(":KeHuID", owner + 1)
          .text(":Pwd", QByteArray::number(owner * 7919, 16))
          .real(":DanJia", price)
          .real(":ChengBenJia", std::round(price * 6) / 10)
          .real(":DanJia1", std::round(price * 9) / 10)
          .real(":DanJia2", std::round(price * 8) / 10)
          .text(":PinYin", "SGSP")
          .text(":LeiBie", QStringLiteral("手工").toUtf8())
          .run();
    }
  }
  {
    RawStatement sell(
        raw, "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
             "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, Flag, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia) "
             "VALUES (:SellNum, 1, :JinE, :SellDt, '', :Seller, :WuPin, :GeZi, :KeHu, :WuPinNum, 10, "
             ":JinE, :KeHuID, :Pwd, 0, '', :Method, :ChengBenJia)");
    const QByteArray seller = QStringLiteral("管理员").toUtf8();
    const QByteArray method = QStringLiteral("现金").toUtf8();
    const QDateTime start(QDate(2023, 1, 1), QTime(9, 0));
    for (int i = 0; i < kSellRows; ++i) {
      const int item = int(random() % kGoods);
      const int owner = item % 400;
      const double price = double(100 + random() % 20000) / 10;
      sell.integer(":SellNum", i / 3 + 1)
          .real(":JinE", price)
          .text(":SellDt", start.addSecs(i * 30).toString(kDbDateTimeFormat).toUtf8())
          .text(":Seller", seller)
          .text(":WuPin", QStringLiteral("手工商品%1").arg(item).toUtf8())
          .text(":GeZi", QStringLiteral("A%1").arg(owner, 3, 10, QChar('0')).toUtf8())
          .text(":KeHu", QStringLiteral("格主%1").arg(owner).toUtf8())
          .text(":WuPinNum", goodsNum(item).toUtf8())
          .integer(":KeHuID", owner + 1)
          .text(":Pwd", QByteArray::number(owner * 7919, 16))
          .text(":Method", method)
          .real(":ChengBenJia", std::round(price * 6) / 10)
          .run();
    }
    execRaw(raw, "UPDATE SellNum SET Num = (SELECT max(SellNum) FROM Sell)");
  }
  execRaw(raw, "INSERT INTO JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
               "VALUES ('20240501080000', 'bench', 1, 'LocalHost', 0)");
  transaction.commit();
}

// The cached shop, built when missing or incomplete.
QString cachedShop() {
  return CachedDatabase(
      kCacheName, kKey,
      [](Db &db) { return countOf(db, "WuPin") == kGoods && countOf(db, "Sell") == kSellRows; }, fillShop,
      "100,000 goods, 1,000,000 sale rows");
}

WorkingCopy *shop = nullptr;

// A cached database written before the schema carried its indexes gets
// them here; a fresh one has them already.
void addMissingIndexes(Db &db) { CreateSchemaIndexes(db); }

// ------------------------------------------------------------ timing

Figure scanFigure, saveFigure;

const qint64 kWorkUid = 1;  // the operator the till's operations work for
const qint64 kFloorUid = 2; // the rows the floor works on

void clearLines(qint64 uid) {
  Query(shop->db, "DELETE FROM SellTemp WHERE UID = :UID").bind(":UID", uid).exec();
}

// ------------------------------------------------------------ scan to line

void scanFloor(sqlite3 *db, const QByteArray &num) {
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
      auto column = [&find](int c) { return find.columnText(c); };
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
      num = goodsNum(int(random() % kGoods)).toUpper();
    if (scans % 20 == 0) {
      clearLines(kWorkUid);
      clearLines(kFloorUid);
    }
    ++scans;
    const QByteArray numUtf8 = num.toUtf8();
    const double floor = secondsOf([&] { scanFloor(shop->db.handle(), numUtf8); });
    const double work = secondsOf([&] {
      if (AddWuPinToSell(shop->db, num, sale) == AddLineResult::NotFound)
        state.SkipWithError("goods not found");
    });
    state.SetIterationTime(work);
    scanFigure.work.push_back(work);
    scanFigure.floor.push_back(floor);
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
    RawStatement lower(db, "Update WuPin Set Flag=(iif(Flag=0, 0, -1 )), ShuLiang = ShuLiang - :ChuHuo "
                           "where WuPinNum = :WuPinNum");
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
    const QByteArray jiaoBanNum = shift.columnText(0);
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

void BM_SaveSale(benchmark::State &state) {
  std::mt19937 random(11);
  TillSale sale;
  sale.seller = "bench";
  clearLines(kWorkUid);
  clearLines(kFloorUid);
  for (auto _ : state) {
    // Ring up five lines for each operator, untimed.
    sale.sellNum = GetNextSellNum(shop->db);
    for (qint64 uid : {kWorkUid, kFloorUid}) {
      CurUserID = QString::number(uid);
      for (int line = 0; line < kLinesPerSale; ++line)
        AddWuPinToSell(shop->db, goodsNum(int(random() % kGoods)), sale);
    }
    CurUserID = QString::number(kWorkUid);
    const SellDue due = PrepareCheckout(shop->db, sale);
    const SellPayment payment{kZhiFuXianJin, due.total, 0};

    const double floor = secondsOf([] { saveFloor(shop->db.handle()); });
    const double work = secondsOf([&] { SaveSell(shop->db, sale, due, payment); });
    state.SetIterationTime(work);
    saveFigure.work.push_back(work);
    saveFigure.floor.push_back(floor);
  }
  report(state, saveFigure);
}

BENCHMARK(BM_ScanToLine)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_SaveSale)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(400);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;

  const std::unique_ptr<WorkingCopy> work = OpenWorkingCopy(cachedShop(), kKey);
  addMissingIndexes(work->db);
  shop = work.get();
  CurUserID = QString::number(kWorkUid);
  CurUserName = "bench";
  MoneyFormat = "0.#";
  HuiYuanYouHui = 0;
  ZiDongSheLing = false;

  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%d goods and %d sale rows in an encrypted database, against the raw C API:\n", kGoods,
              kSellRows);
  printFigure("scan to line (AddWuPinToSell)", scanFigure, kScanTarget, kScanLimitMs);
  printFigure("save a five-line cash sale", saveFigure, kSaveTarget, 0);
  benchmark::Shutdown();
  shop = nullptr;
  return 0;
}
