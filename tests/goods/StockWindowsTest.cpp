// The goods and stock windows driven as an operator drives them, on a real
// database with scripted answers and labels printed to a recording output:
// the label list and the stock movement records.
#include "common/Gbk.h"
#include "common/GridFormat.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/XiaoPiaoSetup.h"
#include "goods/BatchStock.h"
#include "reports/LabelPrinter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/Form_PiLiangShangHuo.h"
#include "ui/goods/Form_ShangHuoCheHuo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Drives the label window, the stock movement records and the batch stock-in and withdrawal window
// as an operator would. Each runs on a real database with a fixed clock and scripted prompt
// answers. StockWindows adds three goods owned by 张晓梅 and swaps label printing for a recorder that
// collects every printed LabelRow. RecordsWindow adds ten movements of this month and an MDI area.
// BatchWindow opens the batch window itself and works through scans, cell edits and the stock kept
// in WuPin. Each test reads the outcome from grids, prompts, TiaoMaTab, the staging table
// ShangHuoCheHuoTemp and ShangHuoCheHuo.
const QString kLabelCaption = QStringLiteral("打印条码");

template <class T> QList<T *> openWindows() {
  // Collects only visible top-level windows of type T. A window that is closed but not yet deleted
  // is not counted.
  QList<T *> found;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<T *>(top); window && window->isVisible())
      found << window;
  return found;
}

class StockWindows : public LoggedInWindowTest {
protected:
  StockWindows() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // A PrintLeiXing of 0 is set before every test, so the tests below run with that print type.
    ChangeSettings([&](ShopSettings &s) { s.PrintLeiXing = 0; });
    // Labels go to this recorder instead of a printer, and returning true reports each print as
    // done. Each printed copy arrives as one LabelRow.
    SetLabelOutput([this](const LabelTemplate &, const QList<LabelRow> &labels) {
      printed << labels;
      return true;
    });
    // The scarf's ID is kept. RecordsWindow takes scarf + 1 as the gloves' ID, which relies on the
    // two inserts getting consecutive IDs.
    scarf = addGoods("TSY001", QStringLiteral("红色围巾"), "A01", 19.9, 10);
    addGoods("TSY002", QStringLiteral("蓝色手套"), "A01", 8.5, 5);
    addGoods("TSY003", QStringLiteral("红色帽子"), "B02", 12, 0);
  }

  void TearDown() override {
    // Visible windows marked WA_DeleteOnClose are deleted before the label output is reset, so no
    // window outlives the fixture that it prints through.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->testAttribute(Qt::WA_DeleteOnClose))
        delete top;
    SetLabelOutput(nullptr);
    LoggedInWindowTest::TearDown();
  }

  // Goods of 张晓梅 (ID 3), whose stock movements the records tests write.
  qint64 addGoods(const QString &num, const QString &name, const QString &geZi, double price, double stock) {
    return TestShop(db()).addGoods({.num = num,
                                    .name = name,
                                    .owner = {3, QStringLiteral("张晓梅"), QStringLiteral("K3")},
                                    .danJia = price,
                                    .stock = stock,
                                    .geZi = geZi,
                                    .chengBenJia = 6});
  }

  qint64 count(const QString &sql) {
    Query q(db(), sql);
    // A query that returns no row gives -1, which no count of rows can be.
    return q.next() ? q.value(0).toLongLong() : -1;
  }

  static void typeInto(QLineEdit *field, const QString &text) {
    // Selecting everything and pressing Backspace clears the field through key events. The text is
    // then typed key by key, so the field's validation runs as it does for an operator.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }

  static void click(QWidget *window, const char *button) {
    auto *b = window->findChild<QPushButton *>(QString::fromLatin1(button));
    // A missing button fails with its name instead of crashing on a null pointer.
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }

  QList<LabelRow> printed;
  qint64 scarf = 0;
};

// ------------------------------------------------------------ label list

