// The base data: categories, shelves and cubby models, their name rules,
// sync flags and deletion, and the window that edits them in place.
#include "cubbies/BaseData.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridNavigator.h"
#include "ui/cubbies/Form_BaseInfo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using T = BaseDataTable;

// Each test gets a freshly created data module. The `home` and `prompts` members are built before
// `SetUp` runs and are destroyed after `TearDown`. The global `MyDataModule` points at the module
// only while a test runs.
class BaseDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    // If `DataModuleCreate` throws, the test stops here instead of running against a half-built
    // database.
    ASSERT_NO_THROW(module->DataModuleCreate());
    // The current session's `iniName` is emptied before each test body runs.
    CurrentSession().iniName.clear();
  }

  void TearDown() override {
    // The global pointer is cleared before the module it points to is destroyed, so it never
    // refers to a freed module.
    MyDataModule = nullptr;
    module.reset();
  }

  Db &db() { return module->db(); }

  // Runs any statement and returns `lastInsertId`. It is also used for `UPDATE` and `DELETE`
  // statements, where the returned id is simply ignored.
  qint64 row(const QString &sql) {
    Query q(db(), sql);
    q.exec();
    return db().lastInsertId();
  }

  // Binds `:ID` and reads `column` from the first row. When no row matches it returns an invalid
  // `QVariant`, which is how the deletion checks tell that a row is gone.
  QVariant value(const QString &sql, const QString &column, qint64 id) {
    Query q(db(), sql);
    q.bind(":ID", id);
    return q.next() ? q.value(column) : QVariant();
  }

  QVariant flagOf(const QString &table, qint64 id) {
    return value("SELECT Flag FROM " + table + " WHERE ID = :ID", "Flag", id);
  }

  // Reads the first column of the first row as an int. A query that yields no row gives -1, which
  // cannot be mistaken for the 0 of an empty table.
  int count(const QString &sql) {
    Query q(db(), sql);
    return q.next() ? q.value(0).toInt() : -1;
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};

// ------------------------------------------------------------ rules

TEST_F(BaseDataTest, NamesAreRefusedByEachTablesRules) {
  // Each case holds a table, a candidate name (null, empty, blank or with a forbidden character)
  // and the exact refusal text expected. A null `refusal` means the name is accepted.
  const struct Case {
    T table;
    QVariant name;
    const char *refusal; // nullptr: accepted
  } cases[] = {
      {T::LeiBie, QVariant(), "物品类别名不能为空！"},
      {T::LeiBie, "", "物品类别名不能为空！"},
      {T::LeiBie, "   ", nullptr}, // only the shelf's name is trimmed
      {T::LeiBie, "日用'品", "物品类别信息中含有非法字符，不能用英文的单引号！"},
      {T::HuoJia, QVariant(), "货架名不能为空！"},
      {T::HuoJia, "   ", "货架名不能为空！"},
      {T::HuoJia, "A区%", "货架名中含有非法字符，不能用英文的单引号！"},
      {T::HuoJia, " A区 ", nullptr},
      {T::XingHao, "", "格子型号不能为空！"},
      {T::XingHao, " ", nullptr},
      {T::XingHao, "大'号", "格子型号中含有非法字符，不能用英文的单引号！"},
  };
  // A refused name must give the expected message with the error icon, and `InsertBaseDataRow`
  // must then throw `Refusal` for that same name.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.toString().toStdString());
    const auto refusal = CheckBaseDataName(c.table, c.name);
    if (!c.refusal) {
      // Google Test evaluates the streamed message only when the expectation fails, that is, only
      // when `refusal` is set, so the dereference never touches an empty result.
      EXPECT_FALSE(refusal) << refusal->text().toStdString();
      continue;
    }
    // `ASSERT` ends the test before the following lines could dereference an empty refusal.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text(), QString::fromUtf8(c.refusal));
    EXPECT_EQ(refusal->icon(), TiShi_IconError);
    EXPECT_THROW(InsertBaseDataRow(db(), c.table, c.name), Refusal);
  }
  // The three row counts must add up to 0, so no refused name reached any table. A missing table
  // would make `count` return -1 and break the sum.
  EXPECT_EQ(count("SELECT COUNT(*) FROM LeiBie") + count("SELECT COUNT(*) FROM HuoJia") +
                count("SELECT COUNT(*) FROM XingHao"),
            0);
}

