// The windows of the operators and the operation log, for what lives in the
// windows themselves: the rights tree's ticks, the order of the user
// manager's delete, and the log's footer and pages.
#include "common/OperationLog.h"
#include "common/Users.h"
#include "data/Db.h"
#include "tests/support/LoggedInWindow.h"
#include "ui/common/GridView.h"
#include "ui/system/Form_RiZhi.h"
#include "ui/system/Form_UserManager.h"

#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class AdminWindows : public LoggedInWindowTest {
protected:
  // Reads the rights as stored, so the test checks what the save wrote rather than what the tree
  // shows.
  QString storedRights(qint64 id) { return ReadUser(db(), id)->quanXian; }

  // Selects the top-level entry whose UserRole data is the id. With no match the selection stays
  // as it was.
  void pick(TForm_UserManager &manager, qint64 id) {
    QTreeWidget *list = manager.userList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == id)
        list->setCurrentItem(list->topLevelItem(i));
  }
};

// Row IDs of the seed tree: 1 is "系统管理", 2 "系统设置", 3 "用户管理".
TEST_F(AdminWindows, TickingAGroupTicksItsRightsAndSomeOfThemTickItPartly) {
  // Right 2 sits under group 1, so the group shows partly ticked once this user is picked.
  const qint64 cashier = AddUser(db(), {.uid = "收银员", .quanXian = "_2_99_"});
  TForm_UserManager manager;
  QTreeWidgetItem *group = manager.rightsNode(1);
  ASSERT_EQ(group->text(0), QStringLiteral("系统管理"));

  pick(manager, cashier);
  EXPECT_FALSE(manager.adding());
  EXPECT_EQ(manager.rightsNode(2)->checkState(0), Qt::Checked);
  EXPECT_EQ(group->checkState(0), Qt::PartiallyChecked);

  // Ticking the group ticks every child. Unticking right 3 afterwards drops the group back to
  // partly ticked.
  group->setCheckState(0, Qt::Checked);
  for (int i = 0; i < group->childCount(); ++i)
    EXPECT_EQ(group->child(i)->checkState(0), Qt::Checked) << i;
  manager.rightsNode(3)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(group->checkState(0), Qt::PartiallyChecked);

  manager.ToolButton_SaveClick();
  // Right 3 is absent and 99 is gone. Group 1 is stored because it is partly ticked.
  EXPECT_EQ(storedRights(cashier), "_1_2_0_33_41_42_76_");
  EXPECT_TRUE(prompts.sawText(UserEditedMessage(QStringLiteral("收银员"))));
}

TEST_F(AdminWindows, DeletingAsksOnlyWhenMoreThanOneUserIsListed) {
  {
    TForm_UserManager manager;
    // With only the built-in user listed, delete reports kLastUser before any question, so that is
    // the only prompt.
    manager.ToolButton_DeleteClick();
    EXPECT_EQ(prompts.texts(), QStringList{kLastUser}) << "told before any question";
  }
  AddUser(db(), {.uid = "收银员"});
  const struct {
    qint64 picked; // 0: none
    QString told;
  } cases[] = {{0, kNoUserChosen}, {kBuiltInUserId, kBuiltInUser}};
  for (const auto &c : cases) {
    TForm_UserManager manager;
    if (c.picked)
      pick(manager, c.picked);
    prompts.answer(TiShi_Yes);
    manager.ToolButton_DeleteClick();
    // The question is second to last and the refusal last, which proves the question comes first.
    EXPECT_EQ(prompts.shown().at(prompts.shown().size() - 2).text, kAskDeleteUser);
    EXPECT_EQ(prompts.shown().last().text, c.told);
    EXPECT_EQ(manager.userList()->topLevelItemCount(), 2);
  }
}

TEST_F(AdminWindows, TheLogCountsEveryLineAndReadsOnAtTheEnd) {
  {
    TForm_RiZhi log;
    log.show();
    EXPECT_EQ(log.grid()->footerText(0), QStringLiteral("累计：0条"));
  }
  // Twenty lines more than one page, so the rest must be fetched on scrolling.
  const int lines = kRiZhiPageRows + 20;
  db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO RiZhi (MiaoShu, CreateDt, Flag) "
                           "SELECT 'line ' || i, datetime('2024-01-01', '+' || i || ' minutes'), 0 FROM n")
                .arg(lines));
  TForm_RiZhi log;
  log.resize(800, 400);
  log.show();
  EXPECT_EQ(log.grid()->footerText(0), QStringLiteral("累计：%1条").arg(lines));
  EXPECT_EQ(log.grid()->rowCount(), kRiZhiPageRows);
  // The newest line is shown first.
  EXPECT_EQ(log.grid()->model().value(0, "MiaoShu").toString(), QStringLiteral("line %1").arg(lines));

  QScrollBar *bar = log.grid()->view()->verticalScrollBar();
  // Scrolling to the bottom loads the remaining 20 rows. The footer counted all lines from the
  // start, not only the rows loaded.
  bar->setValue(bar->maximum());
  EXPECT_EQ(log.grid()->rowCount(), lines);
  EXPECT_FALSE(log.hasMoreLines());
  EXPECT_EQ(log.grid()->footerText(0), QStringLiteral("累计：%1条").arg(lines));
  EXPECT_EQ(log.grid()->model().value(lines - 1, "MiaoShu").toString(), QStringLiteral("line 1"));
}

} // namespace
