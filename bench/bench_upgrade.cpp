// The schema upgrade of a shop's 8.2 file with 100,000 sale lines (1 KB
// pages, as that version wrote them), run as start-up runs it: the safety
// copy, every step to the program's version (8.3 books one income entry per
// sale, looking each sale's entry up by remark), the indexes, the new
// version. The file is generated for the run; the upgrade must take less
// than a minute.
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "data/Upgrade.h"
#include "tests/support/OldSchema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int kSaleLines = 100000;
constexpr double kTargetSeconds = 60;
const QByteArray kKey = "vadrok";

// Sale lines of about three per sale over two years, a few paid by stored
// value or voucher (they get no entry), and a tenth of the sales already
// booked.
void fillSales(Db &db) {
  std::mt19937 random(82);
  const QStringList methods = {QStringLiteral("现金"), QStringLiteral("现金"), QStringLiteral("银行卡"),
                               QStringLiteral("储值卡"), QStringLiteral("消费卷")};
  Transaction transaction(db);
  Query sell(db, "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, "
                 "ZheKou, YuanDanJia, KeHuID, Pwd, ZhiFuShouDuan) VALUES (:SellNum, 1, :JinE, :SellDt, "
                 "'管理员', :WuPin, 'A01', '格主', :WuPinNum, 10, :JinE, 1, 'K1', :Method)");
  Query booked(db,
               "INSERT INTO ZhangWu (Name, JinE, BeiZhu, LeiBie) VALUES ('销售款', :JinE, :BeiZhu, '收入')");
  const QDateTime start(QDate(2010, 1, 1), QTime(9, 0));
  for (int i = 0; i < kSaleLines; ++i) {
    const int sale = i / 3 + 1;
    const double price = double(10 + random() % 2000) / 10;
    sell.bind(":SellNum", sale)
        .bind(":JinE", price)
        .bind(":SellDt", start.addSecs(qint64(i) * 600))
        .bind(":WuPin", QStringLiteral("商品%1").arg(i % 5000))
        .bind(":WuPinNum", QStringLiteral("TSY-%1").arg(i % 5000, 6, 10, QChar('0')))
        .bind(":Method", methods[sale % methods.size()])
        .exec();
    if (i % 30 == 0)
      booked.bind(":JinE", price).bind(":BeiZhu", QStringLiteral("销售编号：%1").arg(sale)).exec();
  }
  transaction.commit();
}

QVariant scalar(Db &db, const char *sql) {
  Query query(db, sql);
  return query.next() ? query.value(0) : QVariant();
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  qputenv("TSYMANAGER_HOME", QFile::encodeName(home.path()));
  QDir().mkpath(home.filePath("data"));
  const QString file = home.filePath("data/TSYData.mdb");

  std::printf("generating an 8.2 file with %d sale lines...\n", kSaleLines);
  std::fflush(stdout);
  fillSales(*CreateOldDatabase(file, QStringLiteral("8.2"), kKey));
  UseOldPageSize(file, kKey);

  TMyDataModule module(ResolveAppPath());
  MyDataModule = &module;
  try {
    module.DataModuleCreate();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "the data module did not start: %s\n", e.what());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  RunUpgradeDB(module, 1, {});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Db &db = module.db();
  const QString version = scalar(db, "SELECT Versions FROM Versions").toString();
  const qint64 entries = scalar(db, "SELECT count(*) FROM ZhangWu").toLongLong();
  const qint64 bookedSales =
      scalar(db, "SELECT count(DISTINCT SellNum) FROM Sell WHERE ZhiFuShouDuan NOT IN ('储值卡', '消费卷')")
          .toLongLong();
  MyDataModule = nullptr;
  if (version != QLatin1String(kProgramVersion) || entries < bookedSales) {
    std::fprintf(stderr, "the upgrade did not finish: version %s, %lld entries for %lld sales\n",
                 qPrintable(version), entries, bookedSales);
    return 1;
  }
  std::printf(
      "upgrade of an 8.2 file with %d sale lines (%lld entries)    %8.1f s; target under %.0f s: %s\n",
      kSaleLines, entries, seconds, kTargetSeconds, seconds < kTargetSeconds ? "met" : "MISSED");
  return 0;
}
