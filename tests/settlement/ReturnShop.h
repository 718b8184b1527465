#pragma once
// A shop for the tests of returns and the record lists: the data module on a
// fresh program folder, an open shift, one owner's goods item in stock and
// sale lines to take back, the settings at known values.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

class ReturnShop : public ::testing::Test {
protected:
  void SetUp() override {
    SetClockForTesting([this] { return now; });
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_TRUE(module->DataModuleCreate());
    CurUserID = QStringLiteral("1");
    CurUserName = QStringLiteral("管理员");
    CurUserUID = QStringLiteral("管理员");
    CurHostID = QStringLiteral("LocalHost");
    CurQuanXian = QStringLiteral("_");
    MoneyFormat = QStringLiteral("0.#");
    MoneyDisplayFormat = QStringLiteral("￥0.#");
    JiFenRate = 1;
    PrintOnTuiHuo = false;
    PiaoTitle = QStringLiteral("小格子");
    PiaoWei.clear();
    UserIniName.clear();
    Query(db(),
          "Insert Into JiaoBan (JiaoBanNum, UserName, UserID, HostID, State, LoginDt, JiaoBanDt) "
          "Values ('20240501080000', :User, 1, 'LocalHost', 0, '2024-05-01 08:00:00', '2024-05-01 08:00:00')")
        .bind(":User", CurUserName)
        .exec();
    goodsId = addGoods(QStringLiteral("TSY001"), QStringLiteral("牙刷"), 5);
  }

  void TearDown() override {
    SetClockForTesting(nullptr);
    CurUserID.clear();
    CurUserName.clear();
    CurUserUID.clear();
    CurQuanXian.clear();
    JiFenRate = 0;
    PrintOnTuiHuo = false;
    PiaoTitle.clear();
    PiaoWei.clear();
    XiaoPiaoPrinterName.clear();
    JinZhi = 0;
    MyDataModule = nullptr;
    module.reset();
  }

  Db &db() { return module->db(); }

  qint64 addGoods(const QString &num, const QString &name, double stock) {
    Query(db(), "Insert Into WuPin (WuPin, WuPinNum, GeZi, KeHu, KeHuID, Pwd, DanJia, ShuLiang) "
                "Values (:WuPin, :Num, 'A01', :KeHu, 3, 'K3', 10, :Stock)")
        .bind(":WuPin", name)
        .bind(":Num", num)
        .bind(":KeHu", QStringLiteral("张晓梅"))
        .bind(":Stock", stock)
        .exec();
    return db().lastInsertId();
  }

  struct Sale {
    QString wuPinNum = QStringLiteral("TSY001");
    QString wuPin = QStringLiteral("牙刷");
    double shuLiang = 3;
    double jinE = 30;
    QString card;
    QString method = QStringLiteral("现金");
    int jieSuan = 0;
    QString sellDt = QStringLiteral("2024-05-01 09:00:00");
    int zengSong = 0;
    QString seller = QStringLiteral("小王");
    QString geZi = QStringLiteral("A01");
    QString keHu = QStringLiteral("张晓梅");
    qint64 keHuId = 3;
    qint64 sellNum = 7;
  };

  qint64 addSale(const Sale &s) {
    Query(db(),
          "Insert Into Sell (SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, ZheKou, "
          "YuanDanJia, KeHuID, Pwd, JieSuan, HuiYuanKaHao, ZhiFuShouDuan, ChengBenJia, ZengSongFlag) "
          "Values (:SellNum, :ShuLiang, :JinE, :SellDt, :Seller, :WuPin, :GeZi, :KeHu, :WuPinNum, 10, 10, "
          ":KeHuID, 'K3', :JieSuan, :Card, :Method, 4, :ZengSong)")
        .bind(":SellNum", s.sellNum)
        .bind(":Seller", s.seller)
        .bind(":GeZi", s.geZi)
        .bind(":KeHuID", s.keHuId)
        .bind(":ShuLiang", s.shuLiang)
        .bind(":JinE", s.jinE)
        .bind(":SellDt", s.sellDt)
        .bind(":WuPin", s.wuPin)
        .bind(":KeHu", s.keHu)
        .bind(":WuPinNum", s.wuPinNum)
        .bind(":JieSuan", s.jieSuan)
        .bind(":Card", s.card)
        .bind(":Method", s.method)
        .bind(":ZengSong", s.zengSong)
        .exec();
    return db().lastInsertId();
  }

  void addMember(const QString &card, double chuZhi, double jiFen, int state = 0) {
    Query(db(), "Insert Into HuiYuan (Name, CID, PID, ChuZhi, JiFen, State) "
                "Values ('李娜', :CID, 1, :ChuZhi, :JiFen, :State)")
        .bind(":CID", card)
        .bind(":ChuZhi", chuZhi)
        .bind(":JiFen", jiFen)
        .bind(":State", state)
        .exec();
  }

  QVariant one(const QString &sql) {
    Query query(db(), sql);
    return query.next() ? query.value(0) : QVariant();
  }
  qint64 count(const QString &table) { return one("Select count(*) from " + table).toLongLong(); }

  // Every table a return writes, row by row, to show that nothing changed.
  QString snapshot() {
    QStringList rows;
    for (const char *sql : {"Select ID, ShuLiang, JinE, Flag from Sell order by ID",
                            "Select ID, ShuLiang, Flag from WuPin order by ID",
                            "Select ID, ChuZhi, JiFen, Flag from HuiYuan order by ID", "Select * from TuiHuo",
                            "Select * from ZhangWu", "Select * from JiaoBanDetail",
                            "Select * from DeleteRecord", "Select * from RiZhi"}) {
      Query query(db(), QString::fromLatin1(sql));
      while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.columnCount(); ++i)
          cells << query.value(i).toString();
        rows << QString::fromLatin1(sql).section(QStringLiteral(" from "), 1).section(' ', 0, 0) + ":" +
                    cells.join('|');
      }
    }
    return rows.join('\n');
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
  QDateTime now{QDate(2024, 5, 1), QTime(10, 30, 0)};
  qint64 goodsId = 0;
};
