#pragma once
// The ground every test of a window stands on: the data module opened on a
// new database in a fresh program folder, an operator logged in on this
// host, the clock held still and every message answered by script.
//
//   class PriceWindows : public LoggedInWindowTest {
//   protected:
//     PriceWindows() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 30)); }
//     void SetUp() override {
//       LoggedInWindowTest::SetUp();
//       ... the window's own settings and rows ...
//     }
//   };
//
// A fixture may change the moment, the operator and his rights in its
// constructor; the moment may also move during a test (the clock reads
// `now`). The fixture's own TearDown closes its windows first, then calls
// LoggedInWindowTest::TearDown.
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class LoggedInWindowTest : public ::testing::Test {
protected:
  LoggedInWindowTest();

  // Opens the data module and logs the operator in: ID 1, on "LocalHost",
  // his layout INI unset, money in "0.#" and "￥0.#", no member benefit.
  void SetUp() override;
  // Deletes what waits for deletion, lets the clock run and logs out.
  void TearDown() override;

  Db &db() { return module->db(); }

  QDateTime now{QDate(2024, 5, 1), QTime(10, 30)}; // invalid: the real clock
  QString operatorName = QStringLiteral("管理员");
  QString rights; // every right unless the fixture names others

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};
