// Goods windows that end at the till: the till's goods picker, and a new
// owner's first good entered, stocked in, labelled and sold. Driven by keys
// and clicks on a real database with scripted answers.
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/XiaoPiaoSetup.h"
#include "goods/GoodsEdit.h"
#include "goods/GoodsNumbering.h"
#include "reports/LabelPrinter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_SelectShangPin.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/till/Form_JieZhang.h"
#include "ui/till/Form_Pos.h"
#include "ui/till/PosSellGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Lists only visible top-level windows of type T, so a window that is hidden or already deleted is
// not counted.
template <class T> QList<T *> openWindows() {
  QList<T *> found;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<T *>(top); window && window->isVisible())
      found << window;
  return found;
}

// Accepts the checkout dialog's proposed cash payment once it is open.
void payInCashWhenAsked(int turnsLeft = 200) {
  // Posts a zero-delay timer that presses Return in the checkout's paid field, which accepts the
  // cash amount it proposes. If the checkout is not the active modal window yet, it reposts
  // itself, up to 200 more times, and then stops without failing. It must be armed before the key
  // press that opens the modal checkout, because the timer only fires inside that dialog's own
  // event loop.
  QTimer::singleShot(0, qApp, [turnsLeft] {
    if (auto *checkout = qobject_cast<TForm_JieZhang *>(QApplication::activeModalWidget()))
      QTest::keyClick(checkout->paidEdit(), Qt::Key_Return);
    else if (turnsLeft > 0)
      payInCashWhenAsked(turnsLeft - 1);
  });
}

// The constructor fixes the test clock `now` at 2024-05-20 10:30, so the clock is set before the
// base SetUp runs.
class GoodsAtTheTill : public LoggedInWindowTest {
protected:
  GoodsAtTheTill() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); }

  // Shop-wide numbering makes the editor propose 000001 as the first goods number. The two
  // categories are inserted in this order, and the editor test later picks combo index 1.
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    AppPath = home.path();
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = kBianMaShopWide; });
    Query(db(), "Insert Into LeiBie (Text) Values ('服饰')").exec();
    Query(db(), "Insert Into LeiBie (Text) Values ('饰品')").exec();
  }

  // The till is deleted first because the picker goes with it. Other visible windows that delete
  // themselves on close are deleted next, and posted deferred deletes are flushed, so no window
  // outlives the test. The settings this fixture changed are restored before the base teardown
  // runs.
  void TearDown() override {
    delete till.data();
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->testAttribute(Qt::WA_DeleteOnClose))
        delete top;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetLabelOutput(nullptr);
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 0; });
    AppPath.clear();
    LoggedInWindowTest::TearDown();
  }

  // Returns the first column of the first row. With no rows it returns an invalid QVariant, whose
  // toLongLong() is 0, which is what the ASSERT_GT on the new id catches.
  QVariant one(const QString &sql) {
    Query q(db(), sql);
    return q.next() ? q.value(0) : QVariant();
  }

  // Goods of 张晓梅 (ID 3).
  qint64 addGoods(const QString &num, const QString &name, const QString &geZi, double price, double stock) {
    // Every good gets the cost price 6 and cubby owner ID 3, and its ID is returned.
    return TestShop(db()).addGoods({.num = num,
                                    .name = name,
                                    .owner = {3, QStringLiteral("张晓梅"), QStringLiteral("K3")},
                                    .danJia = price,
                                    .stock = stock,
                                    .geZi = geZi,
                                    .chengBenJia = 6});
  }

  // What the till needs to sell: an open shift and its settings.
  void openShift() {
    // Turning off printing on sale keeps the checkout from reaching the receipt printer; the shift
    // opened next is what lets the till sell.
    ChangeSettings([&](ShopSettings &s) {
      s.MoRenDaoGou = QStringLiteral("无人导购");
      s.XiaoPiaoPrinterName = kBingKouXiaoPiaoPrinter;
      s.PrintOnSell = false;
      s.JiFenRate = 1;
    });
    TestShop(db()).openShift();
  }

  // QPointer becomes null once the till is deleted, so TearDown's delete is harmless after a test
  // has already deleted it.
  QPointer<TForm_Pos> till;
};

// ------------------------------------------------------------ goods picker