TEST_F(StockWindows, TheLabelWindowIsFoundByItsCaptionAndOpenedOnce) {
  TForm_DaYinTiaoMa *labels = OpenDaYinTiaoMa();
  ASSERT_NE(labels, nullptr);
  // The label window is found by its caption kLabelCaption.
  EXPECT_EQ(FindWindowByCaption(kLabelCaption), labels);
  // A second call returns null and leaves the open window as it is.
  EXPECT_EQ(OpenDaYinTiaoMa(), nullptr) << "an open label window is left as it is";
  EXPECT_EQ(openWindows<TForm_DaYinTiaoMa>().size(), 1);

  ShowDaYinTiaoMaWith(scarf, "TSY001");
  QCoreApplication::sendPostedEvents();
  // The request is handled through posted events, so sendPostedEvents must run before the fields
  // can be checked.
  EXPECT_EQ(openWindows<TForm_DaYinTiaoMa>().size(), 1) << "the open one gets the goods";
  EXPECT_EQ(labels->LabeledEdit_Name->text(), "红色围巾");
  EXPECT_EQ(labels->LabeledEdit_ShuLiang->text(), "10");
  EXPECT_EQ(labels->LabeledEdit_DanJia->text(), "19.9");

  // An ID and number that match no goods only bring the window up. No prompt appears and the
  // previous goods stay loaded.
  ShowDaYinTiaoMaWith(999, "GONE");
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(prompts.shown().isEmpty()) << "a goods item that is gone only brings the window up";
  EXPECT_EQ(labels->LabeledEdit_Name->text(), "红色围巾");

  labels->close();
  // The closed window must be deleted before FindWindowByCaption can report that it is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FindWindowByCaption(kLabelCaption), nullptr);
  ShowDaYinTiaoMaWith(scarf, "TSY002");
  QCoreApplication::sendPostedEvents();
  const auto opened = openWindows<TForm_DaYinTiaoMa>();
  // With no label window open, a new one opens and loads the goods by number, TSY002, even though
  // scarf's ID was passed.
  ASSERT_EQ(opened.size(), 1) << "without one a new window opens with the number";
  EXPECT_EQ(opened[0]->LabeledEdit_Name->text(), "蓝色手套");
}

TEST_F(StockWindows, TwoAndThreeCopiesShowAsOneRowOfFiveAndSaveReplacesThem) {
  TForm_DaYinTiaoMa *labels = OpenDaYinTiaoMa();
  QApplication::setActiveWindow(labels);
  typeInto(labels->LabeledEdit_BianHao, "tsy001");
  // The number is typed in lower case and still loads TSY001 with its cubby A01.
  QTest::keyClick(labels->LabeledEdit_BianHao, Qt::Key_Return);
  EXPECT_EQ(labels->LabeledEdit_GeZi->text(), "A01");
  for (const char *copies : {"2", "3"}) {
    typeInto(labels->LabeledEdit_ShuLiang, copies);
    click(labels, "BitBtn_TianJia");
  }
  DataGrid *grid = labels->DBGridEh_TiaoMa;
  ASSERT_EQ(grid->rowCount(), 1);
  // Adding 2 copies and then 3 copies of the same goods merges them into one row of 2 + 3 = 5.
  EXPECT_EQ(grid->currentValue("ShuLiang").toInt(), 5);
  EXPECT_EQ(grid->footerText(grid->columnOfField("ShuLiang")), "5张");
  EXPECT_EQ(grid->footerText(grid->columnOfField("BTop")), "累计:1笔");

  // Clicking a row copies its number of copies back into the quantity field.
  labels->DBGridEh_TiaoMaCellClick();
  EXPECT_EQ(labels->LabeledEdit_ShuLiang->text(), "5") << "a row shows its copies";
  typeInto(labels->LabeledEdit_ShuLiang, "1");
  click(labels, "BitBtn_Save");
  // Saving 1 copy leaves one row in TiaoMaTab. The queue holds one row per copy, as the three rows
  // after adding 3 below show.
  EXPECT_EQ(count("Select count(*) from TiaoMaTab"), 1);

  QTest::keyClicks(labels->LabeledEdit_ShuLiang, "x");
  EXPECT_TRUE(prompts.sawText(QStringLiteral("请输入数字")));
  // A letter is refused as it is typed, and the field keeps 1.
  EXPECT_EQ(labels->LabeledEdit_ShuLiang->text(), "1");
}

