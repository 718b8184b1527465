#include "tests/support/CashierDatabase.h"

#include "data/Clock.h"
#include "data/GlobalVar.h"

void CashierDatabaseTest::SetUp() {
  db = home.createDatabase();
  CurUserName = QStringLiteral("收银员");
  CurHostID = QStringLiteral("LocalHost");
  MoneyFormat = QStringLiteral("0.#");
  if (now.isValid())
    SetClockForTesting([this] { return now; });
}

void CashierDatabaseTest::TearDown() { SetClockForTesting(nullptr); }
