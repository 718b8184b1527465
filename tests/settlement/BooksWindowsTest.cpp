// The return dialog, the till's sales records, the return and shift records
// and the bookkeeping windows, driven by keys and clicks on a real database
// with scripted answers. Modal dialogs are worked from inside their loop.
#include "common/GridFormat.h"
#include "data/Journals.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "settlement/Bookkeeping.h"
#include "tests/settlement/ReturnShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/Form_JiaoBanJiLuQuery.h"
#include "ui/settlement/Form_SellRecord.h"
#include "ui/settlement/Form_TuiHuo.h"
#include "ui/settlement/Form_TuiHuoList.h"
#include "ui/settlement/Form_ZhangWuEdit.h"
#include "ui/settlement/Form_ZhangWuManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the action on the modal dialog of type T that opens next, from inside
// its loop.
template <class T> void onModal(std::function<void(T &)> action, int turnsLeft = 200) {
  // A zero-delay timer fires from inside the dialog's own event loop once exec() is running. If
  // the active modal widget is not yet a T, the check is re-posted up to 200 times before the test
  // fails. onModal must therefore be called before the code that opens the dialog.
  QTimer::singleShot(0, qApp, [action, turnsLeft] {
    // qobject_cast yields null when no modal widget is active or when the active one is of another
    // type.
    if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
      action(*dialog);
    else if (turnsLeft > 0)
      onModal<T>(action, turnsLeft - 1);
    else
      ADD_FAILURE() << "no dialog opened";
  });
}