class GoodsPickerWindow : public GoodsAtTheTill {
protected:
  // Two goods sit in cubby A01 (State 1) and one with no stock in B02 (State 0), both on one
  // shelf. The picker lists only A01 under the shelf, as the first test checks.
  void SetUp() override {
    GoodsAtTheTill::SetUp();
    addGoods("TSY001", QStringLiteral("红色围巾"), "A01", 19.9, 10);
    addGoods("TSY002", QStringLiteral("蓝色手套"), "A01", 8.5, 5);
    addGoods("TSY003", QStringLiteral("红色帽子"), "B02", 12, 0);
    Query(db(), "Insert Into HuoJia (Text) Values ('东墙')").exec();
    Query(db(), "Insert Into GeZi (Num, HuoJiaID, State) Values ('A01', 1, 1), ('B02', 1, 0)").exec();
  }
  // Returns null when the search button created no picker under the till, so callers assert on the
  // result.
  TForm_SelectShangPin *openPicker() {
    till = TForm_Pos::Open();
    till->button("BitBtn_ChaZhao")->click();
    return till->findChild<TForm_SelectShangPin *>();
  }
  // Index -1 stops the walk early. For example, node(p, -1) is the root, node(p, 0) is the first
  // shelf and node(p, 0, 0) is that shelf's first cubby.
  QTreeWidgetItem *node(TForm_SelectShangPin *picker, int shelf, int cubby = -1) {
    QTreeWidgetItem *item = picker->TreeView_GeZi->topLevelItem(0);
    if (shelf >= 0)
      item = item->child(shelf);
    return cubby >= 0 ? item->child(cubby) : item;
  }
};

TEST_F(GoodsPickerWindow, AChoiceSentThreeTimesIsOneTillLineOfThree) {
  TForm_SelectShangPin *picker = openPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->windowTitle(), "选择商品");
  ASSERT_EQ(node(picker, 0)->childCount(), 1) << "rented cubbies only";
  picker->TreeView_GeZi->setCurrentItem(node(picker, 0, 0));
  DataGrid *grid = picker->DBGridEh_WuPin;
  ASSERT_EQ(grid->rowCount(), 2);

  grid->setCurrentRow(0);
  // Key clicks only reach the grid when the picker is the active window.
  QApplication::setActiveWindow(picker);
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(grid->view(), Qt::Key_Return);
  // Three Returns on the same row give one SellTemp line of quantity 3 for the operator with UID
  // 1, not three lines.
  Query lines(db(), "Select WuPinNum, ShuLiang from SellTemp where UID = 1");
  ASSERT_TRUE(lines.next());
  EXPECT_EQ(lines.value(0).toString(), "TSY001");
  EXPECT_EQ(lines.value(1).toDouble(), 3);
  EXPECT_FALSE(lines.next()) << "one line";
  EXPECT_EQ(till->sellGrid()->rowCount(), 1) << "the till shows it at once";

  picker->TreeView_GeZi->setCurrentItem(node(picker, 0));
  EXPECT_EQ(grid->rowCount(), 2) << "a shelf leaves the list as it was";
  // The root lists all three goods, including TSY003 with no stock.
  picker->TreeView_GeZi->setCurrentItem(node(picker, -1));
  EXPECT_EQ(grid->rowCount(), 3) << "the root lists the goods of every cubby";
  picker->Edit_Key->setText("帽子");
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->currentValue("WuPinNum").toString(), "TSY003");
  // The single letter leaves the 帽子 result unchanged instead of searching again.
  picker->Edit_Key->setText("T");
  EXPECT_EQ(grid->rowCount(), 1) << "one letter matches most goods and searches nothing";

  // Flushing deferred deletes lets the picker, deleted along with its till, actually disappear
  // before the check.
  delete till.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(openWindows<TForm_SelectShangPin>().isEmpty()) << "the picker goes with its till";
}

TEST_F(GoodsPickerWindow, CostColumnsStayHiddenWithoutTheRight) {
  // Gives the operator a rights string that, as this test expects, lacks the right to see costs.
  CurrentSession().quanXian = QStringLiteral("_13_");
  TForm_SelectShangPin *picker = openPicker();
  DataGrid *grid = picker->DBGridEh_WuPin;
  const int cost = grid->columnOfField("ChengBenJia");
  const int stockCost = grid->columnOfField("KuCunChengBen");
  EXPECT_FALSE(grid->isColumnVisible(cost));
  EXPECT_FALSE(grid->isColumnVisible(stockCost));
  // The chooser callback ticks every field and accepts. The cost columns must still stay hidden
  // while the retail price shows.
  picker->configColumns([](TForm_GridConfig &chooser) {
    for (int i = 0; i < chooser.CheckListBox_Field->count(); ++i)
      chooser.CheckListBox_Field->item(i)->setCheckState(Qt::Checked);
    return int(QDialog::Accepted);
  });
  EXPECT_FALSE(grid->isColumnVisible(cost));
  EXPECT_FALSE(grid->isColumnVisible(stockCost));
  EXPECT_TRUE(grid->isColumnVisible(grid->columnOfField("DanJia")));
}

// ------------------------------------------------------------ a new shop's first good

