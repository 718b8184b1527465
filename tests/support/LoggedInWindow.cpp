#include "tests/support/LoggedInWindow.h"

#include "data/Clock.h"
#include "data/GlobalVar.h"
#include "data/RightsTree.h"
#include "data/ShopSettings.h"

#include <QCoreApplication>
#include <QEvent>

LoggedInWindowTest::LoggedInWindowTest() : rights(AllRightsString()) {}

void LoggedInWindowTest::SetUp() {
  if (now.isValid())
    SetClockForTesting([this] { return now; });
  module = std::make_unique<TMyDataModule>(ResolveAppPath());
  MyDataModule = module.get();
  ASSERT_TRUE(module->DataModuleCreate());
  CurUserID = QStringLiteral("1");
  CurUserName = operatorName;
  CurUserUID = operatorName;
  ChangeSettings([&](ShopSettings &s) { s.CurHostID = QStringLiteral("LocalHost"); });
  CurQuanXian = rights;
  UserIniName.clear();
  ChangeSettings([&](ShopSettings &s) {
    s.MoneyFormat = QStringLiteral("0.#");
    s.MoneyDisplayFormat = QStringLiteral("￥0.#");
    s.HuiYuanYouHui = 0;
  });
}

void LoggedInWindowTest::TearDown() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetClockForTesting(nullptr);
  CurUserID.clear();
  CurUserName.clear();
  CurUserUID.clear();
  CurQuanXian.clear();
  MyDataModule = nullptr;
  module.reset();
}