// The contents are selected first so the typed keys replace them. Each key passes through the
// field's own key checks, unlike setText.
void typeOver(QLineEdit *field, const QString &text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

class BooksWindows : public ReturnShop {
protected:
  void SetUp() override {
    ReturnShop::SetUp();
    // All rights are granted by default, so every command shows unless a test narrows quanXian.
    CurrentSession().quanXian = AllRightsString();
  }

  QString cell(DataGrid &grid, int row, const QString &field) {
    // displayText returns the formatted text the grid shows, such as "10折" or "￥-20", rather than
    // the raw value.
    return grid.model().displayText(row, grid.columnOfField(field));
  }
};

// ------------------------------------------------------------ return dialog

TEST_F(BooksWindows, TheReturnDialogProposesTheRefundAndSaves) {
  const qint64 sell = addSale({});
  TForm_TuiHuo dialog(*ReadTuiHuoLine(db(), sell));
  dialog.show();
  // The dialog is made active so the simulated key clicks reach its fields.
  QApplication::setActiveWindow(&dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("退货"));
  // The sale was 3 pieces for 30. The dialog proposes returning all 3, with a refund of 30 that
  // cannot be edited.
  EXPECT_EQ(dialog.yingTuiEdit()->text(), "30");
  EXPECT_TRUE(dialog.yingTuiEdit()->isReadOnly());
  EXPECT_EQ(dialog.shuLiangEdit()->text(), "3");
  EXPECT_EQ(dialog.tuiHuanEdit()->text(), "30");
  EXPECT_EQ(dialog.findChild<QLabel *>("Label_KeHu")->text(), QStringLiteral("张晓梅"));

  // Typing 9 over 3 is refused because it exceeds the quantity sold. Typing 1 makes the refund 30
  // / 3 × 1 = 10.
  typeOver(dialog.shuLiangEdit(), "9");
  EXPECT_EQ(dialog.shuLiangEdit()->text(), "3") << "never more than was sold";
  EXPECT_EQ(dialog.tuiHuanEdit()->text(), "30");
  typeOver(dialog.shuLiangEdit(), "1");
  EXPECT_EQ(dialog.tuiHuanEdit()->text(), "10");
  // A non-digit key raises a single prompt and leaves the quantity at 1.
  QTest::keyClicks(dialog.shuLiangEdit(), "x");
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请输入数字!")});
  EXPECT_EQ(dialog.shuLiangEdit()->text(), "1");

  // Saving without a reason prompts and keeps the dialog open.
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请填写退货理由！"));
  EXPECT_TRUE(dialog.isVisible());
  dialog.liYouEdit()->setPlainText(QStringLiteral("坏了"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompts.shown().last().text,
            QStringLiteral("退货成功！\n格主姓名：张晓梅\n物品名称：牙刷\n退货数量：1\n退还金额：10"));
  // Concatenating the values in SQL shows the sale reduced to 2 pieces and 20, both stored as
  // reals.
  EXPECT_EQ(one(QString("Select ShuLiang || '/' || JinE from Sell where ID = %1").arg(sell)).toString(),
            "2.0/20.0");
}

TEST_F(BooksWindows, GoodsNoLongerInStockAreAskedAboutFirst) {
  const qint64 sell = addSale({});
  // Deleting the goods row makes the save ask kTuiHuoNoStock first.
  Query(db(), "Delete From WuPin").exec();
  TForm_TuiHuo dialog(*ReadTuiHuoLine(db(), sell));
  dialog.show();
  dialog.liYouEdit()->setPlainText(QStringLiteral("坏了"));
  // The database snapshot taken before the click must equal the one taken after, so the refused
  // save changed nothing.
  const QString before = snapshot();
  // answer queues the reply that the next question receives.
  prompts.answer(TiShi_No);
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{kTuiHuoNoStock});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(snapshot(), before);

  prompts.answer(TiShi_Yes);
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(count("TuiHuo"), 1);
}

TEST_F(BooksWindows, AStoredValueRefundToAStoppedCardIsRefusedAndTheDialogStays) {
  // The member card C001 is created with state 1, and the return is settled by stored value. The
  // save is refused with kTuiHuoCardUnusable, the dialog stays open, and the database is left as
  // it was.
  addMember("C001", 100, 50, /*state=*/1);
  TForm_TuiHuo dialog(*ReadTuiHuoLine(db(), addSale({.card = "C001", .method = QStringLiteral("储值卡")})));
  dialog.show();
  dialog.liYouEdit()->setPlainText(QStringLiteral("坏了"));
  const QString before = snapshot();
  dialog.okButton()->click();
  EXPECT_EQ(prompts.texts(), QStringList{kTuiHuoCardUnusable});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(snapshot(), before);
}

// ------------------------------------------------------------ till's sales records

TEST_F(BooksWindows, TheSalesRecordsHideCostsWithoutTheRightAlsoAfterTheChooser) {
  addSale({.zengSong = 1});
  // With only right 22, the cost column starts out hidden.
  CurrentSession().quanXian = QStringLiteral("_22_");
  TForm_SellRecord window;
  window.show();
  DataGrid &grid = *window.grid();
  ASSERT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("销售查询"));
  // A full-price line shows its discount as "10折". The gift line is coloured green.
  EXPECT_EQ(cell(grid, 0, "ZheKou"), QStringLiteral("10折"));
  EXPECT_EQ(grid.model().data(grid.model().index(0, 0), Qt::BackgroundRole).value<QColor>(),
            MoneyGreenColor())
      << "a gift line";
  const int cost = grid.columnOfField("ChengBenJia");
  EXPECT_FALSE(grid.isColumnVisible(cost));

  // The chooser handler is queued before the chooser opens. It ticks every field, including the
  // cost, and confirms.
  onModal<TForm_GridConfig>([](TForm_GridConfig &chooser) {
    for (int i = 0; i < chooser.CheckListBox_Field->count(); ++i)
      chooser.CheckListBox_Field->item(i)->setCheckState(Qt::Checked);
    chooser.Button_OK->click();
  });
  // The grid view's first action opens the column chooser.
  window.grid()->view()->actions().constFirst()->trigger();
  // Without the right, the cost column is hidden again even after being ticked. Other ticked
  // fields, such as BeiZhu, do become visible.
  EXPECT_FALSE(grid.isColumnVisible(cost)) << "ticked in the chooser, hidden again";
  EXPECT_TRUE(grid.isColumnVisible(grid.columnOfField("BeiZhu")));

  // With 75 added to the rights, a new window shows the cost column.
  CurrentSession().quanXian = QStringLiteral("_22_75_");
  TForm_SellRecord withRight;
  withRight.show();
  EXPECT_TRUE(withRight.grid()->isColumnVisible(cost));
}

