#include "bench/BenchShop.h"

#include "bench/BenchSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <random>

namespace bench {

namespace {

// Bumped whenever the way the database is filled changes.
const QString kCacheName = QStringLiteral("till-100k-goods-1m-sales-v2.mdb");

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

} // namespace

QString cachedShop() {
  return CachedDatabase(
      kCacheName, kKey,
      [](Db &db) { return countOf(db, "WuPin") == kGoods && countOf(db, "Sell") == kSellRows; }, fillShop,
      "100,000 goods, 1,000,000 sale rows");
}

QString goodsNum(int i) { return QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')); }

bool OpenShopCopy(const QString &folder, Db &db) {
  const QString copy = QDir(folder).filePath("TSYData.mdb");
  if (!QFile::copy(cachedShop(), copy)) {
    std::fprintf(stderr, "cannot copy the shop database\n");
    return false;
  }
  db.open(copy, kKey, false);
  CreateSchemaIndexes(db);
  return true;
}

} // namespace bench
