// The main window's owner and lease commands open their dialogs: "添加格主"
// the owner editor, "办理租格" the owner picker and then renting to the
// picked owner.
#include "app/Form_Main.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_SelectGeZhu.h"
#include "ui/cubbies/Form_ZuGeZi.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class LeaseCommands : public LoggedInWindowTest {
protected:
  // The constructor runs before SetUp, so the fixed clock and the operator name are already in
  // place when LoggedInWindowTest::SetUp runs.
  LeaseCommands() {
    now = QDateTime(QDate(2010, 1, 15), QTime(10, 30));
    operatorName = QStringLiteral("收银员");
  }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // The setting is changed before the main window is created, so the window is built with
    // UseNetQuery off.
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    window = std::make_unique<TForm_Main>();
    window->show();
  }
  void TearDown() override {
    // The window is destroyed before the base fixture's teardown runs.
    window.reset();
    LoggedInWindowTest::TearDown();
  }

  std::unique_ptr<TForm_Main> window;
};

TEST_F(LeaseCommands, AddingAnOwnerOpensTheEditorInAddMode) {
  QAction *command = window->command("RzGroup_Common_2");
  ASSERT_TRUE(command);
  EXPECT_TRUE(command->isEnabled());
  bool addMode = false;
  // The handler runs while the dialog is modal. The dialog is rejected before the ASSERT because a
  // failing ASSERT returns from the lambda, and an open modal would then keep trigger() from
  // returning.
  OnModal([&](QDialog &modal) {
    auto *editor = qobject_cast<TForm_KeHuEdit *>(&modal);
    modal.reject();
    ASSERT_TRUE(editor);
    addMode = editor->addMode();
  });
  command->trigger();
  EXPECT_TRUE(addMode);
}

TEST_F(LeaseCommands, RentingAsksForTheOwnerFirst) {
  TestShop(db()).addOwner(QStringLiteral("张三"), QStringLiteral("0A1B2C3D"));
  QString caption;
  OnModal([&](QDialog &modal) {
    auto *picker = qobject_cast<TForm_SelectGeZhu *>(&modal);
    // Only a wrong dialog is rejected here, before the ASSERT can return from the handler. The
    // picker itself is closed by its OK button below.
    if (!picker)
      modal.reject();
    ASSERT_TRUE(picker);
    const auto owners = picker->tree()->findItems("张三", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(owners.isEmpty());
    picker->tree()->setCurrentItem(owners.first());
    // This is registered before the OK click because the next dialog opens, and must be closed,
    // from inside click().
    OnModal([&](QDialog &next) {
      caption = next.windowTitle();
      next.reject();
      EXPECT_TRUE(qobject_cast<TForm_ZuGeZi *>(&next));
    });
    picker->okButton()->click();
  });
  window->command("RzGroup_Common_3")->trigger();
  // The caption carries the picked owner's name, which shows that the choice made in the picker
  // reached the renting dialog.
  EXPECT_EQ(caption, "选择格子 【租格人：张三】");
}

} // namespace