TEST_F(BooksWindows, AReturnFromTheSalesRecordsNeedsTheRightAndAsksAboutASettledLine) {
  const qint64 sell = addSale({.jieSuan = 1});
  TForm_SellRecord window;
  window.show();

  // With no rights, the return stops at a refusal prompt and no dialog opens.
  CurrentSession().quanXian = QStringLiteral("_");
  window.BitBtn_TuiHuoClick();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("您没有退货的权限，请联系管理员分配！"));

  CurrentSession().quanXian = AllRightsString();
  // The sale has been settled with the owner. Answering No to the warning ends the return.
  prompts.answer(TiShi_No);
  window.BitBtn_TuiHuoClick();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("该销售记录已经跟格主结算过了，确定要继续退货？"));

  // Two Yes answers are queued: one for the settled-line warning and one for the final
  // confirmation. The dialog handler then returns 1 of the 3 pieces.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  onModal<TForm_TuiHuo>([](TForm_TuiHuo &dialog) {
    typeOver(dialog.shuLiangEdit(), "1");
    dialog.liYouEdit()->setPlainText(QStringLiteral("坏了"));
    dialog.okButton()->click();
  });
  window.BitBtn_TuiHuoClick();
  // Prompts 0 and 1 came from the two earlier attempts, so entries 2 and 3 are the questions asked
  // this time.
  const QStringList asked = prompts.texts().mid(2, 2);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("该销售记录已经跟格主结算过了，确定要继续退货？"),
                                QStringLiteral("确定要退货？")}));
  // The grid is queried again and shows 2 pieces. The sale amount drops from 30 to 20.
  EXPECT_EQ(cell(*window.grid(), 0, "ShuLiang"), "2") << "the list is queried again";
  EXPECT_DOUBLE_EQ(one(QString("Select JinE from Sell where ID = %1").arg(sell)).toDouble(), 20);
}

TEST_F(BooksWindows, TheSalesRecordsSayWhatIsMissing) {
  TForm_SellRecord window;
  window.show();
  // No sale falls before the start, so the grid is empty and the return command reports only that
  // there are no records.
  window.timeRange()->setMode(TimeRangeMode::Before);
  window.BitBtn_QueryClick();
  window.BitBtn_TuiHuoClick();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("没有记录可以操作！")});
}

// ------------------------------------------------------------ return records

TEST_F(BooksWindows, TheReturnRecordsDeleteAndClearOnlyWithTheRight) {
  for (int i = 0; i < 2; ++i)
    SaveTuiHuo(db(), *ReadTuiHuoLine(db(), addSale({})), {"1", "10", QStringLiteral("坏了")}, goodsId);
  // Right 7 opens the list but hides delete and clear. The footers sum the two returns: ￥20 and
  // 2件.
  CurrentSession().quanXian = QStringLiteral("_7_");
  {
    TForm_TuiHuoList list;
    list.show();
    EXPECT_EQ(list.grid()->rowCount(), 2);
    EXPECT_EQ(list.grid()->footerText(list.grid()->columnOfField("TuiHuanJinE")), QStringLiteral("￥20"));
    EXPECT_EQ(list.grid()->footerText(list.grid()->columnOfField("TuiHuoShuLiang")), QStringLiteral("2件"));
    for (const char *name : {"ToolButton_Delete", "ToolButton_Clear"})
      EXPECT_FALSE(list.command(name)->isVisible()) << name;
  }
  // Adding right 8 makes delete and clear appear. Each asks once before acting.
  CurrentSession().quanXian = QStringLiteral("_7_8_");
  TForm_TuiHuoList list;
  list.show();
  prompts.answer(TiShi_Yes);
  list.command("ToolButton_Delete")->trigger();
  EXPECT_EQ(list.grid()->rowCount(), 1);
  prompts.answer(TiShi_Yes);
  list.command("ToolButton_Clear")->trigger();
  EXPECT_EQ(prompts.texts(),
            (QStringList{QStringLiteral("确定要删除该记录？"), QStringLiteral("确定要清空记录？")}));
  EXPECT_EQ(list.grid()->rowCount(), 0);
  EXPECT_EQ(count("TuiHuo"), 0);
}

