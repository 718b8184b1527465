// The one error path: what the operator is shown of a failure, and the
// detail it writes to the program's log; a long list whose next page cannot
// be read tells it once, through the same path.
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "tests/support/ProgramLogFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class ToldFailures : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    AppPath = home.path();
  }
  void TearDown() override { AppPath = savedAppPath; }

  // A failure as the database gives it: a statement on a table that is gone.
  DbError unusableTable() {
    try {
      Query(*db, "SELECT * FROM NoSuchTable").exec();
    } catch (const DbError &error) {
      return error;
    }
    ADD_FAILURE() << "the statement ran";
    return DbError(DbError::Kind::Sql, 0, {});
  }

  QString savedAppPath = AppPath;
  TestHome home;
  std::unique_ptr<Db> db;
  ScriptedPrompts prompts;
  ProgramLogFile log;
};

TEST_F(ToldFailures, TheOperatorReadsTheMessageAndTheLogKeepsTheDetail) {
  const DbError error = unusableTable();
  const struct {
    const char *doing;
    std::function<void()> show;
    QString shown;
    QString logged;
  } cases[] = {
      {"a database error", [&] { ShowCommandError(error, "redeeming points:"); }, kCommandFailed,
       "redeeming points: " + QString::fromUtf8(error.what())},
      {"with the command's own failure message",
       [&] { ShowCommandError(error, "importing an owner's goods:", "导入新物品失败，已执行回滚！"); },
       "导入新物品失败，已执行回滚！", "importing an owner's goods: " + QString::fromUtf8(error.what())},
      {"handed on from elsewhere",
       [&] { ShowCommandError(std::make_exception_ptr(error), "mail job ended early:"); }, kCommandFailed,
       "mail job ended early: " + QString::fromUtf8(error.what())},
      {"a refusal", [] { ShowCommandError(Refusal(QStringLiteral("积分不足！")), "redeeming points:"); },
       "积分不足！", "redeeming points: refused: 积分不足！"},
  };
  for (const auto &c : cases) {
    const qsizetype before = prompts.shown().size();
    c.show();
    ASSERT_EQ(prompts.shown().size(), before + 1) << c.doing;
    EXPECT_EQ(prompts.texts().last(), c.shown) << c.doing;
    EXPECT_FALSE(prompts.texts().last().contains("NoSuchTable")) << c.doing << ": no engine text in the box";
    EXPECT_TRUE(log.text().contains(c.logged)) << c.doing << "\n" << log.text().toStdString();
  }
  EXPECT_TRUE(QString::fromUtf8(error.what()).contains("NoSuchTable")) << "the detail is the engine's";
}

TEST_F(ToldFailures, AListWhoseNextPageCannotBeReadTellsItOnce) {
  Query insert(*db,
               "INSERT INTO Sell (WuPin, JinE, ShuLiang, SellDt) VALUES ('梨', 1, 1, '2024-03-05 08:04:00')");
  for (int i = 0; i < 200; ++i)
    insert.exec();
  DataGrid grid;
  grid.setColumns({{.field = "WuPin", .title = "商品名称", .footer = GridFooterKind::Count}});
  grid.resize(400, 300);
  grid.show();
  grid.model().setPagedQuery(*db, "SELECT * FROM Sell ORDER BY ID", {}, 50);
  ASSERT_EQ(grid.rowCount(), 50);

  // Another program has the table away; the operator scrolls to the end.
  db->exec("ALTER TABLE Sell RENAME TO SellAway");
  for (int scroll = 0; scroll < 3; ++scroll) {
    grid.view()->scrollToBottom();
    QApplication::processEvents();
  }
  EXPECT_EQ(prompts.texts(), QStringList{kCommandFailed}) << "told once, not at every scroll";
  EXPECT_EQ(grid.rowCount(), 50) << "the rows read stay";
  EXPECT_TRUE(log.text().contains("list rows not read:")) << log.text().toStdString();
  EXPECT_TRUE(log.text().contains("Sell")) << "with the engine's detail";

  // Back again, a fresh reading goes on page by page.
  db->exec("ALTER TABLE SellAway RENAME TO Sell");
  grid.model().setPagedQuery(*db, "SELECT * FROM Sell ORDER BY ID", {}, 50);
  grid.view()->scrollToBottom();
  QApplication::processEvents();
  EXPECT_GT(grid.rowCount(), 50);
  EXPECT_EQ(prompts.texts().size(), 1);
}

} // namespace
