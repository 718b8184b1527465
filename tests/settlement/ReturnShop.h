/*
 * Fixture that the return tests and the sums tests run in. SetUp logs in through
 * LoggedInWindowTest, sets the points rate and receipt settings, opens a shift and stocks one
 * goods item. TearDown puts those settings back before the base tears down. Tests write sale lines
 * and members straight into the tables with addSale and addMember, and read results with one and
 * count. A snapshot taken before and after an operation shows whether it wrote anything. goodsId
 * keeps the WuPin row that SetUp made, so tests can pass it as the goods to restock.
 */
#pragma once
// A shop for the tests of returns and the record lists: the data module on a
// fresh program folder, an open shift, one owner's goods item in stock and
// sale lines to take back, the settings at known values.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class ReturnShop : public LoggedInWindowTest {
protected:
  // gtest builds the fixture before it calls SetUp, so the value is already in place when the base
  // SetUp runs.
  ReturnShop() { rights = QStringLiteral("_"); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // A rate of 1 makes the points taken back equal the refund: 50 points less a refund of 10
    // leaves 40. PrintOnTuiHuo off keeps a save from printing. The title starts the receipt's
    // first line.
    ChangeSettings([&](ShopSettings &s) {
      s.JiFenRate = 1;
      s.PrintOnTuiHuo = false;
      s.PiaoTitle = QStringLiteral("小格子");
    });
    // Cleared on its own; only the receipt test sets a footer.
    ChangeSettings([&](ShopSettings &s) { s.PiaoWei.clear(); });
    // The cash-refund test expects a JiaoBanDetail row, which this open shift allows for.
    TestShop(db()).openShift();
    // Stock 5: a return of 1 piece makes it 6, and a whole line of 3 makes it 8.
    goodsId = addGoods(QStringLiteral("TSY001"), QStringLiteral("牙刷"), 5);
  }

  // Resets each setting that SetUp or a test changes (rate, printing, title, footer, printer name,
  // JinZhi), then lets the base tear down.
  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) {
      s.JiFenRate = 0;
      s.PrintOnTuiHuo = false;
    });
    ChangeSettings([&](ShopSettings &s) {
      s.PiaoTitle.clear();
      s.PiaoWei.clear();
      s.XiaoPiaoPrinterName.clear();
    });
    ChangeSettings([&](ShopSettings &s) { s.JinZhi = 0; });
    LoggedInWindowTest::TearDown();
  }

  // Goods of 张晓梅 (ID 3), whose sale lines the tests write.
  qint64 addGoods(const QString &num, const QString &name, double stock) {
    // Price 10, owner 3 and cubby A01 match Sale's defaults, so a default line of 3 pieces at 30
    // belongs to this item.
    return TestShop(db()).addGoods({.num = num,
                                    .name = name,
                                    .owner = {3, QStringLiteral("张晓梅"), QStringLiteral("K3")},
                                    .danJia = 10,
                                    .stock = stock,
                                    .geZi = QStringLiteral("A01")});
  }

  // One sale line's fields with defaults: 3 pieces for 30, owner ID 3, cubby A01, cash, unsettled,
  // not a gift. Tests override single fields with designated initializers.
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

  // Writes the line directly, without the till, with fixed ZheKou 10, YuanDanJia 10, Pwd 'K3' and
  // ChengBenJia 4. Returns the new row's ID, which tests pass to ReadTuiHuoLine.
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

  // Stores the state exactly as given. The card tests pass 1, and several members with the same
  // CID, to build cards that a refund must refuse.
  void addMember(const QString &card, double chuZhi, double jiFen, int state = 0) {
    Query(db(), "Insert Into HuiYuan (Name, CID, PID, ChuZhi, JiFen, State) "
                "Values ('李娜', :CID, 1, :ChuZhi, :JiFen, :State)")
        .bind(":CID", card)
        .bind(":ChuZhi", chuZhi)
        .bind(":JiFen", jiFen)
        .bind(":State", state)
        .exec();
  }

  // First column of the first row. With no row it gives a null QVariant, which reads as 0 or an
  // empty text.
  QVariant one(const QString &sql) {
    Query query(db(), sql);
    return query.next() ? query.value(0) : QVariant();
  }
  qint64 count(const QString &table) { return one("Select count(*) from " + table).toLongLong(); }

  // Every table a return writes, row by row, to show that nothing changed.
  QString snapshot() {
    // One text row per table row, prefixed by the table's name, so two snapshots compare as plain
    // strings.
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
        // The table name is the word after " from ": for "Select ID, ShuLiang, JinE, Flag from
        // Sell order by ID", section gives "Sell order by ID" and then "Sell".
        rows << QString::fromLatin1(sql).section(QStringLiteral(" from "), 1).section(' ', 0, 0) + ":" +
                    cells.join('|');
      }
    }
    return rows.join('\n');
  }

  // ID of the WuPin row SetUp adds; 0 until then.
  qint64 goodsId = 0;
};
