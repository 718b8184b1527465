#pragma once
// The ground of a test of operations on a real database: a new database in
// a fresh program folder, the cashier "收银员" on "LocalHost", money in
// "0.#", and the clock held at `now`.
//
//   class JournalsTest : public CashierDatabaseTest {
//   protected:
//     JournalsTest() { now = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3)); }
//   };
#include "data/Db.h"
#include "tests/support/TestHome.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

class CashierDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  QDateTime now; // the clock reads it; invalid: the real clock
  TestHome home;
  std::unique_ptr<Db> db;
};