TEST_F(StockWindows, ACountNoLabelRollHoldsQueuesNoLabel) {
  TForm_DaYinTiaoMa *labels = OpenDaYinTiaoMa();
  QApplication::setActiveWindow(labels);
  typeInto(labels->LabeledEdit_BianHao, "TSY001");
  QTest::keyClick(labels->LabeledEdit_BianHao, Qt::Key_Return);
  // A run of digits once queued two thousand million labels.
  typeInto(labels->LabeledEdit_ShuLiang, "99999999999999999999");
  // Twenty digits are refused with a prompt, and the focus returns to the quantity field.
  click(labels, "BitBtn_TianJia");
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字"));
  EXPECT_EQ(QApplication::focusWidget(), labels->LabeledEdit_ShuLiang);
  for (const char *copies : {"65536", "1e300", "abc"}) {
    // setText bypasses the typing path, so only the check on adding can refuse these values.
    labels->LabeledEdit_ShuLiang->setText(QString::fromLatin1(copies));
    click(labels, "BitBtn_TianJia");
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字")) << copies;
  }
  // None of the refused amounts left a row in the queue.
  EXPECT_EQ(count("Select count(*) from TiaoMaTab"), 0);
  typeInto(labels->LabeledEdit_ShuLiang, "3");
  click(labels, "BitBtn_TianJia");
  EXPECT_EQ(count("Select count(*) from TiaoMaTab"), 3);
}

TEST_F(StockWindows, PrintingAsksWhetherToEmptyTheList) {
  TForm_DaYinTiaoMa *labels = OpenDaYinTiaoMa();
  labels->LoadWuPinByNum("TSY001");
  labels->LabeledEdit_ShuLiang->setText("2");
  // Two copies are queued without going through key events.
  labels->BitBtn_TianJiaClick();

  prompts.answer(TiShi_No);
  click(labels, "BitBtn_DaYin");
  // Each print sends both copies to the recorder. Answering No keeps the row, so the second print
  // sends two more, 4 in total.
  EXPECT_EQ(printed.size(), 2);
  EXPECT_EQ(labels->DBGridEh_TiaoMa->rowCount(), 1) << "No keeps the list";
  prompts.answer(TiShi_Yes);
  click(labels, "BitBtn_DaYin");
  EXPECT_EQ(printed.size(), 4);
  EXPECT_EQ(labels->DBGridEh_TiaoMa->rowCount(), 0) << "Yes empties it";
  // Every prompt that came up was one the test had scripted an answer for.
  EXPECT_EQ(prompts.unexpected(), 0);

  // An unknown number prompts and clears the name field.
  labels->LoadWuPinByNum("NOPE");
  EXPECT_TRUE(prompts.sawText(QStringLiteral("没有找到该编号的物品！")));
  EXPECT_TRUE(labels->LabeledEdit_Name->text().isEmpty());
}

// ------------------------------------------------------------ movement records

class RecordsWindow : public StockWindows {
protected:
  void SetUp() override {
    StockWindows::SetUp();
    // Ten movements of 张晓梅 fall on 10 to 19 May. The first three (10 to 12 May) withdraw 1 glove
    // each and the other seven put in 2 scarves each. The list runs newest first, so rows 0 to 6
    // are stock-ins and rows 7 to 9 withdrawals.
    for (int i = 0; i < 10; ++i)
      Query(db(),
            "Insert Into ShangHuoCheHuo (KeHu, KeHuID, WuPin, WuPinNum, WuPinID, ShuLiang, GeZi, Operate, "
            "UID, OperateDt, DanJia) Values ('张晓梅', 3, :WuPin, :Num, :ID, :ShuLiang, 'A01', :Operate, "
            "'管理员', :Dt, 19.9)")
          .bind(":WuPin", i < 3 ? QStringLiteral("蓝色手套") : QStringLiteral("红色围巾"))
          .bind(":Num", i < 3 ? QStringLiteral("TSY002") : QStringLiteral("TSY001"))
          .bind(":ID", i < 3 ? scarf + 1 : scarf)
          .bind(":ShuLiang", i < 3 ? -1 : 2)
          .bind(":Operate", i < 3 ? QStringLiteral("撤货") : QStringLiteral("上货"))
          .bind(":Dt", QStringLiteral("2024-05-%1 09:00:00").arg(10 + i))
          .exec();
    area.resize(1200, 700);
    area.show();
  }
  void TearDown() override {
    area.closeAllSubWindows();
    // Closed child windows must be deleted before the base TearDown runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StockWindows::TearDown();
  }

  TForm_ShangHuoCheHuo *open() { return ShowChildForm<TForm_ShangHuoCheHuo>(&area); }

