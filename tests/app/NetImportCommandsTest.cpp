// The main window's "导入网上上货数据" opens the web data import, once, and
// reads nothing from the server until an owner is chosen there.
#include "app/Form_Main.h"
#include "tests/app/OpenMainWindowTest.h"
#include "ui/sync/Form_NetDataManager.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using NetImportCommands = OpenMainWindowTest;

TEST_F(NetImportCommands, TheWebDataImportOpensOnce) {
  QAction *command = window->command(QStringLiteral("N_ImportNetData"));
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  command->trigger();
  const QList<QMdiSubWindow *> open = window->mdiArea()->subWindowList();
  ASSERT_EQ(open.size(), 1);
  auto *form = qobject_cast<TForm_NetDataManager *>(open[0]->widget());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("网络数据管理"));
  EXPECT_EQ(prompts.texts(), QStringList());
}

} // namespace
