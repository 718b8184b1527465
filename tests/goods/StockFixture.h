/*
 * Sets up a shop on a fresh database for the goods and stock list tests: a logged-in user, money
 * at one decimal and a fixed clock, all undone in TearDown. Helpers add goods, owners and stock
 * movements with defaults filled in, column runs a list's statement with its bindings, and one
 * reads a single value. SetUp must run before any helper, since every one of them goes through db.
 */
#pragma once
// A shop with owners, cubbies, goods and stock movements on a fresh
// database, for the tests of the goods and stock lists.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "data/Statement.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestShop.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class StockFixture : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    // The user ID and name the lists and movements are expected to match.
    CurrentSession().userId = QStringLiteral("1");
    CurrentSession().userName = QStringLiteral("管理员");
    ChangeSettings([&](ShopSettings &s) {
      s.MoneyFormat = QStringLiteral("0.#");
      s.LanguageIndex = 0;
      s.PrintLeiXing = 0;
    });
    // Every read of the clock gets this same time until TearDown clears it.
    SetClockForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); });
  }

  void TearDown() override {
    SetClockForTesting(nullptr);
    CurrentSession().userId.clear();
    CurrentSession().userName.clear();
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  }

  // The defaults give an item in cubby A01 of owner 3, with 10 pieces at 10 costing 6.
  struct Goods {
    QString num;
    QString name;
    QString geZi = QStringLiteral("A01");
    QString keHu = QStringLiteral("张晓梅");
    qint64 keHuID = 3;
    double danJia = 10;
    double stock = 10;
    double chengBenJia = 6;
    QString leiBie = QStringLiteral("饰品");
    QVariant leiBieID{};
    QString createDt{};
  };

  // A null cubby, category or creation time is stored as none.
  qint64 addGoods(const Goods &g) {
    // The owner's key is "K" plus the owner ID; an empty creation time is stored as none too, not
    // only a null one.
    return TestShop(*db).addGoods({.num = g.num,
                                   .name = g.name,
                                   .owner = {g.keHuID, g.keHu, "K" + QString::number(g.keHuID)},
                                   .danJia = g.danJia,
                                   .stock = g.stock,
                                   .geZi = g.geZi.isNull() ? QVariant() : QVariant(g.geZi),
                                   .chengBenJia = g.chengBenJia,
                                   .leiBieID = g.leiBieID,
                                   .leiBie = g.leiBie.isNull() ? QVariant() : QVariant(g.leiBie),
                                   .createDt = g.createDt.isEmpty() ? QVariant() : QVariant(g.createDt)});
  }

  // Adds an owner whose key is the name plus "-key" and returns the new row's ID.
  qint64 addOwner(const QString &name) {
    Query(*db, "Insert Into KeHu (Name, Pwd) Values (:Name, :Pwd)")
        .bind(":Name", name)
        .bind(":Pwd", name + "-key")
        .exec();
    return db->lastInsertId();
  }

  // The fields of a movement row; addMovement always writes its cost as 0.
  struct Movement {
    QString wuPinNum;
    double shuLiang;
    QString operateDt;
    QString operate = QStringLiteral("上货");
    qint64 keHuID = 3;
    QString keHu = QStringLiteral("张晓梅");
    QString geZi = QStringLiteral("A01");
    QString wuPin = QStringLiteral("围巾");
    QString uid = QStringLiteral("管理员");
    qint64 wuPinID = 1;
    double danJia = 10;
  };

  void addMovement(const Movement &m) {
    Query(*db,
          "Insert Into ShangHuoCheHuo (KeHu, KeHuID, WuPin, WuPinNum, WuPinID, ShuLiang, GeZi, Operate, "
          "UID, OperateDt, DanJia, ChengBenJia) Values (:KeHu, :KeHuID, :WuPin, :Num, :WuPinID, :ShuLiang, "
          ":GeZi, :Operate, :UID, :Dt, :DanJia, 0)")
        .bind(":KeHu", m.keHu)
        .bind(":KeHuID", m.keHuID)
        .bind(":WuPin", m.wuPin)
        .bind(":Num", m.wuPinNum)
        .bind(":WuPinID", m.wuPinID)
        .bind(":ShuLiang", m.shuLiang)
        .bind(":GeZi", m.geZi)
        .bind(":Operate", m.operate)
        .bind(":UID", m.uid)
        .bind(":Dt", m.operateDt)
        .bind(":DanJia", m.danJia)
        .exec();
  }

  // The rows of a list's statement: the named columns of each, joined by
  // the separator, in order.
  QStringList column(const Statement &statement, const QString &field, const QString &second = {},
                     const QString &separator = {}) {
    // Each of the statement's named values is bound before it runs.
    Query q(*db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
      q.bind(name, value);
    QStringList values;
    // With no second field the separator is left out too.
    while (q.next())
      values << q.value(field).toString() +
                    (second.isEmpty() ? QString() : separator + q.value(second).toString());
    return values;
  }

  // The first column of the first row, or an invalid QVariant when there is none.
  QVariant one(const QString &sql, const QList<QPair<QString, QVariant>> &binds = {}) {
    Query query(*db, sql);
    for (const auto &[name, value] : binds)
      query.bind(name, value);
    return query.next() ? query.value(0) : QVariant();
  }

  TestHome home;
  std::unique_ptr<Db> db;
};