// `ParseGeZiCount` trims blanks, so " 7 " gives the qint64 value 7. A null or empty input gives a
// null `QVariant`, meaning no count. Text that is not a whole number gives a result that tests
// false.
TEST_F(BaseDataTest, ShelfCubbyCountIsAWholeNumberOrNone) {
  EXPECT_EQ(ParseGeZiCount("12"), QVariant(12LL));
  EXPECT_EQ(ParseGeZiCount(" 7 "), QVariant(7LL));
  for (const QVariant &none : {QVariant(), QVariant("")})
    EXPECT_EQ(ParseGeZiCount(none), QVariant());
  for (const char *bad : {"1.5", "abc", "3个"})
    EXPECT_FALSE(ParseGeZiCount(QString::fromUtf8(bad))) << bad;
  // The count text is the fourth argument. An unparsable count such as "x" makes the insert throw,
  // just as a bad name does.
  EXPECT_THROW(InsertBaseDataRow(db(), T::HuoJia, "A区", "x"), Refusal);
}

TEST_F(BaseDataTest, AnAddedRowIsNewAndAnEditedOneChangedWhateverItWas) {
  // A new shelf is stored with Flag 0 and its parsed count, here 20.
  const qint64 added = InsertBaseDataRow(db(), T::HuoJia, "A区", "20");
  EXPECT_EQ(flagOf("HuoJia", added), 0);
  EXPECT_EQ(value("SELECT * FROM HuoJia WHERE ID = :ID", "GeZiCount", added), 20);

  // Inserted directly with Flag 1 so that it stands for an already uploaded shelf.
  const qint64 uploaded = row("INSERT INTO HuoJia (Text, Flag) VALUES ('B区', 1)");
  for (qint64 id : {added, uploaded}) {
    // The update reports one changed row. A null count clears `GeZiCount`. The flag becomes -1
    // whether the row started at 0 or at 1.
    EXPECT_EQ(UpdateBaseDataRow(db(), T::HuoJia, id, "C区", QVariant()), 1);
    EXPECT_EQ(flagOf("HuoJia", id), -1) << id;
    EXPECT_TRUE(value("SELECT * FROM HuoJia WHERE ID = :ID", "GeZiCount", id).isNull());
  }
  // Models take no count, so `InsertBaseDataRow` and `UpdateBaseDataRow` for `XingHao` get only
  // the name.
  const qint64 model = InsertBaseDataRow(db(), T::XingHao, "大号");
  EXPECT_EQ(UpdateBaseDataRow(db(), T::XingHao, model, "特大号"), 1);
  EXPECT_EQ(flagOf("XingHao", model), -1);
  EXPECT_EQ(value("SELECT * FROM XingHao WHERE ID = :ID", "Text", model), "特大号");
}

