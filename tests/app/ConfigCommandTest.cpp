// "系统配置" from the main window: after a save the settings are reloaded and
// applied (the title, the online query with the tray); after "取消" the
// reload undoes what the window changed in memory.
#include "app/Form_Main.h"
#include "data/ShopSettings.h"
#include "tests/support/ModalDialogs.h"
#include "tests/system/ConfigFixture.h"
#include "ui/system/Form_Config.h"
#include "ui/system/NetworkSettingDialogs.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ConfigCommand : public ConfigFixture {
protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    // The shop's account and its server answer every dialog with OK.
    SetNetworkDialogsForTesting([](QWidget *) { return true; }, [](QWidget *) { return true; });
    tray = std::make_unique<TrayIcon>();
    window = std::make_unique<TForm_Main>(tray.get());
    window->show();
  }

  void TearDown() override {
    window.reset();
    tray.reset();
    SetNetworkDialogsForTesting(nullptr, nullptr);
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = s.UseDuLiDB = false; });
    ConfigFixture::TearDown();
  }

  void runConfig(std::function<void(TForm_Config &)> work) {
    OnModal<TForm_Config>(std::move(work));
    window->command("N_Config")->trigger();
  }

  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<TForm_Main> window;
};

TEST_F(ConfigCommand, ASaveIsAppliedAtOnceAndACancelUndoesTheWindowsChanges) {
  ASSERT_TRUE(window->command("N_Config")->isEnabled());
  runConfig([](TForm_Config &dialog) {
    dialog.LabeledEdit_Title->setText(QStringLiteral("小格子管理"));
    dialog.CheckBox_UseNetQuery->click();
    dialog.BitBtn_Save->click();
  });
  EXPECT_EQ(CurrentSettings()->MainTitle, QStringLiteral("小格子管理"));
  EXPECT_TRUE(CurrentSettings()->UseNetQuery);
  EXPECT_TRUE(tray->isEnabled()) << "the tray shows the online query";

  runConfig([](TForm_Config &dialog) {
    dialog.CheckBox_DuLiDB->click();
    EXPECT_TRUE(CurrentSettings()->UseDuLiDB) << "while the window is open";
    dialog.BitBtn_Cancel->click();
  });
  EXPECT_FALSE(CurrentSettings()->UseDuLiDB) << "as stored";
  EXPECT_TRUE(tray->isEnabled());

  runConfig([](TForm_Config &dialog) {
    dialog.CheckBox_UseNetQuery->click();
    dialog.BitBtn_Save->click();
  });
  EXPECT_FALSE(CurrentSettings()->UseNetQuery);
  EXPECT_FALSE(tray->isEnabled());
}

} // namespace
