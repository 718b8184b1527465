#pragma once
// A logged-in operator's main window, shown offscreen with its tray icon, for
// tests that drive the main window's commands.
#include "app/Form_Main.h"
#include "tests/support/LoggedInWindow.h"
#include "ui/system/TrayIcon.h"

#include <memory>

class OpenMainWindowTest : public LoggedInWindowTest {
protected:
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    tray = std::make_unique<TrayIcon>();
    window = std::make_unique<TForm_Main>(tray.get());
    window->show();
  }

  void TearDown() override {
    window.reset();
    tray.reset();
    LoggedInWindowTest::TearDown();
  }

  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<TForm_Main> window;
};