// Each table has its own user: categories are used by `WuPin.LeiBieID`, shelves by `GeZi.HuoJiaID`
// and models by `GeZi.XingHaoID`.
TEST_F(BaseDataTest, ARowIsDeletedOnlyOnceNothingUsesItAndLeavesNoJournal) {
  const qint64 leiBie = InsertBaseDataRow(db(), T::LeiBie, "食品");
  const qint64 huoJia = InsertBaseDataRow(db(), T::HuoJia, "A区");
  const qint64 xingHao = InsertBaseDataRow(db(), T::XingHao, "大号");
  const struct {
    T table;
    qint64 id;
    QString user; // a row that uses it
    QString name; // of the table
  } cases[] = {
      {T::LeiBie, leiBie, QString("INSERT INTO WuPin (WuPin, LeiBieID) VALUES ('饼干', %1)").arg(leiBie),
       "LeiBie"},
      {T::HuoJia, huoJia, QString("INSERT INTO GeZi (Num, HuoJiaID) VALUES ('A1', %1)").arg(huoJia),
       "HuoJia"},
      {T::XingHao, xingHao, QString("INSERT INTO GeZi (Num, XingHaoID) VALUES ('A2', %1)").arg(xingHao),
       "XingHao"},
  };
  // For each table the steps run in order. A user row blocks the delete with `InUse`. Once the
  // user row is removed, the delete succeeds with `Deleted`. A second delete of the same id
  // reports `Missing` and does not throw.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const qint64 user = row(c.user);
    EXPECT_TRUE(BaseDataRowInUse(db(), c.table, c.id));
    EXPECT_EQ(DeleteBaseDataRow(db(), c.table, c.id), BaseDataDeletion::InUse);
    // A valid Flag means the row still exists after the refused delete.
    EXPECT_TRUE(flagOf(c.name, c.id).isValid()) << "still there";

    // Removes the user row from whichever table refers to this base table.
    Query gone(db(),
               c.table == T::LeiBie ? "DELETE FROM WuPin WHERE ID = :ID" : "DELETE FROM GeZi WHERE ID = :ID");
    gone.bind(":ID", user).exec();
    EXPECT_FALSE(BaseDataRowInUse(db(), c.table, c.id));
    EXPECT_EQ(DeleteBaseDataRow(db(), c.table, c.id), BaseDataDeletion::Deleted);
    EXPECT_FALSE(flagOf(c.name, c.id).isValid());
    EXPECT_EQ(DeleteBaseDataRow(db(), c.table, c.id), BaseDataDeletion::Missing);
  }
  // None of the three deletions wrote a row into `DeleteRecord`.
  EXPECT_EQ(count("SELECT COUNT(*) FROM DeleteRecord"), 0);
}

// The items come back in the order they were inserted (B, A, C), not sorted by name.
TEST_F(BaseDataTest, PickListsAreInTableOrder) {
  for (const char *name : {"B区", "A区", "C区"})
    InsertBaseDataRow(db(), T::HuoJia, QString::fromUtf8(name));
  QStringList names;
  for (const BaseDataItem &item : BaseDataItems(db(), T::HuoJia))
    names << item.text;
  EXPECT_EQ(names, QStringList({"B区", "A区", "C区"}));
}

// ------------------------------------------------------------ window

class BaseDataWindow : public BaseDataTest {
protected:
  // The window fixture adds one shelf "A区" with 10 cubbies, marked uploaded (Flag 1), plus one
  // category and one model. Each page therefore starts with one row.
  void SetUp() override {
    BaseDataTest::SetUp();
    shelf = InsertBaseDataRow(db(), T::HuoJia, "A区", "10");
    row(QString("UPDATE HuoJia SET Flag = 1 WHERE ID = %1").arg(shelf));
    InsertBaseDataRow(db(), T::LeiBie, "食品");
    InsertBaseDataRow(db(), T::XingHao, "大号");
  }

  // Edits a cell through the grid's model. The column is found by its title, such as "货架名". The
  // model must accept the value.
  static void type(EditableDataGrid *grid, int row, const QString &field, const QVariant &value) {
    EXPECT_TRUE(grid->model().setData(grid->model().index(row, grid->columnOfField(field)), value));
  }

  qint64 shelf = 0;
};

// Pages 0 to 2 open as requested. An out-of-range page such as 7 opens on page 0.
TEST_F(BaseDataWindow, OpensOnTheRequestedPageWithEachTablesColumns) {
  for (int page : {0, 1, 2, 7}) {
    TForm_BaseInfo window(page);
    EXPECT_EQ(window.currentPage(), page == 7 ? 0 : page);
    EXPECT_EQ(window.windowTitle(), "基础数据管理");
  }
  TForm_BaseInfo window;
  const QTabWidget *pages = window.findChild<QTabWidget *>();
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->tabText(0), "物品类别管理");
  EXPECT_EQ(pages->tabText(1), "货架管理");
  EXPECT_EQ(pages->tabText(2), "格子型号管理");

  EditableDataGrid *shelves = window.grid(T::HuoJia);
  // The model also holds the id ("序号") and the Flag, and later checks read both through
  // `model().value`, but only the name and the count are shown as columns.
  EXPECT_EQ(shelves->columnCount(), 2) << "序号 and Flag are not shown";
  EXPECT_EQ(shelves->model().columnTitle(0), "货架名");
  EXPECT_EQ(shelves->model().columnTitle(1), "格子数");
  EXPECT_EQ(shelves->rowCount(), 1);
  EXPECT_EQ(window.navigator(T::HuoJia)->button(GridNavigator::Post)->text(), "存档");
  EXPECT_EQ(window.navigator(T::HuoJia)->button(GridNavigator::Refresh)->toolTip(), "刷新数据");
}

