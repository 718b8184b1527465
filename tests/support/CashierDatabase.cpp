/*
 * Sets up each test's database and session, and gives the clock back afterwards.
 */
#include "tests/support/CashierDatabase.h"

#include "data/Clock.h"
#include "data/Session.h"
#include "data/ShopSettings.h"

void CashierDatabaseTest::SetUp() {
  db = home.createDatabase();
  CurrentSession().userName = QStringLiteral("收银员");
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = QStringLiteral("LocalHost");
    s.MoneyFormat = QStringLiteral("0.#");
  });
  // The lambda reads now at each call, so moving it later in a test moves the clock too.
  if (now.isValid())
    SetClockForTesting([this] { return now; });
}

void CashierDatabaseTest::TearDown() { SetClockForTesting(nullptr); }