TEST_F(BooksWindows, TheReturnRecordsOpenOnTheMonthAndClearOnlyWhatTheyList) {
  for (int i = 0; i < 2; ++i)
    SaveTuiHuo(db(), *ReadTuiHuoLine(db(), addSale({})), {"1", "10", QStringLiteral("坏了")}, goodsId);
  // Return 1 is moved to April 30, outside the month the list opens on.
  Query(db(), "Update TuiHuo set TuiHuoDt = '2024-04-30 21:00:00' where ID = 1").exec();
  CurrentSession().quanXian = QStringLiteral("_7_8_");
  TForm_TuiHuoList list;
  list.show();
  ASSERT_EQ(list.grid()->rowCount(), 1) << "this month's";
  EXPECT_EQ(list.grid()->currentValue("ID").toInt(), 2);

  prompts.answer(TiShi_Yes);
  // The clear removes only return 2, the one listed. April's return stays until a Before query
  // shows it.
  list.command("ToolButton_Clear")->trigger();
  EXPECT_EQ(list.grid()->rowCount(), 0);
  EXPECT_EQ(count("TuiHuo"), 1) << "last month's return is not listed, so it stays";

  list.timeRange()->setMode(TimeRangeMode::Before);
  list.findChild<QPushButton *>("BitBtn_Query")->click();
  ASSERT_EQ(list.grid()->rowCount(), 1);
  EXPECT_EQ(list.grid()->currentValue("ID").toInt(), 1);
}

// ------------------------------------------------------------ shift records

TEST_F(BooksWindows, AClickedShiftShowsItsItemsAndClearingAsksTwice) {
  AddZhangWu(db(), QStringLiteral("销售款(现金)"), 50, now, "", kShouRu, 0);
  AddZhangWu(db(), QStringLiteral("退货"), 10, now, "", kZhiChu, 0);
  TForm_JiaoBanJiLuQuery window;
  window.show();
  DataGrid &shifts = *window.shiftGrid();
  // The open shift is listed, and its items stay unloaded until a shift row is clicked.
  ASSERT_EQ(shifts.rowCount(), 1) << "the open shift, under its opening time";
  EXPECT_EQ(shifts.footerText(0), QStringLiteral("累计：1笔"));
  EXPECT_FALSE(window.itemGrid()->isOpen());
  QTest::mouseClick(shifts.view()->viewport(), Qt::LeftButton, {},
                    shifts.view()->visualRect(shifts.model().index(0, 0)).center());
  EXPECT_EQ(window.itemGrid()->rowCount(), 2);

  // Answering Yes then No to the two questions clears nothing. The second question carries the
  // error icon.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  window.command("ToolButton_Clear")->trigger();
  EXPECT_EQ(count("JiaoBan"), 1);
  ASSERT_EQ(prompts.shown().size(), 2);
  EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("再次确定要清空交班记录？"));
  EXPECT_EQ(prompts.shown()[1].icon, TiShi_IconError);

  // Two Yes answers clear every shift and item, the open shift included, and empty both grids.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  window.command("ToolButton_Clear")->trigger();
  EXPECT_EQ(count("JiaoBan") + count("JiaoBanDetail"), 0);
  EXPECT_EQ(shifts.rowCount(), 0);
  EXPECT_EQ(window.itemGrid()->rowCount(), 0);
}

// ------------------------------------------------------------ bookkeeping