  // Selects the record rows whose values of the field are given.
  void select(TForm_ShangHuoCheHuo *records, const QList<int> &rows) {
    DataGrid *grid = records->DBGridEh_ShangHuoCheHuo;
    // The rows are given by their index, not by value. Earlier selections are cleared first, so
    // only the given rows end up selected.
    grid->clearSelection();
    for (int row : rows)
      grid->view()->selectionModel()->select(grid->model().index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The last given row becomes the current row. rows must not be empty.
    grid->setCurrentRow(rows.last());
  }

  QMdiArea area;
};

TEST_F(RecordsWindow, OpensOnThisMonthOnceAndFiltersByKind) {
  TForm_ShangHuoCheHuo *records = open();
  EXPECT_EQ(open(), records) << "one instance";
  EXPECT_EQ(area.subWindowList().size(), 1);
  DataGrid *list = records->DBGridEh_ShangHuoCheHuo;
  ASSERT_EQ(list->rowCount(), 10);
  // The current row starts on the newest movement, 19 May.
  EXPECT_EQ(list->currentValue("OperateDt").toString(), "2024-05-19 09:00:00") << "newest first";
  EXPECT_EQ(records->DBGridEh_TongJi->rowCount(), 2);
  // The footer sums the quantities: 7 × 2 − 3 × 1 = 11件.
  EXPECT_EQ(list->footerText(list->columnOfField("ShuLiang")), "11件");

  records->setView(MovementView::CheHuo);
  EXPECT_EQ(list->rowCount(), 3);
  // The period runs from the first of the current month up to today, as set by the fixed clock.
  EXPECT_EQ(records->title(), "2024-5-1 至 2024-5-20 的撤货记录");
  EXPECT_EQ(records->DBGridEh_TongJi->rowCount(), 2) << "the statistics page keeps every kind";
  // A refresh keeps the chosen view.
  records->refreshRecords();
  EXPECT_EQ(list->rowCount(), 3) << "the view stays across a refresh";
  records->setView(MovementView::All);
  EXPECT_EQ(list->rowCount(), 10);

  records->ComboBox_KeHu->setEditText("没这个人");
  records->runPeriodQuery();
  // A name that matches no owner counts as all owners, and a cubby that appears in no row filters
  // nothing, so every one of the 10 rows stays.
  EXPECT_EQ(list->rowCount(), 10) << "a name that is no owner counts as 全部";
  records->ComboBox_GeZi->setEditText("B02");
  records->runPeriodQuery();
  EXPECT_EQ(list->rowCount(), 10) << "B02 is no cubby of the list";
  // A keyword search for 撤货 finds only the three withdrawal rows.
  records->Edit_Key->setText("撤货");
  records->runKeywordQuery();
  EXPECT_EQ(list->rowCount(), 3);
}

TEST_F(RecordsWindow, TheOwnerBoxHasItsAllSelectedWheneverItTakesTheFocusSoATypedNameReplacesIt) {
  // Owner 3 is added to KeHu here, so the combo box can offer him.
  Query(db(), "Insert Into KeHu (ID, Name, Pwd) Values (3, '张晓梅', 'K3')").exec();
  TForm_ShangHuoCheHuo *records = open();
  QApplication::setActiveWindow(&area);
  QComboBox *owners = records->ComboBox_KeHu;
  QLineEdit *edit = owners->lineEdit();
  QCoreApplication::processEvents();
  // The owner box takes the focus as soon as the window is active.
  ASSERT_EQ(QApplication::focusWidget(), owners);
  EXPECT_EQ(edit->selectedText(), "全部");

  // What a window manager's activation does: the focus goes away, which
  // takes the selection, and comes back.
  for (const Qt::FocusReason back : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::TabFocusReason}) {
    records->Edit_Key->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(edit->hasSelectedText());
    // Whatever the reason the focus comes back, the untouched 全部 is selected again, so typing
    // replaces it.
    owners->setFocus(back);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->selectedText(), "全部") << back;
  }
  // Chinese comes from the input method, committed whole.
  QInputMethodEvent typed;
  typed.setCommitString("张晓梅");
  // The name is committed through the input method in one event, as Chinese text arrives.
  QApplication::sendEvent(edit, &typed);
  EXPECT_EQ(owners->currentText(), "张晓梅");
  records->runPeriodQuery();
  EXPECT_EQ(records->DBGridEh_ShangHuoCheHuo->rowCount(), 10);
  // Running the query matched the typed name to the owner's entry at index 1.
  EXPECT_EQ(owners->currentIndex(), 1) << "the typed name found its owner";

  // A name the operator typed is his: coming back leaves it as it is.
  records->Edit_Key->setFocus(Qt::OtherFocusReason);
  owners->setFocus(Qt::ActiveWindowFocusReason);
  QCoreApplication::processEvents();
  // A name typed by the operator is not selected again when the focus returns.
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(RecordsWindow, LabelsComeOnlyForTheSelectedStockIns) {
  TForm_ShangHuoCheHuo *records = open();
  DataGrid *list = records->DBGridEh_ShangHuoCheHuo;
  // Rows 0..6 are stock-ins of 2 (newest first), 7..9 withdrawals.
  select(records, {0, 1, 8});
  records->N_PrintTiaoMaClick();
  // Rows 0 and 1 are stock-ins of 2 pieces each, so 4 labels are printed. The withdrawal in row 8
  // adds none.
  ASSERT_EQ(printed.size(), 4) << "two stock-ins of 2 pieces";
  EXPECT_EQ(printed[0].code, "TSY001");
  // Printing directly leaves nothing behind in the label queue.
  EXPECT_EQ(count("Select count(*) from TiaoMaTab"), 0) << "printed labels leave the queue";

  select(records, {0, 8});
  records->N_AddToTiaoMaListClick();
  QCoreApplication::sendPostedEvents();
  // The stock-in in row 0 queues 2 copies as one grid row in the label window. The withdrawal is
  // skipped.
  EXPECT_EQ(count("Select count(*) from TiaoMaTab"), 2);
  const auto labelWindows = openWindows<TForm_DaYinTiaoMa>();
  ASSERT_EQ(labelWindows.size(), 1);
  // The label window loads the current row's goods. That is row 8, the last row given to select.
  EXPECT_EQ(labelWindows[0]->LabeledEdit_BianHao->text(), list->currentValue("WuPinNum").toString());
  EXPECT_EQ(labelWindows[0]->DBGridEh_TiaoMa->rowCount(), 1);
}

