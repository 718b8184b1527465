// The two shapes the list windows are built on, with what their windows'
// own tests do not reach: a record list keeps the layout of every grid it
// has and shows a failed query; a scan sheet adds no row on Insert, and the
// scanned row stands out only while the scan field has the focus.
#include "common/GridFormat.h"
#include "common/Refusal.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/Statement.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RecordListWindow.h"
#include "ui/common/ScanSheetWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QList<GridColumn> kColumns = {{.field = "WuPinNum", .title = "编号"},
                                    {.field = "Count", .title = "数量"}};

class SampleRecordList : public TRecordListWindow {
public:
  SampleRecordList() : TRecordListWindow(QStringLiteral("Form_Sample"), QStringLiteral("样本记录"), nullptr) {
    // Only Refresh is listed here, yet the test also expects command() to find ToolButton_Quit;
    // Refresh reloads grid one alone, with "refreshing:" as its context.
    ToolBar = MakeListToolBar(
        this, {{"ToolButton_Refresh", "刷新", [this] { refreshRecords(*one, "refreshing:"); }}});
    // The menu is only parented to the window and never shown; the test expects command() to find
    // its N_All action through that.
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("全部"))->setObjectName(QStringLiteral("N_All"));
    // Each grid's layout is kept under the form name joined to the grid name, e.g. "Form_Sample"
    // and "DBGridEh_One" give the group "Form_Sample_DBGridEh_One", so the two grids need distinct
    // names.
    one = addGrid(QStringLiteral("DBGridEh_One"), kColumns);
    two = addGrid(QStringLiteral("DBGridEh_Two"), kColumns);
    auto *records = new QWidget(this);
    auto *column = new QVBoxLayout(records);
    column->addWidget(one);
    column->addWidget(two);
    placeList(new QLabel(QStringLiteral("查询"), this), records);
  }

  // Runs the SQL with no parameters into grid one only; a failing query is reported with
  // "listing:" as its context.
  void list(const QString &sql) { listRecords(*one, {sql, {}}, "listing:"); }

  DataGrid *one;
  DataGrid *two;
  // Counts firstShown calls; the test shows the window twice and expects 1.
  int firstShows = 0;

private:
  void firstShown() override { ++firstShows; }
};

class SampleSheet : public TScanSheetWindow {
public:
  SampleSheet() {
    sheet = makeSheet(QStringLiteral("DBGridEh_Sheet"), kColumns, {});
    auto *column = new QVBoxLayout(this);
    column->addWidget(Edit_TiaoMa);
    column->addWidget(sheet);
    // Gives the focus somewhere to go outside the scan field, which ends the scanned row's
    // highlight.
    other->setObjectName(QStringLiteral("Other"));
    column->addWidget(other);
    reopenSheet();
  }

  // Keeps what takeScan returns, which the test expects trimmed (" a2 " gives "a2"), then reloads
  // the sheet.
  void ScanTiaoMa() override {
    scans << takeScan();
    reopenSheet();
  }

  EditableDataGrid *sheet;
  QLineEdit *other = new QLineEdit(this);
  QStringList scans;

private:
  // Ordering by ID makes row 0 'A1' and row 1 'A2', which the colour checks rely on.
  Statement sheetStatement() const override {
    return {"Select ID, WuPinNum, Count from Sheet order by ID", {}};
  }
  bool checkCell(int, const QString &, QVariant &value) override {
    bool number = false;
    value.toString().toDouble(&number);
    if (!number)
      throw Refusal(QStringLiteral("请输入数字！"));
    return true;
  }
  // Does nothing, so accepted edits never reach the Sheet table.
  void storeRow(const GridRowEdit &) override {}
};

class ListWindowShapes : public LoggedInWindowTest {
protected:
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // IDs are assigned 1 and 2 in insert order.
    db().exec("Create Table Sheet (ID integer primary key, WuPinNum text, Count real);"
              "Insert Into Sheet (WuPinNum, Count) Values ('A1', 1), ('A2', 2)");
  }

  // Reads column 0's background; an unset role gives an invalid QColor, which equals QColor().
  static QColor background(const DataGrid &grid, int row) {
    return grid.model().data(grid.model().index(row, 0), Qt::BackgroundRole).value<QColor>();
  }
};

TEST_F(ListWindowShapes, ARecordListKeepsTheLayoutOfEachOfItsGrids) {
  CurrentSession().iniName = UserLayoutIniName(1);
  {
    SampleRecordList window;
    window.show();
    window.show();
    EXPECT_EQ(window.firstShows, 1);
    EXPECT_NE(window.command(QStringLiteral("ToolButton_Quit")), nullptr);
    EXPECT_NE(window.command(QStringLiteral("N_All")), nullptr) << "a menu's items are commands too";
    window.one->setColumnWidth(0, 133);
    window.two->setColumnWidth(1, 77);
  }
  QSettings ini(GridLayoutFile(), QSettings::IniFormat);
  EXPECT_TRUE(ini.childGroups().contains("Form_Sample_DBGridEh_One"));
  EXPECT_TRUE(ini.childGroups().contains("Form_Sample_DBGridEh_Two"));
  // A fresh window must restore both widths from the file written above.
  SampleRecordList window;
  window.show();
  EXPECT_EQ(window.one->columnWidth(0), 133);
  EXPECT_EQ(window.two->columnWidth(1), 77);
}

TEST_F(ListWindowShapes, ARecordListShowsAQueryThatFails) {
  SampleRecordList window;
  window.list("Select ID, WuPinNum, Count from Sheet");
  EXPECT_EQ(window.one->rowCount(), 2);
  EXPECT_TRUE(prompts.shown().isEmpty());
  // A missing table makes the query fail, and the grid's earlier rows are not asserted afterwards.
  window.list("Select ID, WuPinNum, Count from NoSuchTable");
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.texts().last(), kCommandFailed);
}

TEST_F(ListWindowShapes, AScanSheetTakesRowsFromTheSheetOnlyAndMarksTheScannedOneWhileScanning) {
  SampleSheet window;
  window.show();
  QApplication::setActiveWindow(&window);
  EXPECT_EQ(window.focusWidget(), window.Edit_TiaoMa);

  // Lower case with spaces still marks row 1, which holds 'A2'.
  TypeOver(window.Edit_TiaoMa, " a2 ");
  QTest::keyClick(window.Edit_TiaoMa, Qt::Key_Return);
  EXPECT_EQ(window.scans, QStringList({"a2"}));
  EXPECT_EQ(window.focusWidget(), window.Edit_TiaoMa) << "Enter scans and does not move on";
  EXPECT_EQ(background(*window.sheet, 1), MoneyGreenColor()) << "the number matches in any case";
  EXPECT_EQ(background(*window.sheet, 0), QColor());

  // Leaving the scan field clears the last scan and with it the highlight.
  window.other->setFocus();
  EXPECT_TRUE(window.lastScanned().isEmpty());
  EXPECT_EQ(background(*window.sheet, 1), QColor()) << "no longer scanning";

  window.sheet->view()->setFocus();
  // Insert on the sheet's view must neither add a row nor start an edit.
  QTest::keyClick(window.sheet->view(), Qt::Key_Insert);
  EXPECT_EQ(window.sheet->rowCount(), 2);
  EXPECT_FALSE(window.sheet->model().isEditing());

  EditableGridModel &model = window.sheet->model();
  EXPECT_FALSE(model.setData(model.index(0, model.columnOfField("Count")), "x"));
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字！"));
}

} // namespace