TEST_F(BooksWindows, AnExpenseOfTwentyShowsNegativeAndLowersTheFooter) {
  AddZhangWu(db(), QStringLiteral("房租收入"), 50, now, "", kShouRu, 0);
  AddZhangWu(db(), QStringLiteral("买水"), 20, now, "", kZhiChu, 0);
  TForm_ZhangWuManager window;
  window.show();
  DataGrid &grid = *window.grid();
  const int amount = grid.columnOfField("ShiJiJinE");
  ASSERT_EQ(grid.rowCount(), 2);
  // The expense shows as ￥-20, and the footer totals the signed amounts: 50 - 20 = 30.
  EXPECT_EQ(cell(grid, 0, "ShiJiJinE"), QStringLiteral("￥-20"));
  EXPECT_EQ(grid.footerText(amount), QStringLiteral("总计：￥30"));
  EXPECT_EQ(grid.footerText(grid.columnOfField("Name")), QStringLiteral("累计：2笔"));

  // The expense filter leaves only 买水, so the footer becomes ￥-20. Clear then removes just that
  // listed expense, and the income stays.
  window.command("N_ZhiChu")->trigger();
  EXPECT_TRUE(window.command("N_ZhiChu")->isChecked());
  EXPECT_EQ(grid.footerText(amount), QStringLiteral("总计：￥-20"));
  prompts.answer(TiShi_Yes);
  window.command("ToolButton_Clear")->trigger();
  EXPECT_EQ(one("Select group_concat(Name) from ZhangWu").toString(), QStringLiteral("房租收入"))
      << "only the listed expenses go";
  window.command("N_All")->trigger();
  EXPECT_EQ(grid.rowCount(), 1);
}

TEST_F(BooksWindows, TheBookkeepingCommandsFollowTheRights) {
  // With rights 46 and 48, edit, refresh and quit show. Add, delete, clear, view and the view
  // separator are hidden.
  CurrentSession().quanXian = QStringLiteral("_46_48_");
  TForm_ZhangWuManager window;
  window.show();
  for (const char *name : {"ToolButton_Add", "ToolButton_Delete", "ToolButton_Clear", "ToolButton_View",
                           "ToolButton_ViewSeparator"})
    EXPECT_FALSE(window.command(name)->isVisible()) << name;
  for (const char *name : {"ToolButton_Edit", "ToolButton_Refresh", "ToolButton_Quit"})
    EXPECT_TRUE(window.command(name)->isVisible()) << name;
}

TEST_F(BooksWindows, DeletingAnEntryFromTheListIsConfirmedAndReported) {
  AddZhangWu(db(), QStringLiteral("买水"), 20, now, "", kZhiChu, 0);
  TForm_ZhangWuManager window;
  window.show();
  prompts.answer(TiShi_Yes);
  // The delete is confirmed first and then reported. With the list empty, a second delete only
  // says there is nothing to delete.
  window.command("ToolButton_Delete")->trigger();
  EXPECT_EQ(prompts.texts(), (QStringList{kZhangWuAskDelete, kZhangWuDeleted}));
  EXPECT_EQ(window.grid()->rowCount(), 0);
  window.command("ToolButton_Delete")->trigger();
  EXPECT_EQ(prompts.texts().last(), kZhangWuNothingToDelete);
}

TEST_F(BooksWindows, TheEditorAddsEntriesOneAfterAnother) {
  AddZhangWu(db(), QStringLiteral("买水"), 1, now, "", kZhiChu, 0);
  // Passed -1, the editor opens empty: the name box lists the one existing name with none chosen,
  // the time is now, income is selected and the amount is 0.
  TForm_ZhangWuEdit editor(-1);
  editor.show();
  QApplication::setActiveWindow(&editor);
  EXPECT_EQ(editor.nameBox()->count(), 1);
  EXPECT_EQ(editor.nameBox()->currentText(), QString()) << "nothing preselected";
  EXPECT_EQ(editor.faShengPicker()->dateTime(), now);
  EXPECT_TRUE(editor.shouRuButton()->isChecked());
  EXPECT_EQ(editor.jinEEdit()->text(), "0");

  editor.nameBox()->setEditText(QStringLiteral("电费"));
  editor.zhiChuButton()->setChecked(true);
  // The "a" key is refused with a prompt, so the amount reads 88.88. It is saved as 88.9 支出.
  typeOver(editor.jinEEdit(), "8a8.88");
  EXPECT_EQ(prompts.texts(), QStringList{kZhangWuNotANumber});
  EXPECT_EQ(editor.jinEEdit()->text(), "88.88");
  // Yes to the follow-up question keeps the editor open for another entry. The amount resets to 0,
  // and 电费 joins the name list.
  prompts.answer(TiShi_Yes);
  editor.okButton()->click();
  EXPECT_EQ(one("Select JinE || LeiBie from ZhangWu where Name = '电费'").toString(),
            QStringLiteral("88.9支出"));
  EXPECT_TRUE(editor.isVisible()) << "another entry";
  EXPECT_EQ(editor.nameBox()->count(), 2);
  EXPECT_EQ(editor.jinEEdit()->text(), "0");

  editor.nameBox()->setEditText(QStringLiteral("房租"));
  // Whichever step refuses "1.2.3", the last prompt is not-a-number and focus goes back to the
  // amount.
  typeOver(editor.jinEEdit(), "1.2.3");
  editor.okButton()->click();
  EXPECT_EQ(prompts.texts().last(), kZhangWuNotANumber);
  EXPECT_EQ(editor.focusWidget(), editor.jinEEdit());
  typeOver(editor.jinEEdit(), "100");
  // No ends the editor as Accepted, leaving three entries in all.
  prompts.answer(TiShi_No);
  editor.okButton()->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(count("ZhangWu"), 3);
}

