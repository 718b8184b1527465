/*
 * Sets up each sale test on its own fresh database, with a logged-in operator "1", a clock fixed
 * at one moment, an open shift and a TillSale whose seller is that operator. SetUp pins the shop
 * settings, and TearDown puts them back along with the clock, the session and MyDataModule: these
 * are reached through free functions, not fixture members, so what one test changes would
 * otherwise still be there in the next. The helpers write goods, member categories and members
 * straight into the tables, scan goods codes onto the till, and read single values back.
 */
#pragma once
// A shop with goods, members and an open shift on a fresh database, and the
// till's settings at known values, for the tests of the sale operations.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestShop.h"
#include "till/SaleLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class SaleFixture : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    CurrentSession().userId = "1";
    CurrentSession().userName = QStringLiteral("管理员");
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.HuiYuanYouHui = 0;
      s.ZiDongSheLing = false;
      s.JiFenRate = 1;
      s.PrintOnSell = false;
      s.UseKeXian = false;
      s.PiaoTitle = QStringLiteral("小格子");
    });
    ChangeSettings([&](ShopSettings &s) { s.PiaoWei.clear(); });
    // Sale lines take their SellDt from this clock, and promotion ends are compared with it, so
    // the tests' kNow matches every stored time.
    SetClockForTesting([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 30, 0)); });
    // Checkouts book shift items into JiaoBanDetail, so the shift is opened before any test runs.
    TestShop(*db).openShift();
    // Copied once here, so a test that later changes userId still sells under this name.
    sale.seller = CurrentSession().userName;
  }

  void TearDown() override {
    SetClockForTesting(nullptr);
    CurrentSession().userId.clear();
    CurrentSession().userName.clear();
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = "0.#";
      s.HuiYuanYouHui = 0;
      s.ZiDongSheLing = false;
      s.JiFenRate = 0;
    });
    ChangeSettings([&](ShopSettings &s) {
      s.PiaoTitle.clear();
      s.PiaoWei.clear();
    });
    ChangeSettings([&](ShopSettings &s) {
      s.PrintOnSell = false;
      s.XiaoPiaoPrinterName.clear();
    });
    ChangeSettings([&](ShopSettings &s) { s.XiaoPiaoShuLiang = 0; });
    // The device test points this at a module owned by a local unique_ptr that dies with the test,
    // so the pointer is cleared here.
    MyDataModule = nullptr;
  }

  // The defaults give shelf A01, ten in stock, no second price, the member discount allowed and a
  // promotion that ended before the fixture's clock, so no promotion applies unless a test sets
  // one. The tests brace-initialise this in member order: number, name, price, shelf, stock,
  // DanJia1.
  struct Goods {
    QString num;
    QString name;
    double danJia = 0;
    QString geZi = QStringLiteral("A01");
    double stock = 10;
    double danJia1 = 0;
    int useHuiYuanZheKou = 1;
    double cxZheKou = 0;
    QString cxEndDt = QStringLiteral("2024-01-01 00:00:00");
  };

  // Goods of 张晓梅 (ID 3).
  qint64 addGoods(const Goods &g) {
    // The cost price is always 1.
    return TestShop(*db).addGoods({.num = g.num,
                                   .name = g.name,
                                   .owner = {3, QStringLiteral("张晓梅"), QStringLiteral("K3")},
                                   .danJia = g.danJia,
                                   .stock = g.stock,
                                   .geZi = g.geZi,
                                   .chengBenJia = 1,
                                   .danJia1 = g.danJia1,
                                   .useHuiYuanZheKou = g.useHuiYuanZheKou,
                                   .cxZheKou = g.cxZheKou,
                                   .cxEndDt = g.cxEndDt});
  }

  qint64 addCategory(const QString &name, const QString &jiaGeField, double zheKou) {
    // The new row's ID is what addMember takes as the member's category (HuiYuan.PID).
    Query(*db, "Insert Into HuiYuanFenLei (PID, Name, JiaGeField, ZheKou) Values (1, :Name, :Field, :ZheKou)")
        .bind(":Name", name)
        .bind(":Field", jiaGeField)
        .bind(":ZheKou", zheKou)
        .exec();
    return db->lastInsertId();
  }

  // The card goes into CID and the category into PID. State 0 is a working card, and the tests use
  // 1 for a stopped one.
  void addMember(const QString &card, qint64 category, double chuZhi, double jiFen = 0, int state = 0) {
    Query(*db, "Insert Into HuiYuan (Name, CID, PID, ChuZhi, JiFen, State) "
               "Values (:Name, :CID, :PID, :ChuZhi, :JiFen, :State)")
        .bind(":Name", QStringLiteral("李娜"))
        .bind(":CID", card)
        .bind(":PID", category)
        .bind(":ChuZhi", chuZhi)
        .bind(":JiFen", jiFen)
        .bind(":State", state)
        .exec();
  }

  void scan(const QString &num) {
    // An ASSERT inside a void helper returns only from the helper, so the calling test records the
    // failure but keeps running.
    ASSERT_NE(AddWuPinToSell(*db, num, sale), AddLineResult::NotFound) << num.toStdString();
  }

  QVariant one(const QString &sql, const QList<QPair<QString, QVariant>> &binds = {}) {
    Query query(*db, sql);
    for (const auto &[name, value] : binds)
      query.bind(name, value);
    return query.next() ? query.value(0) : QVariant();
  }
  qint64 count(const QString &table) { return one("Select count(*) from " + table).toLongLong(); }

  // Members are destroyed in reverse order, so the sale and db go before home, which created the
  // database.
  TestHome home;
  std::unique_ptr<Db> db;
  // Passed to every scan and checkout; it carries the seller, the member terms and the sale number
  // shown on the till.
  TillSale sale;
};