// Entered through the goods editor for a new owner's cubby, stocked in, its
// labels printed to a file printer, and sold at the till.
TEST_F(GoodsAtTheTill, ANewOwnersGoodIsEnteredStockedLabelledAndSold) {
  // A new owner rents cubby A05.
  openShift();
  Query(db(), "Insert Into KeHu (Name, Pwd) Values ('欧阳明月', 'C0FFEE01')").exec();
  WuPinOwner owner{QStringLiteral("欧阳明月"), QStringLiteral("C0FFEE01"), db().lastInsertId()};
  Query(db(), "Insert Into ZuLin (GeZi, KeHu, KeHuID, Pwd, State, EndDt) "
              "Values ('A05', '欧阳明月', :ID, 'C0FFEE01', 0, '2024-08-01 00:00:00')")
      .bind(":ID", owner.id)
      .exec();

  // The goods editor.
  {
    TForm_WuPinEdit editor;
    editor.setOwner(owner);
    editor.setGeZi("A05");
    editor.show();
    // With no goods yet and shop-wide numbering, the first proposed number is 000001.
    EXPECT_EQ(Child(&editor, "LabeledEdit_BianHao")->text(), "000001");
    TypeOver(Child(&editor, "LabeledEdit_Name"), QStringLiteral("银耳环"));
    Child<QComboBox>(&editor, "ComboBox_LeiBie")->setCurrentIndex(1);
    TypeOver(Child(&editor, "LabeledEdit_LingShouJia"), "58");
    TypeOver(Child(&editor, "LabeledEdit_ChengBenJia"), "30");
    TypeOver(Child(&editor, "LabeledEdit_ShuLiang"), "1");
    QTest::mouseClick(Child<QPushButton>(&editor, "BitBtn_OK"), Qt::LeftButton);
    EXPECT_EQ(prompts.shown().last().text, kWuPinAdded);
    QTest::mouseClick(Child<QPushButton>(&editor, "BitBtn_Close"), Qt::LeftButton);
  }
  const qint64 id = one("Select ID From WuPin Where WuPinNum = '000001'").toLongLong();
  ASSERT_GT(id, 0);

  // Stocked in, and its labels printed.
  TForm_EditWuPinCount::OpenFor(StockDirection::ShangHuo, id, "000001", nullptr);
  // The stock-in window is found by its caption, because OpenFor has no parent to search under.
  auto *stock = qobject_cast<TForm_EditWuPinCount *>(FindWindowByCaption(QStringLiteral("上货")));
  ASSERT_NE(stock, nullptr);
  TypeOver(Child(stock, "LabeledEdit_WuPinCount"), "4");
  TypeOver(Child(stock, "LabeledEdit_NewChengBenJia"), "35");
  QTest::mouseClick(Child<QPushButton>(stock, "BitBtn_OK"), Qt::LeftButton);
  // One piece at cost 30 plus four at 35 gives 5 pieces at (30 + 140) / 5 = 34.
  EXPECT_EQ(one("Select ShuLiang || '/' || ChengBenJia From WuPin").toString(), "5.0/34.0");

  const QString pdf = home.file("labels.pdf");
  int printed = 0;
  // Sends the label output to a PDF file printer and records how many labels arrived.
  SetLabelOutput([&](const LabelTemplate &labelTemplate, const QList<LabelRow> &labels) {
    printed = labels.size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SetLabelPage(printer, labelTemplate);
    return PrintLabels(printer, labelTemplate, labels);
  });
  Child<QAction>(stock, "N_PrintTiaoMa")->trigger();
  // Four labels, the quantity of this stock-in.
  EXPECT_EQ(printed, 4);
  // More than 1000 bytes shows that pages were actually drawn, not just an empty file.
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  EXPECT_EQ(one("Select count(*) From TiaoMaTab").toInt(), 0) << "printed labels leave the queue";
  stock->close();

  // Sold at the till.
  till = TForm_Pos::Open();
  QApplication::setActiveWindow(till);
  QLineEdit *scan = till->scanBox();
  QTest::keyClicks(scan, "000001");
  QTest::keyClick(scan, Qt::Key_Return);
  // Armed before the second Return, which opens the modal checkout; the timer fires inside it and
  // pays.
  payInCashWhenAsked();
  QTest::keyClick(scan, Qt::Key_Return);
  EXPECT_EQ(one("Select WuPin || '/' || JinE || '/' || GeZi || '/' || KeHu From Sell").toString(),
            QStringLiteral("银耳环/58.0/A05/欧阳明月"));
  // Selling one piece takes the stock from 5 to 4.
  EXPECT_EQ(one("Select ShuLiang From WuPin").toDouble(), 4);
  // The editor's opening quantity and the later stock-in each leave one 上货 row.
  EXPECT_EQ(one("Select count(*) From ShangHuoCheHuo Where Operate = '上货'").toInt(), 2);
}

} // namespace
