/*
 * Fills in the global module pointer, login fields and settings before each window test and clears
 * them after, in the reverse order.
 */
#include "tests/support/LoggedInWindow.h"

#include "data/Clock.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/ShopSettings.h"

#include <QCoreApplication>
#include <QEvent>

LoggedInWindowTest::LoggedInWindowTest() : rights(AllRightsString()) {}

void LoggedInWindowTest::SetUp() {
  if (now.isValid())
    SetClockForTesting([this] { return now; });
  module = std::make_unique<TMyDataModule>(ResolveAppPath());
  // Set before DataModuleCreate and cleared in TearDown before the module is reset.
  MyDataModule = module.get();
  // A throw ends SetUp here, so the login below is skipped.
  ASSERT_NO_THROW(module->DataModuleCreate());
  CurrentSession().userId = QStringLiteral("1");
  CurrentSession().userName = operatorName;
  CurrentSession().userUid = operatorName;
  ChangeSettings([&](ShopSettings &s) { s.CurHostID = QStringLiteral("LocalHost"); });
  CurrentSession().quanXian = rights;
  CurrentSession().iniName.clear();
  ChangeSettings([&](ShopSettings &s) {
    s.MoneyFormat = QStringLiteral("0.#");
    s.MoneyDisplayFormat = QStringLiteral("￥0.#");
    s.HuiYuanYouHui = 0;
  });
}

void LoggedInWindowTest::TearDown() {
  // Destroys objects waiting on deleteLater before the session is cleared and the module reset.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetClockForTesting(nullptr);
  CurrentSession().userId.clear();
  CurrentSession().userName.clear();
  CurrentSession().userUid.clear();
  CurrentSession().quanXian.clear();
  MyDataModule = nullptr;
  module.reset();
}