// Post stays disabled until a cell is edited. A successful post ends editing, writes the row and
// sets Flag -1 both in the table and in the grid's own copy of the row.
TEST_F(BaseDataWindow, EditedAndAddedRowsAreStoredWithTheirFlags) {
  TForm_BaseInfo window(1);
  EditableDataGrid *grid = window.grid(T::HuoJia);
  GridNavigator *navigator = window.navigator(T::HuoJia);
  EXPECT_FALSE(navigator->button(GridNavigator::Post)->isEnabled());

  type(grid, 0, "货架名", "A区(新)");
  EXPECT_TRUE(navigator->button(GridNavigator::Post)->isEnabled());
  navigator->click(GridNavigator::Post);
  EXPECT_FALSE(grid->model().isEditing());
  EXPECT_EQ(value("SELECT * FROM HuoJia WHERE ID = :ID", "Text", shelf), "A区(新)");
  EXPECT_EQ(flagOf("HuoJia", shelf), -1) << "an uploaded shelf becomes changed";
  EXPECT_EQ(grid->model().value(0, "Flag"), -1);

  // Insert appends row 1. After posting, the model's "序号" holds the new id, which is larger than
  // the fixture shelf's id. The row is stored with Flag 0 and its count.
  navigator->click(GridNavigator::Insert);
  ASSERT_EQ(grid->rowCount(), 2);
  type(grid, 1, "货架名", "B区");
  type(grid, 1, "格子数", "24");
  navigator->click(GridNavigator::Post);
  const qint64 added = grid->model().value(1, "序号").toLongLong();
  EXPECT_GT(added, shelf);
  EXPECT_EQ(flagOf("HuoJia", added), 0);
  EXPECT_EQ(value("SELECT * FROM HuoJia WHERE ID = :ID", "GeZiCount", added), 24);
  // A successful edit and insert show no prompt at all.
  EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('|').toStdString();
}

TEST_F(BaseDataWindow, ARefusedRowStaysInEditingWithItsMessage) {
  TForm_BaseInfo window(1);
  EditableDataGrid *grid = window.grid(T::HuoJia);

  // A count that is no whole number never reaches the row.
  EXPECT_FALSE(grid->model().setData(grid->model().index(0, grid->columnOfField("格子数")), "1.5"));
  // The count cell rejects "1.5" in `setData`, shows the number prompt and leaves the cell's old
  // value in place.
  EXPECT_EQ(prompts.texts(), QStringList{"请输入数字"});

  // A blank name is refused only when posting. The grid stays in editing mode and the stored name
  // is unchanged.
  type(grid, 0, "货架名", "  ");
  window.navigator(T::HuoJia)->click(GridNavigator::Post);
  EXPECT_TRUE(grid->model().isEditing());
  EXPECT_EQ(prompts.shown().last().text, "货架名不能为空！");
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(value("SELECT * FROM HuoJia WHERE ID = :ID", "Text", shelf), "A区");

  // Closing first tries to post the pending row. The refusal keeps the window open with result 0
  // and the row still in editing.
  window.closeButton()->click();
  EXPECT_EQ(window.result(), 0);
  EXPECT_TRUE(grid->model().isEditing()) << "closing posts first, and the refusal keeps the window";
  // Cancel restores the loaded name. The shelf's Flag stays 1 because nothing was written.
  window.navigator(T::HuoJia)->click(GridNavigator::Cancel);
  EXPECT_EQ(grid->model().value(0, "货架名"), "A区");
  EXPECT_EQ(flagOf("HuoJia", shelf), 1) << "nothing was stored";
}