TEST_F(RecordsWindow, PrintAndExportsNeedRowsAndRights) {
  // The HTML export needs the records template copied under home first.
  QDir().mkpath(home.file("Files/baobiao"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TSY_RESOURCES_DIR) + "Files/baobiao/ShangHuoCheHuoChaXun.fr3",
                          home.file("Files/baobiao/ShangHuoCheHuoChaXun.fr3")));
  TForm_ShangHuoCheHuo *records = open();
  prompts.answerFile(home.file("records.htm"));
  records->N_ExportHtmlClick();
  EXPECT_TRUE(prompts.sawText(QStringLiteral("导出完成！")));
  QFile page(home.file("records.htm"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  // The report title repeats the period and is also the file name the export proposes.
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains("2024-5-1 至 2024-5-20 的上货撤货记录"));
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].directory, "2024-5-1 至 2024-5-20 的上货撤货记录.htm");
  OpenedFiles opened;
  prompts.answerFile(home.file("records"));
  records->N_ExportExcel->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, "2024-5-1 至 2024-5-20 的上货撤货记录.xlsx");
  EXPECT_EQ(opened.opened, QStringList{home.file("records.xlsx")});

  records->Edit_Key->setText("没有的词");
  records->runKeywordQuery();
  records->ToolButton_PrintClick();
  // With no rows listed, printing only prompts.
  EXPECT_EQ(prompts.texts().last(), "没有记录需要打印！");
  EXPECT_FALSE(records->ToolButton_Print->isHidden());
  ASSERT_NE(records->PopupMenu_Records, nullptr);

  area.closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The rights are changed between windows, because each window reads them when it opens.
  CurrentSession().quanXian = QStringLiteral("_9_");
  records = open();
  EXPECT_TRUE(records->ToolButton_Print->isHidden());
  EXPECT_EQ(records->PopupMenu_Records, nullptr) << "without the export right the list has no menu";
  area.closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CurrentSession().quanXian = QStringLiteral("_14_");
  records = open();
  ASSERT_NE(records->PopupMenu_Records, nullptr);
  auto *add = records->PopupMenu_Records->findChild<QAction *>("N_AddToTiaoMaList");
  ASSERT_NE(add, nullptr);
  // With these rights the menu exists, but its label-list entry is hidden.
  EXPECT_FALSE(add->isVisible()) << "adding to the label list needs the print right";
}

// ------------------------------------------------------------ batch stock-in and withdrawal