TEST_F(BooksWindows, TheEditorRefusesAnAmountNoShiftCanHoldAndStoresNothing) {
  TForm_ZhangWuEdit editor(-1);
  editor.show();
  QApplication::setActiveWindow(&editor);
  editor.nameBox()->setEditText(QStringLiteral("房租"));
  editor.zhiChuButton()->setChecked(true);
  const QString before = snapshot();

  // Typed key by key, as the shop did.
  TypeOver(editor.jinEEdit(), "99999999999999999999");
  editor.okButton()->click();
  // Twenty nines are refused only on OK, with one not-a-number prompt. Focus returns to the amount
  // and nothing is stored.
  EXPECT_EQ(prompts.texts(), QStringList{kZhangWuNotANumber});
  EXPECT_EQ(editor.focusWidget(), editor.jinEEdit());
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(snapshot(), before) << "no entry, no shift item";

  // Texts the key filter never lets through can still be there, from an
  // entry loaded for editing.
  for (const char *text : {"abc", "1e300", "inf", "-5", "100000000"}) {
    editor.jinEEdit()->setText(QString::fromLatin1(text));
    editor.okButton()->click();
    EXPECT_EQ(prompts.texts().last(), kZhangWuNotANumber) << text;
    EXPECT_EQ(editor.focusWidget(), editor.jinEEdit()) << text;
    EXPECT_EQ(snapshot(), before) << text;
  }

  // Eight nines, 99999999, are accepted. The entry is stored as 99999999.0 支出, and the shift gets
  // an item of -99999999.
  TypeOver(editor.jinEEdit(), "99999999");
  prompts.answer(TiShi_No);
  editor.okButton()->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(one("Select JinE || LeiBie from ZhangWu").toString(), QStringLiteral("99999999.0支出"));
  EXPECT_DOUBLE_EQ(one("Select CValue from JiaoBanDetail").toDouble(), -99999999);
  // Every prompt shown during the test was expected.
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(BooksWindows, TheEditorChangesAnEntry) {
  AddZhangWu(db(), QStringLiteral("销售款(现金)"), 50, now, QStringLiteral("销售编号：7"), kShouRu, 0);
  CurrentSession().userName = QStringLiteral("小王");
  // Passed an existing ID, the editor loads that entry's name, amount and note.
  TForm_ZhangWuEdit editor(1);
  editor.show();
  EXPECT_EQ(editor.nameBox()->currentText(), QStringLiteral("销售款(现金)"));
  EXPECT_EQ(editor.jinEEdit()->text(), "50");
  EXPECT_EQ(editor.beiZhuEdit()->toPlainText(), QStringLiteral("销售编号：7"));
  typeOver(editor.jinEEdit(), "45");
  editor.okButton()->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  // The edited amount is stored as 45.0, and the editor 小王 becomes the operator. The shift item
  // keeps the original 50.
  EXPECT_EQ(one("Select JinE || UName from ZhangWu").toString(), QStringLiteral("45.0小王"));
  EXPECT_DOUBLE_EQ(one("Select CValue from JiaoBanDetail").toDouble(), 50) << "the shift item keeps its sum";
}

} // namespace