// Drives the grid with real key events, so the window is shown and made active for its editors to
// receive them.
TEST_F(BaseDataWindow, ACountRefusedAsTypedKeepsTheShelfFromBeingStored) {
  TForm_BaseInfo window(1);
  window.show();
  QApplication::setActiveWindow(&window);
  EditableDataGrid *grid = window.grid(T::HuoJia);
  QTableView *view = grid->view();
  auto cell = [&](int row, const char *field) {
    return grid->model().index(row, grid->columnOfField(field));
  };
  // The editor open on the cell, as the operator's keys open it.
  auto editorOf = [&](const QModelIndex &at) {
    if (!view->indexWidget(at))
      view->edit(at);
    return qobject_cast<QLineEdit *>(view->indexWidget(at));
  };
  // Types into the cell's editor and presses Enter, which commits it.
  auto typeInto = [&](const QModelIndex &at, const char *text) {
    QLineEdit *editor = editorOf(at);
    ASSERT_TRUE(editor) << text;
    // Selecting all makes the typed text replace the cell's current content rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits once the key is handled
  };

  // Inserts row 1, types its name and uses Tab to move on to the count cell.
  window.navigator(T::HuoJia)->click(GridNavigator::Insert);
  QTest::keyClicks(editorOf(cell(1, "货架名")), "B2");
  QTest::keyClick(editorOf(cell(1, "货架名")), Qt::Key_Tab);
  // The inputs cover a non-number, a number beyond the range of a 64-bit integer, and a negative
  // number.
  for (const char *typed : {"abc", "99999999999999999999", "-1"}) {
    typeInto(cell(1, "格子数"), typed);
    // Each refused entry shows `kGeZiCountRefusal`, and the cursor returns to the count cell.
    ASSERT_FALSE(prompts.texts().isEmpty()) << typed;
    EXPECT_EQ(prompts.texts().last(), kGeZiCountRefusal) << typed;
    EXPECT_EQ(view->currentIndex(), cell(1, "格子数")) << typed << ": the cursor is back on the count";
    // Posting after the refusal repeats the same message. The row stays in insert mode, and the
    // table still holds only the fixture shelf.
    QTest::keyClick(view, Qt::Key_Return); // posts the row
    EXPECT_EQ(prompts.texts().last(), kGeZiCountRefusal) << typed;
    EXPECT_TRUE(grid->model().isInserting()) << typed;
    EXPECT_EQ(count("SELECT COUNT(*) FROM HuoJia"), 1) << typed << ": no shelf with an empty count";
  }
  // Once a valid count is typed, Return posts the row and ends editing with the name and count
  // stored together.
  typeInto(cell(1, "格子数"), "24");
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(grid->model().isEditing());
  EXPECT_EQ(count("SELECT COUNT(*) FROM HuoJia WHERE Text = 'B2' AND GeZiCount = 24"), 1);

  // A row cancelled after its refusal goes, and holds up no other.
  window.navigator(T::HuoJia)->click(GridNavigator::Insert);
  // Row 2 gets the name "C3" and a refused count "x". The number of messages is recorded before
  // the row is cancelled.
  QTest::keyClicks(editorOf(cell(2, "货架名")), "C3");
  QTest::keyClick(editorOf(cell(2, "货架名")), Qt::Key_Tab);
  typeInto(cell(2, "格子数"), "x");
  const int messages = prompts.texts().size();
  // Cancel drops the inserted row, so the grid is back to its two stored shelves.
  window.navigator(T::HuoJia)->click(GridNavigator::Cancel);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HuoJia WHERE Text = 'C3'"), 0) << "a cancelled row is stored nowhere";
  // A new row with no count posts with `GeZiCount` NULL. No message is added, so the cancelled
  // refusal left nothing pending.
  window.navigator(T::HuoJia)->click(GridNavigator::Insert);
  type(grid, 2, "货架名", "D4");
  window.navigator(T::HuoJia)->click(GridNavigator::Post);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HuoJia WHERE Text = 'D4' AND GeZiCount IS NULL"), 1);
  EXPECT_EQ(prompts.texts().size(), messages) << prompts.texts().join('|').toStdString();
}