class BatchWindow : public StockWindows {
protected:
  TForm_PiLiangShangHuo *open(const QString &direction) {
    batch = new TForm_PiLiangShangHuo(direction);
    // WA_DeleteOnClose lets reject() destroy the window. The QPointer batch then becomes null
    // instead of dangling.
    batch->setAttribute(Qt::WA_DeleteOnClose);
    batch->show();
    // The window is made active so that the key events and focus checks behave as they do for an
    // operator.
    QApplication::setActiveWindow(batch);
    return batch;
  }
  void scan(const QString &number) {
    typeInto(batch->Edit_TiaoMa, number);
    // Return after the number is what looks the goods up and stages a row.
    QTest::keyClick(batch->Edit_TiaoMa, Qt::Key_Return);
  }
  // Types into a cell of the staged grid as the operator does.
  bool edit(int row, const char *field, const QString &text) {
    EditableDataGrid *grid = batch->DBGridEh_ShangHuoCheHuo;
    const QModelIndex cell = grid->model().index(row, grid->columnOfField(QString::fromLatin1(field)));
    // The edit counts only if the cell takes the text and the row is also posted to the staging
    // table. A refused value fails at either step.
    return grid->model().setData(cell, text, Qt::EditRole) && grid->model().postRow();
  }
  double stock(const QString &num) {
    Query q(db(), "Select ShuLiang from WuPin where WuPinNum = :Num");
    q.bind(":Num", num);
    return q.next() ? q.value(0).toDouble() : -1;
  }

  QPointer<TForm_PiLiangShangHuo> batch;
};

TEST_F(BatchWindow, ScansEditsPrintsAndCommitsAStockIn) {
  // The list printer is a plain file under home, so the printed bytes can be read back. Its path
  // is written to the module's ini under kXiaoPiaoLPTDeviceKey.
  const QString device = home.file("lp0");
  QFile(device).open(QIODevice::WriteOnly);
  module->ini().setValue(kXiaoPiaoLPTDeviceKey, device);
  ChangeSettings([&](ShopSettings &s) {
    s.XiaoPiaoPrinterName = kBingKouXiaoPiaoPrinter;
    s.JinZhi = 0;
  });

  open(QStringLiteral("上货"));
  EXPECT_EQ(batch->windowTitle(), "批量上货");
  EXPECT_EQ(batch->Button_ChongXin->text(), "批量上货");
  EditableDataGrid *grid = batch->DBGridEh_ShangHuoCheHuo;
  EXPECT_EQ(grid->model().columnTitle(grid->columnOfField("ShuLiang")), "本次上货数量");
  for (int i = 0; i < 3; ++i)
    scan("tsy001");
  scan("TSY002");
  ASSERT_EQ(grid->rowCount(), 2);
  // Each new scan goes on top: TSY002 is row 0, and the three scans of TSY001 merged into row 1
  // with 3 pieces.
  EXPECT_EQ(grid->model().value(1, "ShuLiang").toDouble(), 3);
  EXPECT_EQ(batch->lastScanned(), "TSY002");
  EXPECT_EQ(grid->model().data(grid->model().index(0, 0), Qt::BackgroundRole).value<QColor>(),
            MoneyGreenColor())
      << "the row just scanned";
  scan("NOPE");
  EXPECT_TRUE(prompts.sawText(QStringLiteral("没有该编号的物品！")));

  // Letters in the quantity cell are refused with a prompt. cancelRow then drops the unposted edit
  // so the next edit starts clean.
  EXPECT_FALSE(edit(0, "ShuLiang", "abc"));
  EXPECT_EQ(prompts.texts().last(), "请输入数字！");
  grid->model().cancelRow();
  ASSERT_TRUE(edit(0, "ShuLiang", "4"));
  ASSERT_TRUE(edit(0, "DanJia", "9"));
  // 4 from the edited row plus 3 from TSY001 gives 7件.
  EXPECT_EQ(grid->footerText(grid->columnOfField("ShuLiang")), "7件");

  batch->PrintBatchList();
  QFile printed(device);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  // The list goes to the device in GBK, so the expected text is encoded the same way before
  // searching.
  EXPECT_TRUE(printed.readAll().contains(ToGbk(QStringLiteral("本次累计上货数量：7"))));
  EXPECT_TRUE(batch->listPrinted());

  // Two answers are queued because the list was already printed: one confirms the commit and one
  // declines labels.
  prompts.answer(TiShi_Yes).answer(TiShi_No); // commit; no labels
  batch->Button_TiJiaoClick();
  // TSY001 goes from 10 to 13 and TSY002 from 5 to 9. The edited price of 9 is kept on the
  // committed movement.
  EXPECT_EQ(stock("TSY001"), 13);
  EXPECT_EQ(stock("TSY002"), 9);
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuo where DanJia = 9 and ShuLiang = 4"), 1);
  EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(" | ").toStdString();
}

