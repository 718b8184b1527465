// The main window's online account commands: after a connection test the
// upload follows the online query, and uploading again asks for the date
// before the account.
#include "app/Form_Main.h"
#include "data/ShopSettings.h"
#include "sync/ReUploadRequest.h"
#include "sync/SyncData.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/WindowTestTools.h"
#include "tests/sync/PgAdmin.h"
#include "ui/sync/Form_NetLogin.h"
#include "ui/sync/Form_NetTest.h"
#include "ui/sync/Form_ReSyncBeginDt.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture for a logged-in main window with a tray icon, whose online database settings point at
// the test server before the window is built.
class OnlineCommands : public LoggedInWindowTest {
protected:
  OnlineCommands() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    const RemoteSettings server = TestServerSettings();
    // Host and port are joined with a comma, so host "h" and port 5432 give "h,5432"; online query
    // starts off so each test sets it itself.
    ChangeSettings([&](ShopSettings &s) {
      s.NetDBIP = server.host + u',' + QString::number(server.port);
      s.NetDBName = server.dbName;
      s.NetDBID = server.user;
      s.NetDBPwd = server.password;
      s.UseNetQuery = false;
    });
    // The tray is made first and handed to the window; TearDown resets the window before the tray,
    // so the window never outlives it.
    tray = std::make_unique<TrayIcon>();
    window = std::make_unique<TForm_Main>(tray.get());
    window->show();
  }

  void TearDown() override {
    window.reset();
    tray.reset();
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    // Server settings, any re-upload request and its begin date are cleared so the next test
    // starts without them.
    ChangeSettings([](ShopSettings &s) { s.NetDBIP = s.NetDBName = s.NetDBID = s.NetDBPwd = QString(); });
    CancelReUpload();
    SetReUploadBeginDt({});
    LoggedInWindowTest::TearDown();
  }

  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<TForm_Main> window;
};

TEST_F(OnlineCommands, AfterAConnectionTestTheUploadFollowsTheOnlineQuery) {
  // Both online-query values are tried; after each accepted connection test the tray's enabled
  // state must equal the value.
  for (const bool on : {true, false}) {
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = on; });
    bool tested = false;
    OnModal([&tested](QDialog &dialog) {
      auto *test = qobject_cast<TForm_NetTest *>(&dialog);
      ASSERT_NE(test, nullptr);
      test->testButton()->click();
      // result() is read after the click, so tested is true only if the test dialog closed as
      // accepted.
      tested = test->result() == QDialog::Accepted;
    });
    window->command("N_NetTest")->trigger();
    EXPECT_TRUE(tested) << on;
    EXPECT_EQ(tray->isEnabled(), on);
  }
}

TEST_F(OnlineCommands, UploadingAgainTakesTheDateThenTheAccount) {
  QStringList opened;
  OnModal([&opened](QDialog &dialog) {
    // Each modal appends its class name, so the order in which the dialogs opened is checked too.
    opened << dialog.metaObject()->className();
    auto *date = qobject_cast<TForm_ReSyncBeginDt *>(&dialog);
    ASSERT_NE(date, nullptr);
    date->picker()->setDate(QDate(2024, 4, 1));
    // The log-in comes next: it is cancelled, and nothing is uploaded.
    OnModal([&opened](QDialog &next) {
      opened << next.metaObject()->className();
      next.reject();
    });
    Child<QPushButton>(date, "BitBtn_OK")->click();
  });
  window->command("N_ReTrans")->trigger();
  EXPECT_EQ(opened, (QStringList{"TForm_ReSyncBeginDt", "TForm_NetLogin"}));
  // The chosen date is kept at midnight even though the log-in was rejected, and no upload is left
  // pending.
  EXPECT_EQ(CurrentReUploadRequest().beginDt, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
  EXPECT_FALSE(CurrentReUploadRequest().pending);
}

} // namespace