// A name with a quote is refused when posted. Cancelling that row then ends editing without any
// further message and stores nothing.
TEST_F(BaseDataWindow, CancellingARowWhoseNameWasRefusedSaysNothingMore) {
  TForm_BaseInfo window(1);
  window.show();
  QApplication::setActiveWindow(&window);
  EditableDataGrid *grid = window.grid(T::HuoJia);
  QTableView *view = grid->view();
  window.navigator(T::HuoJia)->click(GridNavigator::Insert);
  const QModelIndex name = grid->model().index(1, grid->columnOfField("货架名"));
  if (!view->indexWidget(name))
    view->edit(name);
  auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(name));
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, "B'2");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QTest::keyClick(view, Qt::Key_Return); // posts the row
  ASSERT_FALSE(prompts.texts().isEmpty());
  const int messages = prompts.texts().size();
  EXPECT_TRUE(grid->model().isInserting());

  window.navigator(T::HuoJia)->click(GridNavigator::Cancel);
  EXPECT_FALSE(grid->model().isEditing());
  EXPECT_EQ(prompts.texts().size(), messages) << prompts.texts().join('|').toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM HuoJia"), 1);
}

// The delete path is walked in order. A pending edit blocks it. A cubby on the shelf blocks it. A
// "No" answer keeps the row. A "Yes" answer removes it from both the grid and the table.
TEST_F(BaseDataWindow, DeleteIsRefusedWhileEditingOrInUseAndOtherwiseAsked) {
  TForm_BaseInfo window(1);
  EditableDataGrid *grid = window.grid(T::HuoJia);
  GridNavigator *navigator = window.navigator(T::HuoJia);

  type(grid, 0, "货架名", "A区(改)");
  navigator->click(GridNavigator::Delete);
  EXPECT_EQ(prompts.texts(), QStringList{"当前记录处于编辑或者插入状态，不能删除！"});
  navigator->click(GridNavigator::Cancel);

  const qint64 cubby = row(QString("INSERT INTO GeZi (Num, HuoJiaID) VALUES ('A1', %1)").arg(shelf));
  navigator->click(GridNavigator::Delete);
  EXPECT_EQ(prompts.texts().last(), "该货架还在使用中，不能删除！");
  EXPECT_EQ(grid->rowCount(), 1);

  row(QString("DELETE FROM GeZi WHERE ID = %1").arg(cubby));
  // Queues the answer returned to the next question that is asked.
  prompts.answer(TiShi_No);
  navigator->click(GridNavigator::Delete);
  EXPECT_EQ(prompts.texts().last(), "确定要删除该货架？");
  EXPECT_EQ(grid->rowCount(), 1);

  prompts.answer(TiShi_Yes);
  navigator->click(GridNavigator::Delete);
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HuoJia"), 0);
  // Every prompt shown was one the script expected.
  EXPECT_EQ(prompts.unexpected(), 0);
}

// With three shelves, Prior is disabled on the first row and Next on the last. A row inserted
// after the window opened appears only after Refresh.
TEST_F(BaseDataWindow, TheNavigatorMovesAndRefreshes) {
  InsertBaseDataRow(db(), T::HuoJia, "B区");
  InsertBaseDataRow(db(), T::HuoJia, "C区");
  TForm_BaseInfo window(1);
  EditableDataGrid *grid = window.grid(T::HuoJia);
  GridNavigator *navigator = window.navigator(T::HuoJia);
  grid->setCurrentRow(0);
  EXPECT_FALSE(navigator->button(GridNavigator::Prior)->isEnabled());
  navigator->click(GridNavigator::Last);
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_FALSE(navigator->button(GridNavigator::Next)->isEnabled());
  navigator->click(GridNavigator::Prior);
  EXPECT_EQ(grid->currentRow(), 1);

  InsertBaseDataRow(db(), T::HuoJia, "D区");
  navigator->click(GridNavigator::Refresh);
  EXPECT_EQ(grid->rowCount(), 4);
}

} // namespace