TEST_F(BatchWindow, AQuantityBeyondAnyStockIsCalledAWrongNumberAndChangesNothing) {
  open(QStringLiteral("上货"));
  scan("TSY001");
  EditableDataGrid *grid = batch->DBGridEh_ShangHuoCheHuo;
  QTableView *view = grid->view();
  const QModelIndex quantity = grid->model().index(0, grid->columnOfField("ShuLiang"));
  // Typed into the cell's own editor, as the shop did.
  auto typeQuantity = [&](const char *text) {
    // The cell's own spin-box editor is opened, so the range check runs as it does for an
    // operator.
    view->edit(quantity);
    auto *editor = qobject_cast<QAbstractSpinBox *>(view->indexWidget(quantity));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits once the key is handled
  };
  // Both amounts are refused. The quantity stays 1, the cell stays current, and the staged row
  // still holds 1.
  for (const char *text : {"600000", "65536"}) {
    typeQuantity(text);
    ASSERT_FALSE(prompts.texts().isEmpty()) << text;
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入正确的数值！")) << text;
    EXPECT_EQ(grid->model().value(0, "ShuLiang").toDouble(), 1) << text;
    EXPECT_EQ(view->currentIndex(), quantity) << text;
    EXPECT_EQ(count("Select ShuLiang from ShangHuoCheHuoTemp"), 1) << text;
  }
  // Nothing reached the stock or the movement table.
  EXPECT_EQ(stock("TSY001"), 10);
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuo"), 0);

  // 65535 is accepted and posted to the staging table.
  typeQuantity("65535");
  ASSERT_TRUE(grid->model().postRow());
  EXPECT_EQ(count("Select ShuLiang from ShangHuoCheHuoTemp"), 65535);
}

TEST_F(BatchWindow, ACommitTheDatabaseRefusesIsShownAndKeepsTheStagedRows) {
  open(QStringLiteral("上货"));
  scan("TSY001");
  // The trigger aborts every insert into ShangHuoCheHuo, so the commit fails inside the database.
  Query(db(), "CREATE TRIGGER refuse_stock_in BEFORE INSERT ON ShangHuoCheHuo BEGIN SELECT RAISE(ABORT, "
              "'locked'); END")
      .exec();
  // Three answers are queued this time: the commit, declining the list print that was never done,
  // and declining labels.
  prompts.answer(TiShi_Yes).answer(TiShi_No).answer(TiShi_No); // commit; no list; no labels
  batch->Button_TiJiaoClick();
  EXPECT_TRUE(prompts.sawText(QStringLiteral("上货撤货失败，请重新提交！")));
  EXPECT_EQ(stock("TSY001"), 10);
  // After the failure the staged row stays, and the stock of 10 is unchanged.
  EXPECT_EQ(batch->DBGridEh_ShangHuoCheHuo->rowCount(), 1);
  EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(" | ").toStdString();
}

TEST_F(BatchWindow, AWithdrawalAboveTheStockIsRefusedInTheGridAndLeavingAsksFirst) {
  open(QStringLiteral("撤货"));
  scan("TSY002");
  // TSY002 has only 5 in stock, so a withdrawal of 6 is refused in the cell.
  EXPECT_FALSE(edit(0, "ShuLiang", "6"));
  EXPECT_EQ(prompts.texts().last(), "没有这么多库存，请输入正确的数量！");
  batch->DBGridEh_ShangHuoCheHuo->model().cancelRow();

  prompts.answer(TiShi_No);
  // Leaving asks first. No keeps the window open and its staged row in place.
  batch->reject();
  EXPECT_TRUE(batch->isVisible()) << "No keeps the window with its staging";
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuoTemp"), 1);
  prompts.answer(TiShi_Yes);
  batch->reject();
  // Yes closes the window and empties the staging table, and the stock of 5 is untouched.
  EXPECT_EQ(count("Select count(*) from ShangHuoCheHuoTemp"), 0) << "leaving empties the staging";
  EXPECT_EQ(stock("TSY002"), 5);
}

} // namespace
