#include "bench/BenchShop.h"

#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/Schema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Bumped whenever the way the shop is filled, or the file format, changes.
const QString kCacheName = QStringLiteral("shop-100k-goods-1m-sales-30k-shift-items-v3.mdb");

void fillGoods(sqlite3 *raw, std::mt19937 &random) {
  Statement goods(raw, "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang, "
                       "ChengBenJia, DanJia1, DanJia2, UseHuiYuanZheKou, PinYin, LeiBie, CXZheKou) VALUES "
                       "(:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, 50, :ChengBenJia, "
                       ":DanJia1, :DanJia2, 1, :PinYin, :LeiBie, 0)");
  for (int i = 0; i < kShopGoods; ++i) {
    const int owner = i % 400;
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
  Statement sell(raw,
                 "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
                 "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, Flag, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia) "
                 "VALUES (:SellNum, 1, :JinE, :SellDt, '', :Seller, :WuPin, :GeZi, :KeHu, :WuPinNum, 10, "
                 ":JinE, :KeHuID, :Pwd, 0, '', :Method, :ChengBenJia)");
  const QByteArray seller = QStringLiteral("管理员").toUtf8();
  const QByteArray method = QStringLiteral("现金").toUtf8();
  const QDateTime start(QDate(2019, 5, 1), QTime(9, 0));
  // Five years of sale lines, one every two and a half minutes.
  for (int i = 0; i < kShopSellRows; ++i) {
    const int item = int(random() % kShopGoods);
    const int owner = item % 400;
    const double price = double(100 + random() % 20000) / 10;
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
  ExecRaw(raw, "UPDATE SellNum SET Num = (SELECT max(SellNum) FROM Sell)");
}

// Closed shifts of this host with the items their bookings left, then the
// open shift the benchmarks book on.
void fillShifts(sqlite3 *raw) {
  Statement shift(raw, "INSERT INTO JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
                       "VALUES (:JiaoBanNum, 'bench', 1, 'LocalHost', :State)");
  Statement item(raw, "INSERT INTO JiaoBanDetail (JiaoBanNum, Name, CValue, Flag, TypeFlag) "
                      "VALUES (:JiaoBanNum, :Name, :CValue, 0, :TypeFlag)");
  const QStringList names = {QStringLiteral("销售款(现金)"),   QStringLiteral("销售款(银行卡)"),
                             QStringLiteral("销售款(信用卡)"), QStringLiteral("销售总金额舍零"),
                             QStringLiteral("租金"),           QStringLiteral("租金欠款"),
                             QStringLiteral("结算销售款"),     QStringLiteral("会员充值"),
                             QStringLiteral("买水[10:05:00]"), QStringLiteral("交班提走")};
  const QDateTime start(QDate(2019, 5, 1), QTime(8, 0));
  for (int s = 0; s < kShopShifts; ++s) {
    const QByteArray number = start.addSecs(qint64(s) * 52560).toString("yyyyMMddHHmmss").toUtf8();
    shift.text(":JiaoBanNum", number).integer(":State", 1).run();
    for (int i = 0; i < kShopItemsPerShift; ++i)
      item.text(":JiaoBanNum", number)
          .text(":Name", names[i % names.size()].toUtf8())
          .real(":CValue", 100 + i)
          .integer(":TypeFlag", i == 1 || i == 2 ? 1 : 0)
          .run();
  }
  shift.text(":JiaoBanNum", "20240501080000").integer(":State", 0).run();
}

qint64 countOf(Db &db, const char *table) {
  Query query(db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
  query.next();
  return query.value(0).toLongLong();
}

bool complete(const QString &path) {
  try {
    Db db;
    db.open(path, kShopKey, false);
    return countOf(db, "WuPin") == kShopGoods && countOf(db, "Sell") == kShopSellRows &&
           countOf(db, "JiaoBanDetail") == qint64(kShopShifts) * kShopItemsPerShift;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace

QString ShopGoodsNum(int i) { return QStringLiteral("TSY-%1").arg(i, 6, 10, QChar('0')); }

QString CachedShop() {
  const QString folder = QCoreApplication::applicationDirPath() + "/../bench-data";
  QDir().mkpath(folder);
  const QString path = folder + "/" + kCacheName;
  if (QFile::exists(path) && complete(path))
    return path;
  QFile::remove(path);
  std::printf("building the shop database (once): %d goods, %d sale rows, %d shift items...\n", kShopGoods,
              kShopSellRows, kShopShifts * kShopItemsPerShift);
  std::fflush(stdout);
  const QString building = path + ".part";
  QFile::remove(building);
  {
    Db db;
    db.open(building, kShopKey);
    CreateSchema(db);
    std::mt19937 random(20240501);
    Transaction transaction(db);
    fillGoods(db.handle(), random);
    fillSales(db.handle(), random);
    fillShifts(db.handle());
    transaction.commit();
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  QFile::remove(building + "-wal");
  QFile::remove(building + "-shm");
  QFile::rename(building, path);
  return path;
}

QString CachedShopWithOldPages() {
  const QString shop = CachedShop();
  const QString path = QString(shop).replace(QStringLiteral(".mdb"), QStringLiteral("-1k-pages.mdb"));
  if (QFile::exists(path) && complete(path))
    return path;
  std::printf("copying the shop database with 1 KB pages (once)...\n");
  std::fflush(stdout);
  const QString building = path + ".part";
  QFile::remove(building);
  QFile(building).open(QIODevice::WriteOnly);
  {
    Db source;
    source.open(shop, kShopKey, false);
    ExportDatabaseInto(source, building, kShopKey, Db::kOldPageSize);
  }
  QFile::remove(path);
  QFile::rename(building, path);
  return path;
}

QString CopyOfShop(const QString &folder, const QString &name) {
  const QString copy = QDir(folder).filePath(name);
  QFile::remove(copy);
  if (!QFile::copy(CachedShop(), copy))
    throw std::runtime_error("cannot copy the shop database");
  return copy;
}

// ---------------------------------------------------------------- raw C API

Statement::Statement(sqlite3 *db, const char *sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement &Statement::text(const char *name, const QByteArray &value) {
  sqlite3_bind_text(stmt_, index(name), value.constData(), int(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement &Statement::real(const char *name, double value) {
  sqlite3_bind_double(stmt_, index(name), value);
  return *this;
}

Statement &Statement::integer(const char *name, qint64 value) {
  sqlite3_bind_int64(stmt_, index(name), value);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    throw std::runtime_error(sqlite3_errmsg(db_));
  return rc == SQLITE_ROW;
}

int Statement::run() {
  step();
  sqlite3_reset(stmt_);
  return sqlite3_changes(db_);
}

int Statement::index(const char *name) { return sqlite3_bind_parameter_index(stmt_, name); }

void ExecRaw(sqlite3 *db, const char *sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

double ReadRow(sqlite3_stmt *stmt) {
  double touched = 0;
  for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      touched += sqlite3_column_double(stmt, c);
      break;
    case SQLITE_TEXT:
      touched += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c);
      break;
    default:
      break;
    }
  }
  return touched;
}

// ---------------------------------------------------------------- timing

bool StartBenchmarks(int &argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void PrintRatio(const char *what, const Pairs &pairs, const char *other, double target, double limitMs) {
  if (pairs.work.empty())
    return;
  bool met = pairs.ratio() < target;
  std::printf("%-46s median %8.3f ms = %5.2fx %s (%.3f ms); target under %.2fx", what, pairs.workMs(),
              pairs.ratio(), other, pairs.otherMs(), target);
  if (limitMs > 0) {
    std::printf(" and %.1f ms", limitMs);
    met = met && pairs.workMs() < limitMs;
  }
  std::printf(": %s\n", met ? "met" : "MISSED");
}

void PrintSpeedUp(const char *what, const Pairs &pairs, const char *other, double target) {
  if (pairs.work.empty())
    return;
  const double speedUp = 1 / pairs.ratio();
  std::printf("%-46s median %8.3f ms, %s %.3f ms: %.2fx faster; target at least %.1fx: %s\n", what,
              pairs.workMs(), other, pairs.otherMs(), speedUp, target, speedUp >= target ? "met" : "MISSED");
}
