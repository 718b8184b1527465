// The main window starts the update check once, when it is first shown, and
// only when the program INI names the information file.
#include "app/Form_Main.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestCertificate.h"
#include "updates/AutoUpgrader.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class UpdateCheckStartTest : public LoggedInWindowTest {
protected:
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // Turning UseNetQuery off and placing the information file on the loopback server happen
    // before any test builds its window, so a check started by the first show can find the file.
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    server.setFile("/tsy/update.txt", "#version=9.43\n");
  }

  LoopbackHttpsServer server;
};

TEST_F(UpdateCheckStartTest, TheFirstShowingChecksOnce) {
  // Both keys are set before the window is built; the second points the check at the loopback
  // server's test certificate authority.
  module->ini().setValue(kInfoFileUrlKey, server.url("/tsy/update.txt"));
  module->ini().setValue(kUpdateCaFileKey, LoopbackCertificate().caFile);
  TForm_Main window;
  window.show();
  auto *upgrader = window.findChild<TauAutoUpgrader *>();
  ASSERT_NE(upgrader, nullptr);
  // Waits up to 20 seconds for the one check to finish; after that, the server's request list
  // shows a single fetch of the information file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !upgrader->isBusy(); }, 20000));
  EXPECT_EQ(server.requests(), QList<QByteArray>{"/tsy/update.txt"});

  // Hiding and showing again must neither add a second upgrader nor set the existing one busy
  // again.
  window.hide();
  window.show();
  EXPECT_EQ(window.findChildren<TauAutoUpgrader *>().size(), 1);
  EXPECT_FALSE(upgrader->isBusy());
}

TEST_F(UpdateCheckStartTest, WithoutTheInformationFileNoCheckRuns) {
  TForm_Main window;
  window.show();
  // With neither key set, no upgrader is made and the server sees no request at all.
  EXPECT_EQ(window.findChild<TauAutoUpgrader *>(), nullptr);
  EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
