#pragma once
// The shop the settlement and sales benchmarks work on: 2,000 owners,
// 100,000 goods (each with a stock-in, every twentieth with a stock-take),
// 1,000,000 sale lines spread evenly over the shape's period, every owner
// settled at the end of each month up to the shape's last settled month, and
// an open shift. The same shape gives the same database, row for row.
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <random>

namespace bench {

constexpr int kOwners = 2000;
constexpr int kGoods = 100000;
constexpr int kSellRows = 1000000;

inline QString goodsNum(int i) { return QStringLiteral("tsy-%1").arg(i, 6, 10, QChar('0')); }
inline QString ownerName(int owner) { return QStringLiteral("格主%1").arg(owner); }
inline QString ownerKey(int owner) {
  return QStringLiteral("%1").arg(owner * 7919 + 0x10000000, 8, 16).toUpper();
}

struct ShopShape {
  QDateTime salesStart; // the first sale
  QDateTime salesEnd;   // the last sale
  QDate lastSettledMonth;
  // Sale line i is sold by sellers[i % n] and paid by methods[i % n].
  QStringList sellers = {QStringLiteral("管理员")};
  QStringList methods = {QStringLiteral("现金")};
};

inline void FillShop(Db &db, const ShopShape &shape) {
  sqlite3 *raw = db.handle();
  std::mt19937 random(20250102);
  Transaction transaction(db);
  {
    RawStatement owner(raw, "INSERT INTO KeHu (Name, Pwd, QianKuan) VALUES (:Name, :Pwd, 30)");
    for (int o = 1; o <= kOwners; ++o)
      owner.bind(":Name", ownerName(o)).bind(":Pwd", ownerKey(o)).run();
  }
  {
    RawStatement goods(raw,
                       "INSERT INTO WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang, "
                       "ChengBenJia) VALUES (:WuPin, :WuPinNum, :GeZi, :KeHu, :KeHuID, :Pwd, :DanJia, 20, "
                       ":ChengBenJia)");
    RawStatement moved(
        raw, "INSERT INTO ShangHuoCheHuo (KeHu, KeHuID, Pwd, WuPin, WuPinNum, ShuLiang, GeZi, Operate, "
             "OperateDt, DanJia) VALUES (:KeHu, :KeHuID, :Pwd, :WuPin, :WuPinNum, 30, :GeZi, '上货', "
             "'2023-01-01 08:00:00', :DanJia)");
    RawStatement counted(
        raw, "INSERT INTO PanDianRecord (WuPin, WuPinNum, KeHuID, KeHu, GeZi, ShuLiang, "
             "PanDianShuLiang, YingKui, CreateDt) VALUES (:WuPin, :WuPinNum, :KeHuID, :KeHu, :GeZi, "
             "21, 20, -1, '2024-06-30 20:00:00')");
    for (int i = 0; i < kGoods; ++i) {
      const int o = i % kOwners + 1;
      const double price = double(100 + random() % 20000) / 10;
      const QString name = QStringLiteral("手工商品%1").arg(i);
      const QString cubby = QStringLiteral("A%1").arg(o, 4, 10, QChar('0'));
      goods.bind(":WuPin", name)
          .bind(":WuPinNum", goodsNum(i))
          .bind(":GeZi", cubby)
          .bind(":KeHu", ownerName(o))
          .bind(":KeHuID", o)
          .bind(":Pwd", ownerKey(o))
          .bind(":DanJia", price)
          .bind(":ChengBenJia", std::round(price * 6) / 10)
          .run();
      moved.bind(":KeHu", ownerName(o))
          .bind(":KeHuID", o)
          .bind(":Pwd", ownerKey(o))
          .bind(":WuPin", name)
          .bind(":WuPinNum", goodsNum(i))
          .bind(":GeZi", cubby)
          .bind(":DanJia", price)
          .run();
      if (i % 20 == 0)
        counted.bind(":WuPin", name)
            .bind(":WuPinNum", goodsNum(i))
            .bind(":KeHuID", o)
            .bind(":KeHu", ownerName(o))
            .bind(":GeZi", cubby)
            .run();
    }
  }
  {
    RawStatement sell(
        raw, "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
             "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, Flag, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia) "
             "VALUES (:SellNum, 1, :JinE, :SellDt, '', :Seller, :WuPin, :GeZi, :KeHu, :WuPinNum, 10, "
             ":JinE, :KeHuID, :Pwd, 0, '', :ZhiFuShouDuan, :ChengBenJia)");
    const qint64 span = shape.salesStart.secsTo(shape.salesEnd);
    for (int i = 0; i < kSellRows; ++i) {
      const int item = int(random() % kGoods);
      const int o = item % kOwners + 1;
      const double price = double(100 + random() % 20000) / 10;
      sell.bind(":SellNum", i / 3 + 1)
          .bind(":JinE", price)
          .bind(":SellDt", shape.salesStart.addSecs(span * i / kSellRows).toString(kDbDateTimeFormat))
          .bind(":Seller", shape.sellers[i % shape.sellers.size()])
          .bind(":ZhiFuShouDuan", shape.methods[i % shape.methods.size()])
          .bind(":WuPin", QStringLiteral("手工商品%1").arg(item))
          .bind(":GeZi", QStringLiteral("A%1").arg(o, 4, 10, QChar('0')))
          .bind(":KeHu", ownerName(o))
          .bind(":WuPinNum", goodsNum(item))
          .bind(":KeHuID", o)
          .bind(":Pwd", ownerKey(o))
          .bind(":ChengBenJia", std::round(price * 6) / 10)
          .run();
    }
  }
  {
    // Every owner settled at the end of each month up to the last one.
    RawStatement settled(
        raw, "INSERT INTO JieSuanXSK (KeHuID, UID, JinE, TiCheng, CreateDt, LastSellID, BeiZhu, "
             "KeHuName, Pwd, Flag, JieZhiDt, UName) VALUES (:KeHuID, 1, 1000, 5, :CreateDt, 0, '', "
             ":KeHuName, :Pwd, 0, :JieZhiDt, '管理员')");
    for (QDate month = shape.salesStart.date(); month <= shape.lastSettledMonth; month = month.addMonths(1)) {
      const QDateTime cutOff(month.addMonths(1).addDays(-1), QTime(23, 59));
      for (int o = 1; o <= kOwners; ++o)
        settled.bind(":KeHuID", o)
            .bind(":CreateDt", cutOff.addSecs(36000).toString(kDbDateTimeFormat))
            .bind(":KeHuName", ownerName(o))
            .bind(":Pwd", ownerKey(o))
            .bind(":JieZhiDt", cutOff.toString(kDbDateTimeFormat))
            .run();
    }
    const QDateTime lastCutOff(shape.lastSettledMonth.addMonths(1).addDays(-1), QTime(23, 59));
    RawStatement(raw, "UPDATE Sell SET JieSuan = 1 WHERE SellDt <= :JieZhiDt")
        .bind(":JieZhiDt", lastCutOff.toString(kDbDateTimeFormat))
        .run();
    execRaw(raw, "UPDATE JieSuanXSK SET LastSellID = (SELECT max(ID) FROM Sell WHERE Sell.KeHuID = "
                 "JieSuanXSK.KeHuID AND Sell.SellDt <= JieSuanXSK.JieZhiDt)");
  }
  execRaw(raw, "INSERT INTO JiaoBan (JiaoBanNum, UserName, UserID, HostID, State) "
               "VALUES ('20250102080000', 'bench', 1, 'LocalHost', 0)");
  transaction.commit();
}

// The program's data module on a copy of a cached shop, with the program's
// indexes, the clock at now and "bench" logged in with the rights; all of it
// undone when the session ends.
class ShopSession {
public:
  // False, and said, when the shop cannot be opened.
  bool open(const QString &cachedShop, const QDateTime &now, const QString &rights) {
    QDir().mkpath(home_.filePath("data"));
    if (!QFile::copy(cachedShop, home_.filePath("data/TSYData.mdb"))) {
      std::fprintf(stderr, "cannot copy the shop database\n");
      return false;
    }
    SetClockForTesting([now] { return now; });
    module_ = std::make_unique<TMyDataModule>(home_.path() + "/");
    MyDataModule = module_.get();
    if (!module_->DataModuleCreate())
      return false;
    CreateSchemaIndexes(module_->db());
    CurUserID = QStringLiteral("1");
    CurUserName = QStringLiteral("bench");
    CurQuanXian = rights;
    MoneyFormat = QStringLiteral("0.#");
    return true;
  }
  ~ShopSession() {
    MyDataModule = nullptr;
    module_.reset();
    SetClockForTesting(nullptr);
  }

private:
  QTemporaryDir home_;
  std::unique_ptr<TMyDataModule> module_;
};

} // namespace bench
