/*
 * Each member test gets a fresh database from the test home, operator id 1, host LocalHost, money
 * format "0.#" and a clock held at kMemberNow. TearDown puts back the clock, the session and the
 * money format. A test seeds rows with the insert helpers below, which write categories, members,
 * sales, top-ups and redemptions straight into the tables. It then calls the code under test and
 * reads results back through one and count. refusalOf turns a thrown Refusal into its text, so an
 * expected refusal can be compared as a string.
 */
#pragma once
// A shop with member categories, members, sales and records on a fresh
// database, the operator logged in and the clock held still, for the tests
// of the member operations.
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "members/MemberRefusal.h"
#include "tests/members/MemberRows.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QPair>
#include <QVariant>

#include <functional>
#include <memory>
#include <ostream>

// The moment the clock reports during each test; times written by the code under test, such as
// journal lines, come out as 2024-5-1 10:30:00.
inline const QDateTime kMemberNow(QDate(2024, 5, 1), QTime(10, 30, 0));

class MemberFixture : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    CurrentSession().userId = QStringLiteral("1");
    CurrentSession().userName = QStringLiteral("管理员");
    // Texts the tests compare, such as 余额：50元, depend on this money format.
    ChangeSettings([&](ShopSettings &s) {
      s.CurHostID = QStringLiteral("LocalHost");
      s.MoneyFormat = QStringLiteral("0.#");
    });
    // Every clock read returns kMemberNow until TearDown passes nullptr.
    SetClockForTesting([] { return kMemberNow; });
  }

  void TearDown() override {
    SetClockForTesting(nullptr);
    CurrentSession().userId.clear();
    CurrentSession().userName.clear();
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  }

  // Stores jiaGeField and zheKou as given under parent pid, 1 by default, and returns the id the
  // database assigned.
  qint64 addCategory(const QString &name, qint64 pid = 1,
                     const QString &jiaGeField = QStringLiteral("DanJia"), double zheKou = 10) {
    return InsertHuiYuanFenLei(*db, name, pid, jiaGeField, zheKou);
  }

  using Member = MemberRow;
  qint64 addMember(const Member &m) { return InsertHuiYuan(*db, m); }

  // Writes one sold piece of TSY001 charged at jinE to card; an empty card gives a sale with no
  // member, and flag goes into Sell.Flag unchanged.
  void addSale(const QString &card, double jinE,
               const QString &sellDt = QStringLiteral("2024-04-10 09:00:00"), int flag = 0) {
    Query(*db, "Insert Into Sell (SellNum, ShuLiang, JinE, SellDt, WuPin, GeZi, KeHu, WuPinNum, ZheKou, "
               "YuanDanJia, HuiYuanKaHao, ZhiFuShouDuan, Flag) Values (1, 1, :JinE, :SellDt, '围巾', 'A01', "
               "'张晓梅', 'TSY001', 10, :JinE, :Card, '现金', :Flag)")
        .bind(":JinE", jinE)
        .bind(":SellDt", sellDt)
        .bind(":Card", card)
        .bind(":Flag", flag)
        .exec();
  }

  void addTopUpRecord(const QString &card, double amount,
                      const QString &createDt = QStringLiteral("2024-04-10 09:00:00")) {
    Query(*db, "Insert Into ChongZhiRecord (Name, CID, ChongZhi, ZengSong, CreateDt, UName, Flag, UserID, "
               "HostID) Values ('李娜', :CID, :ChongZhi, 0, :CreateDt, '管理员', 0, 1, 'LocalHost')")
        .bind(":CID", card)
        .bind(":ChongZhi", amount)
        .bind(":CreateDt", createDt)
        .exec();
  }

  // The redemption starts from 100 points, so ShengYuJiFen is 100 - used, for example 95 when 5
  // are used.
  void addRedemption(const QString &card, double used) {
    Query(*db, "Insert Into JiFenDuiHuanRecord (CID, YuanShiJiFen, DuiHuanJiFen, ShengYuJiFen, CaoZuoRen, "
               "CreateDt, BeiZhu, Flag) Values (:CID, 100, :Used, 100 - :Used, '管理员', "
               "'2024-04-10 09:00:00', '', 0)")
        .bind(":CID", card)
        .bind(":Used", used)
        .exec();
  }

  // Binds each name/value pair, then returns the first column of the first row, or an empty
  // QVariant when no row comes back, which converts to 0 or an empty text.
  QVariant one(const QString &sql, const QList<QPair<QString, QVariant>> &binds = {}) {
    Query query(*db, sql);
    for (const auto &[name, value] : binds)
      query.bind(name, value);
    return query.next() ? query.value(0) : QVariant();
  }
  // The table name is joined into the SQL text, not bound.
  qint64 count(const QString &table) { return one("Select count(*) from " + table).toLongLong(); }

  // The text of the refusal the action ends in, or "(accepted)".
  static QString refusalOf(const std::function<void()> &action) {
    // Any exception other than Refusal passes through to the test.
    try {
      action();
    } catch (const Refusal &refusal) {
      return refusal.text();
    }
    return QStringLiteral("(accepted)");
  }

  // Declared before db, so db is destroyed before the home it was created from.
  TestHome home;
  std::unique_ptr<Db> db;
};
