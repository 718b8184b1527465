/*
 * Extends LoggedInWindowTest so that each member test starts from the same member settings. SetUp
 * runs the base set-up first and then sets JiFenRate to 1. TearDown puts HuiYuanYouHui and
 * JiFenRate back to 0 before the base tear-down runs. The helpers write categories and members
 * straight into db() and read single values back, so a test can drive a window and then check the
 * tables.
 */
#pragma once
// The member windows on the logged-in window fixture (every right, the
// clock held still at 2024-05-01 10:30), with the member settings at known
// values.
#include "data/GlobalVar.h"
#include "data/ShopSettings.h"
#include "tests/members/MemberRows.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"

#include <gtest/gtest.h>

#include <ostream>

class MemberWindowFixture : public LoggedInWindowTest {
protected:
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    ChangeSettings([&](ShopSettings &s) { s.JiFenRate = 1; });
  }

  void TearDown() override {
    ChangeSettings([&](ShopSettings &s) {
      s.HuiYuanYouHui = 0;
      s.JiFenRate = 0;
    });
    LoggedInWindowTest::TearDown();
  }

  TestShop shop() { return TestShop(db()); }

  qint64 addCategory(const QString &name, qint64 pid = 1,
                     const QString &jiaGeField = QStringLiteral("DanJia"), double zheKou = 10) {
    return InsertHuiYuanFenLei(db(), name, pid, jiaGeField, zheKou);
  }

  qint64 addMember(const QString &card, qint64 category, double chuZhi = 0, double jiFen = 0, int state = 0,
                   const QString &name = QStringLiteral("李娜")) {
    return InsertHuiYuan(db(), {card, name, category, chuZhi, jiFen, state});
  }

  // Returns the first column of the first row, or a null QVariant when the query yields no row.
  // count() builds on it and pastes the table name into the SQL as given.
  QVariant one(const QString &sql) {
    Query query(db(), sql);
    return query.next() ? query.value(0) : QVariant();
  }
  qint64 count(const QString &table) { return one("Select count(*) from " + table).toLongLong(); }
};
