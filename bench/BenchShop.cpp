/*
 * Builds the benchmarks' cached shop from one seeded generator and hands out its path or copies of
 * it. fillShop writes goods, then sales, then shifts in one transaction through prepared raw
 * statements, and CachedDatabase calls it only when complete() rejects the file on disk.
 * chosenYears, set by ChooseShop, sends the counts and the cached path to FiveYearShop's shop
 * instead, so ChooseShop must run before the others.
 */
#include "bench/BenchShop.h"

#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

using namespace bench;

namespace {

// Bumped whenever the way the shop is filled, or the file format, changes.
const QString kCacheName = QStringLiteral("shop-100k-goods-1m-sales-30k-shift-items-v3.mdb");

// The counts fillShop writes and complete() expects back; the accessors below return them unless a
// number of years was chosen.
constexpr int kShopGoods = 100000;
constexpr int kShopSellRows = 1000000;
constexpr int kShopShifts = 3000; // five years of one or two shifts a day
constexpr int kShopItemsPerShift = 10;

// The years of the shop of bench/FiveYearShop.h chosen, 0 for this one.
int chosenYears = 0;

// Prepared once and rebound for each row; run() resets the statement, so every row's values
// replace the last one's. Quantity 50, member discount on and no promotion discount are fixed in
// the SQL.
void fillGoods(sqlite3 *raw, std::mt19937 &random) {
  RawStatement goods(raw, "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang, "
                          "ChengBenJia, DanJia1, DanJia2, UseHuiYuanZheKou, PinYin, LeiBie, CXZheKou) VALUES "
                          "(:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, 50, :ChengBenJia, "
                          ":DanJia1, :DanJia2, 1, :PinYin, :LeiBie, 0)");
  for (int i = 0; i < kShopGoods; ++i) {
    // Goods item i belongs to owner i % 400, 250 items each; owner 7 gets cubby "A007" and KeHuID
    // 8.
    const int owner = i % 400;
    // Prices run from 10.0 to 2009.9: r % 20000 = 450 gives 55.0, cost 33.0 and price levels 49.5
    // and 44.0, each rounded to one decimal.
    const double price = double(100 + random() % 20000) / 10;
    goods.text(":WuPin", QStringLiteral("手工商品%1").arg(i).toUtf8())
        .text(":WuPinNum", ShopGoodsNum(i).toUtf8())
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

void fillSales(sqlite3 *raw, std::mt19937 &random) {
  RawStatement sell(
      raw, "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
           "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, Flag, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia) "
           "VALUES (:SellNum, 1, :JinE, :SellDt, '', :Seller, :WuPin, :GeZi, :KeHu, :WuPinNum, 10, "
           ":JinE, :KeHuID, :Pwd, 0, '', :Method, :ChengBenJia)");
  const QByteArray seller = QStringLiteral("管理员").toUtf8();
  const QByteArray method = QStringLiteral("现金").toUtf8();
  const QDateTime start(QDate(2019, 5, 1), QTime(9, 0));
  // Five years of sale lines, one every two and a half minutes.
  for (int i = 0; i < kShopSellRows; ++i) {
    // The owner fields follow from the drawn item as in fillGoods, but the price is drawn anew,
    // not taken from the item.
    const int item = int(random() % kShopGoods);
    const int owner = item % 400;
    const double price = double(100 + random() % 20000) / 10;
    // Three lines per sale: rows 0 to 2 are sale 1 and the last row, 999,999, is sale 333,334.
    // Lines are 158 s apart, 158,000,000 s in all.
    sell.integer(":SellNum", i / 3 + 1)
        .real(":JinE", price)
        .text(":SellDt", start.addSecs(qint64(i) * 158).toString(kDbDateTimeFormat).toUtf8())
        .text(":Seller", seller)
        .text(":WuPin", QStringLiteral("手工商品%1").arg(item).toUtf8())
        .text(":GeZi", QStringLiteral("A%1").arg(owner, 3, 10, QChar('0')).toUtf8())
        .text(":KeHu", QStringLiteral("格主%1").arg(owner).toUtf8())
        .text(":WuPinNum", ShopGoodsNum(item).toUtf8())
        .integer(":KeHuID", owner + 1)
        .text(":Pwd", QByteArray::number(owner * 7919, 16))
        .text(":Method", method)
        .real(":ChengBenJia", std::round(price * 6) / 10)
        .run();
  }
  // Writes the highest sale number, 333,334, into SellNum so it agrees with the inserted rows.
  execRaw(raw, "UPDATE SellNum SET Num = (SELECT max(SellNum) FROM Sell)");
}

// Closed shifts of this host with the items their bookings left, then the
// open shift the benchmarks book on.
void fillShifts(sqlite3 *raw) {
  RawStatement shift(raw, "INSERT INTO JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
                          "VALUES (:JiaoBanNum, 'bench', 1, 'LocalHost', :State)");
  RawStatement item(raw, "INSERT INTO JiaoBanDetail (JiaoBanNum, Name, CValue, Flag, TypeFlag) "
                         "VALUES (:JiaoBanNum, :Name, :CValue, 0, :TypeFlag)");
  // Ten names for ten items, so item i takes name i; items 1 and 2, the card takings, get TypeFlag
  // 1.
  const QStringList names = {QStringLiteral("销售款(现金)"),   QStringLiteral("销售款(银行卡)"),
                             QStringLiteral("销售款(信用卡)"), QStringLiteral("销售总金额舍零"),
                             QStringLiteral("租金"),           QStringLiteral("租金欠款"),
                             QStringLiteral("结算销售款"),     QStringLiteral("会员充值"),
                             QStringLiteral("买水[10:05:00]"), QStringLiteral("交班提走")};
  const QDateTime start(QDate(2019, 5, 1), QTime(8, 0));
  for (int s = 0; s < kShopShifts; ++s) {
    // Shift numbers are start times 52,560 s (14.6 hours) apart; 3,000 of them span 1,825 days.
    const QByteArray number = start.addSecs(qint64(s) * 52560).toString("yyyyMMddHHmmss").toUtf8();
    shift.text(":JiaoBanNum", number).integer(":State", 1).run();
    for (int i = 0; i < kShopItemsPerShift; ++i)
      item.text(":JiaoBanNum", number)
          .text(":Name", names[i % names.size()].toUtf8())
          .real(":CValue", 100 + i)
          .integer(":TypeFlag", i == 1 || i == 2 ? 1 : 0)
          .run();
  }
  // The one open shift, state 0, numbered after every closed one.
  shift.text(":JiaoBanNum", "20240501080000").integer(":State", 0).run();
}

// Checks row counts only: 100,000 goods, 1,000,000 sale rows and 3,000 × 10 = 30,000 shift items;
// shift rows themselves are not counted.
bool complete(Db &db) {
  return countOf(db, "WuPin") == kShopGoods && countOf(db, "Sell") == kShopSellRows &&
         countOf(db, "JiaoBanDetail") == qint64(kShopShifts) * kShopItemsPerShift;
}

void fillShop(Db &db) {
  // A fixed seed gives the same shop on every build; goods draw before sales, so changing one
  // fill's draws changes the other's data.
  std::mt19937 random(20240501);
  // Over a million inserts in one transaction, committed only after all three fills.
  Transaction transaction(db);
  fillGoods(db.handle(), random);
  fillSales(db.handle(), random);
  fillShifts(db.handle());
  transaction.commit();
}

} // namespace

// i = 42 gives "TSY-000042"; the width is a minimum, so i of 1,000,000 or more gets seven digits.
QString ShopGoodsNum(int i) { return QStringLiteral("TSY-%1").arg(i, 6, 10, QChar('0')); }

// Any argument beginning with "--years" sets chosenYears; while it stays 0 this file's own shop is
// used.
void ChooseShop(int &argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith("--years"))
      chosenYears = YearsArgument(argc, argv);
}

int ShopGoods() { return chosenYears ? SizeOfYears(chosenYears).goods : kShopGoods; }
int ShopSellRows() { return chosenYears ? SizeOfYears(chosenYears).sellRows : kShopSellRows; }
int ShopShiftItems() {
  return chosenYears ? SizeOfYears(chosenYears).shiftItems : kShopShifts * kShopItemsPerShift;
}

QString CachedShop() {
  if (chosenYears)
    return CachedYearsShop(chosenYears);
  return CachedDatabase(kCacheName, kShopKey, complete, fillShop,
                        "100,000 goods, 1,000,000 sale rows, 30,000 shift items");
}

QString CachedShopWithOldPages() {
  const QString shop = CachedShop();
  const QString path = QString(shop).replace(QStringLiteral(".mdb"), QStringLiteral("-1k-pages.mdb"));
  if (QFile::exists(path)) {
    Db db;
    db.open(path, kShopKey, false);
    if (complete(db))
      return path;
  }
  std::printf("copying the shop database with 1 KB pages (once)...\n");
  std::fflush(stdout);
  // Written under ".part" and renamed only when done, so an interrupted copy never sits at the
  // final path.
  const QString building = path + ".part";
  QFile::remove(building);
  QFile(building).open(QIODevice::WriteOnly);
  {
    Db source;
    source.open(shop, kShopKey, false);
    ExportDatabaseInto(source, building, kShopKey, Db::kOldPageSize);
  }
  // QFile::rename refuses an existing target, so a stale or incomplete copy is removed first.
  QFile::remove(path);
  QFile::rename(building, path);
  return path;
}

QString CopyOfShop(const QString &folder, const QString &name) {
  const QString copy = QDir(folder).filePath(name);
  // QFile::copy does not overwrite, so an earlier copy of that name goes first; CachedShop may
  // build the shop before the copy.
  QFile::remove(copy);
  if (!QFile::copy(CachedShop(), copy))
    throw std::runtime_error("cannot copy the shop database");
  return copy;
}

void OpenShopCopy(const QString &folder, Db &db, const QString &name) {
  db.open(CopyOfShop(folder, name), kShopKey, false);
  CreateSchemaIndexes(db);
}
