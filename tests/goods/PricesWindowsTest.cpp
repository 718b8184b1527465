// The price windows and the owner's goods window driven as an operator
// drives them, on a real database with scripted answers and labels printed
// to a recording output: the member price levels, the cubby discount, the
// retail discount and promotion of chosen goods, deleting goods, labels and
// the stock window.
#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "reports/LabelPrinter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/GridView.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_CuXiaoZheKou.h"
#include "ui/goods/Form_DaZhe.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_GeZhuWuPin.h"
#include "ui/goods/Form_JiaGeManager.h"
#include "ui/goods/Form_PiLiangDaZhe.h"
#include "ui/goods/GoodsListCommands.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

class PriceWindows : public LoggedInWindowTest {
protected:
  // Fixes the time the logged-in fixture treats as now; the promotion dialog's default end,
  // checked below, is 23:59 of the day before it.
  PriceWindows() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // Points the program's path at the test home; TearDown clears it again.
    AppPath = home.path();
    ChangeSettings([&](ShopSettings &s) { s.PrintLeiXing = 0; });
    // Labels never reach a printer: each printed batch is appended to printed, and returning true
    // reports the print as done.
    SetLabelOutput([this](const LabelTemplate &, const QList<LabelRow> &labels) {
      printed << labels;
      return true;
    });
    // The fixture's owner takes this owner's name, key and ID, used both to open the goods window
    // and to file the goods below.
    const ShopOwner zhang = TestShop(db()).addOwner(QStringLiteral("张晓梅"), QStringLiteral("K3"));
    owner = {zhang.name, zhang.pwd, zhang.id};
    // Soap 2.5 pieces at 19.9, cup 1 at 19.9, bowl 0.5 at 8 in cubby B02; the list's footers
    // follow from these: 49.75 + 19.9 + 4 = 73.65 shown as ￥73.7, 4 pieces, and 4 × 6 = 24 of
    // stock cost.
    soap = addGoods("TSY001", QStringLiteral("香皂"), "A01", 19.9, 2.5);
    cup = addGoods("TSY002", QStringLiteral("杯子"), "A01", 19.9, 1);
    bowl = addGoods("TSY003", QStringLiteral("碗"), "B02", 8, 0.5);
    // Same name and key but the next ID; it shares cubby A01 with soap and cup, so the cubby
    // discount counts it while the owner's window leaves it out.
    addGoods("TSY004", QStringLiteral("帽子"), "A01", 30, 4, owner.id + 1);
  }

  void TearDown() override {
    // A window may own another top-level one (the stock window its list
    // opened), which goes with it.
    QList<QPointer<QWidget>> windows;
    // Pointers are gathered first: deleting one window may delete another on the list, whose
    // QPointer then turns null so its later delete does nothing.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->testAttribute(Qt::WA_DeleteOnClose))
        windows << top;
    for (const QPointer<QWidget> &window : windows)
      delete window.data();
    // Undoes SetUp's recorder and path before the base fixture tears down.
    SetLabelOutput(nullptr);
    AppPath.clear();
    LoggedInWindowTest::TearDown();
  }

  // The goods of the owner, or under his name and key of another ID.
  qint64 addGoods(const QString &num, const QString &name, const QString &geZi, double price, double stock,
                  qint64 keHuId = 0) {
    // Every item costs 6, so the stock cost footer is 6 times the pieces.
    return TestShop(db()).addGoods({.num = num,
                                    .name = name,
                                    .owner = {keHuId ? keHuId : owner.id, owner.name, owner.pwd},
                                    .danJia = price,
                                    .stock = stock,
                                    .geZi = geZi,
                                    .chengBenJia = 6});
  }

  // Returns the first column of the first row, or an invalid QVariant when no row comes back,
  // which retail then reads as 0.
  QVariant value(const QString &sql, qint64 id) {
    Query q(db(), sql);
    q.bind(":ID", id);
    return q.next() ? q.value(0) : QVariant();
  }
  double retail(qint64 id) { return value("Select DanJia From WuPin Where ID = :ID", id).toDouble(); }
  // True only when exactly one row has the ID.
  bool exists(qint64 id) { return value("Select count(*) From WuPin Where ID = :ID", id).toInt() == 1; }

  TForm_GeZhuWuPin *openOwnersGoods() {
    TForm_GeZhuWuPin *window = TForm_GeZhuWuPin::Open(owner);
    // Made the application's active window before its tools are triggered.
    QApplication::setActiveWindow(window);
    return window;
  }

  // Selects the rows of the goods with these IDs; the current row is the
  // last of them.
  static void choose(DataGrid *grid, const QList<qint64> &ids) {
    // The current row is set at each match, so it ends as the last match in grid order, not in the
    // order of ids.
    grid->clearSelection();
    for (int row = 0; row < grid->rowCount(); ++row)
      if (ids.contains(grid->model().value(row, QStringLiteral("ID")).toLongLong())) {
        grid->view()->selectionModel()->select(grid->model().index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->setCurrentRow(row);
      }
  }

  // The toolbar's action with that object name, found among the toolbar's children.
  static QAction *tool(TForm_GeZhuWuPin *window, const char *name) {
    return Child<QAction>(window->ToolBar, name);
  }

  // Types the discount into the dialog that opens next and presses "确定".
  static void discountWith(const QStringList &typed, bool close = false) {
    // The handler is registered before the action that opens the dialog; each text is typed over
    // the field and confirmed, so a refused text leaves the dialog open for the next one, and
    // close cancels whatever is still open.
    OnModal([typed, close](QDialog &dialog) {
      auto *field = Child(&dialog, "LabeledEdit_ZheKou");
      for (const QString &text : typed) {
        TypeOver(field, text);
        Child<QPushButton>(&dialog, "BitBtn_OK")->click();
      }
      if (close && dialog.isVisible())
        Child<QPushButton>(&dialog, "BitBtn_Cancel")->click();
    });
  }

  QList<LabelRow> printed;
  WuPinOwner owner;
  qint64 soap = 0, cup = 0, bowl = 0;
};

// ------------------------------------------------------------ the owner's goods window

TEST_F(PriceWindows, TheOwnersGoodsShowWithTheirStockValuesAndWarnings) {
  // With the third level unnamed, its column is expected to be hidden below.
  ChangeSettings([&](ShopSettings &s) { s.DanJia3Name.clear(); });
  TForm_GeZhuWuPin *window = openOwnersGoods();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("张晓梅库存信息"));
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  DataGrid *grid = window->DBGridEh_WuPin;
  // Soap, cup and bowl; the hat under the other ID is filtered out.
  ASSERT_EQ(grid->rowCount(), 3) << "another owner's goods are not listed";
  EXPECT_EQ(grid->footerText(grid->columnOfField("WuPin")), QStringLiteral("总计：3笔"));
  EXPECT_EQ(grid->footerText(grid->columnOfField("LingShouJinE")), QStringLiteral("￥73.7"));
  EXPECT_EQ(grid->footerText(grid->columnOfField("ShuLiang")), QStringLiteral("4件"));
  EXPECT_EQ(grid->footerText(grid->columnOfField("KuCunChengBen")), QStringLiteral("￥24"));
  EXPECT_EQ(grid->model().headerData(grid->columnOfField("DanJia2"), Qt::Horizontal).toString(),
            CurrentSettings()->DanJia2Name);
  EXPECT_FALSE(grid->isColumnVisible(grid->columnOfField("DanJia3"))) << "a level without a name";

  // Reads the first column's background on the row that holds the goods item's ID.
  auto background = [grid](qint64 id) {
    for (int row = 0; row < grid->rowCount(); ++row)
      if (grid->model().value(row, "ID").toLongLong() == id)
        return grid->model().data(grid->model().index(row, 0), Qt::BackgroundRole).value<QColor>();
    return QColor();
  };
  // The bowl's 0.5 pieces get the warning colour while the cup's 1 piece does not.
  EXPECT_EQ(background(bowl), WarnColor()) << "0.5 pieces left";
  EXPECT_NE(background(cup), WarnColor()) << "1 piece left";
}

TEST_F(PriceWindows, TheOwnersGoodsWindowOffersWhatTheOperatorsRightsAllow) {
  // A rights string that holds none of the rights these tools and the cost columns need, which
  // leaves only refresh and quit.
  CurrentSession().quanXian = QStringLiteral("_");
  TForm_GeZhuWuPin *window = openOwnersGoods();
  for (const char *name : {"ToolButton_DaYinTiaoMa", "ToolButton_ShanChu", "ToolButton_DaZhe",
                           "ToolButton_ShangHuo", "ToolButton_CheHuo"})
    EXPECT_FALSE(tool(window, name)->isVisible()) << name;
  for (const char *name : {"ToolButton_Refresh", "ToolButton_Quit"})
    EXPECT_TRUE(tool(window, name)->isVisible()) << name;
  EXPECT_FALSE(window->N_ConfigColumns->isVisible());
  DataGrid *grid = window->DBGridEh_WuPin;
  for (const char *cost : {"ChengBenJia", "KuCunChengBen"})
    EXPECT_FALSE(grid->isColumnVisible(grid->columnOfField(cost))) << cost;
  // The chooser shows every column it is told to, and the cost columns stay
  // hidden without their right.
  window->configColumns([](TForm_GridConfig &chooser) {
    for (int i = 0; i < chooser.CheckListBox_Field->count(); ++i)
      chooser.CheckListBox_Field->item(i)->setCheckState(Qt::Checked);
    return int(QDialog::Accepted);
  });
  EXPECT_FALSE(grid->isColumnVisible(grid->columnOfField("KuCunChengBen")));
}

TEST_F(PriceWindows, ARetailDiscountChangesTheChosenGoodsOnlyAndRefusesAPoint) {
  TForm_GeZhuWuPin *window = openOwnersGoods();
  // Bowl is the later match in the grid, so it is the current row read at the end.
  choose(window->DBGridEh_WuPin, {soap, bowl});

  // A lone point is refused and changes nothing; the operator closes.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  discountWith({"."}, true);
  tool(window, "ToolButton_DaZhe")->trigger();
  EXPECT_TRUE(prompts.sawText(QStringLiteral("请确认输入的折扣是否正确！")));
  EXPECT_FALSE(prompts.sawText(QStringLiteral("批量打折成功！")));
  EXPECT_DOUBLE_EQ(retail(soap), 19.9);

  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  // 8.8 means 88 %: 19.9 × 0.88 = 17.512 is stored as 17.5 and 8 × 0.88 = 7.04 as 7, at one
  // decimal.
  discountWith({"8.8"});
  tool(window, "ToolButton_DaZhe")->trigger();
  // The last three prompts, in order, are the two questions and the success message.
  EXPECT_EQ(prompts.texts().mid(prompts.texts().size() - 3),
            (QStringList{QStringLiteral("确定要为选中的物品打折？"),
                         QStringLiteral("再次确定要为选中的物品打折？"), QStringLiteral("批量打折成功！")}));
  EXPECT_DOUBLE_EQ(retail(soap), 17.5);
  EXPECT_DOUBLE_EQ(retail(bowl), 7) << "8 × 0.88 = 7.04";
  EXPECT_DOUBLE_EQ(retail(cup), 19.9);
  EXPECT_EQ(window->DBGridEh_WuPin->currentValue("DanJia").toDouble(), 7) << "the list shows the new prices";

  // No to the second question: no dialog, nothing changed.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  tool(window, "ToolButton_DaZhe")->trigger();
  EXPECT_DOUBLE_EQ(retail(soap), 17.5);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(PriceWindows, TheDiscountFieldTakesOnlyTheCharactersOfANumber) {
  // The dialog on its own, with keys typed as an operator would type them.
  TForm_PiLiangDaZhe dialog;
  dialog.show();
  // The letter is dropped by the key filter and answered with a message that has no icon; the
  // digits and the point pass.
  QTest::keyClicks(dialog.LabeledEdit_ZheKou, "8a.5");
  EXPECT_EQ(dialog.LabeledEdit_ZheKou->text(), "8.5");
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请输入数字!")});
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconNone);
}

TEST_F(PriceWindows, DeletingTheChosenGoodsWithdrawsTheirStockAndAsksTwice) {
  TForm_GeZhuWuPin *window = openOwnersGoods();
  DataGrid *grid = window->DBGridEh_WuPin;
  choose(grid, {soap});
  // First answer Yes, second No: the goods stay.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  tool(window, "ToolButton_ShanChu")->trigger();
  EXPECT_TRUE(exists(soap));

  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  tool(window, "ToolButton_ShanChu")->trigger();
  EXPECT_FALSE(exists(soap));
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("删除成功！"));
  EXPECT_EQ(grid->rowCount(), 2);
  // The deletion leaves a withdrawal movement filed under the soap's ID and a log line naming the
  // goods and the operator.
  EXPECT_EQ(value("Select ShuLiang From ShangHuoCheHuo Where WuPinID = :ID", soap).toDouble(), -2);
  EXPECT_EQ(value("Select MiaoShu From RiZhi Where ID = :ID", 1).toString(),
            QStringLiteral("删除物品，物品名称：香皂 物品数量:2 操作人：管理员"));

  // With no row selected, the current one is the one chosen.
  grid->clearSelection();
  const qint64 current = grid->currentValue("ID").toLongLong();
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  tool(window, "ToolButton_ShanChu")->trigger();
  EXPECT_FALSE(exists(current));
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("删除成功！"));
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(PriceWindows, AnEmptyListSaysSoInsteadOfActing) {
  // Removes every goods row, the other owner's too, so the list opens empty.
  Query(db(), "Delete From WuPin").exec();
  TForm_GeZhuWuPin *window = openOwnersGoods();
  tool(window, "ToolButton_ShanChu")->trigger();
  tool(window, "ToolButton_ShangHuo")->trigger();
  tool(window, "ToolButton_DaZhe")->trigger();
  // Delete and stock-in each say the list is empty; the discount tool adds no message of its own,
  // and no stock window opens.
  EXPECT_EQ(prompts.texts(),
            (QStringList{QStringLiteral("没有要删除的物品！"), QStringLiteral("没有物品，请先添加物品！")}));
  EXPECT_EQ(FindWindowByCaption(QStringLiteral("上货")), nullptr);
}

TEST_F(PriceWindows, LabelsOfTheChosenGoodsArePrintedAndLeaveTheQueue) {
  TForm_GeZhuWuPin *window = openOwnersGoods();
  choose(window->DBGridEh_WuPin, {soap, cup});
  // Soap's 2.5 pieces are rounded up to 3 labels and the cup's 1 gives 1, printed in row order, so
  // the fourth label is the cup's.
  tool(window, "ToolButton_DaYinTiaoMa")->trigger();
  ASSERT_EQ(printed.size(), 4) << "2.5 pieces give 3 labels, 1 piece one";
  EXPECT_EQ(printed[0].code, "TSY001");
  EXPECT_EQ(printed[3].code, "TSY002");
  // The label queue table is left empty after printing.
  EXPECT_EQ(value("Select count(*) From TiaoMaTab Where ID > :ID", 0).toInt(), 0);
}

TEST_F(PriceWindows, StockGoesThroughTheOpenStockWindowOrANewOne) {
  TForm_GeZhuWuPin *window = openOwnersGoods();
  // A stock-in window is opened first; the stock-in tool then hands the chosen item to it instead
  // of opening another.
  TForm_EditWuPinCount *stockIn = TForm_EditWuPinCount::OpenQuick(StockDirection::ShangHuo);
  choose(window->DBGridEh_WuPin, {cup});
  tool(window, "ToolButton_ShangHuo")->trigger();
  // The item reaches the stock window through a posted event, so the queue is flushed before
  // checking.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(stockIn->wuPinID(), cup) << "the open window loads the goods item";

  choose(window->DBGridEh_WuPin, {bowl});
  // No withdrawal window is open, so the tool opens one with that caption.
  tool(window, "ToolButton_CheHuo")->trigger();
  QCoreApplication::sendPostedEvents();
  auto *withdrawal = qobject_cast<TForm_EditWuPinCount *>(FindWindowByCaption(QStringLiteral("撤货")));
  ASSERT_NE(withdrawal, nullptr);
  EXPECT_EQ(withdrawal->wuPinID(), bowl);

  // A movement made there reloads the list on the same row.
  Query(db(), "Update WuPin Set ShuLiang = 0 Where ID = :ID").bind(":ID", bowl).exec();
  PostWindowMessage(window, WM_DATACHANGED);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window->DBGridEh_WuPin->currentValue("ID").toLongLong(), bowl);
  EXPECT_EQ(window->DBGridEh_WuPin->currentValue("ShuLiang").toDouble(), 0);
}

TEST_F(PriceWindows, APromotionOfTheChosenGoodsEndsAtTheEndOfThePickedDay) {
  TForm_GeZhuWuPin *window = openOwnersGoods();
  // Cup is chosen; one Yes answers the confirmation before the dialog.
  choose(window->DBGridEh_WuPin, {cup});
  prompts.answer(TiShi_Yes);
  OnModal([](QDialog &dialog) {
    auto *picker = Child<QDateTimeEdit>(&dialog, "DateTimePicker_ZheKouEndDt");
    // The end picker starts at 23:59 of the day before the fixed now.
    EXPECT_EQ(picker->dateTime(), QDateTime(QDate(2024, 5, 19), QTime(23, 59)));
    picker->setDate(QDate(2024, 6, 1));
    // 8.55 is stored as 8.6, and the end keeps 23:59 on the newly picked day.
    TypeOver(Child(&dialog, "LabeledEdit_ZheKou"), "8.55");
    Child<QPushButton>(&dialog, "BitBtn_OK")->click();
  });
  // Called directly with the grid and the owner's name; it returns true once the promotion is set.
  EXPECT_TRUE(PromoteChosenGoodsCommand(*window->DBGridEh_WuPin, owner.name, window));
  EXPECT_EQ(value("Select CXZheKou || ' ' || CXEndDt From WuPin Where ID = :ID", cup).toString(),
            "8.6 2024-06-01 23:59:00");
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("促销折扣设置完成！"));
}

// ------------------------------------------------------------ the cubby discount

TEST_F(PriceWindows, TheCubbyDiscountRefusesWhatIsNoDiscountAndTellsTheMainWindow) {
  // A counting window registered as the main window, which counts the messages the dialog posts to
  // it.
  CountingList main;
  SetMessageMainWindow(&main);
  TForm_DaZhe dialog(QStringLiteral("A01"));
  dialog.show();
  // An empty text and a lone point each get their own message, and the dialog stays open with the
  // prices unchanged.
  for (const char *typed : {"", "."}) {
    TypeOver(dialog.LabeledEdit_ZheKou, QString::fromLatin1(typed));
    dialog.BitBtn_OKClick();
  }
  EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("请输入折扣"), QStringLiteral("请正确填写折扣！")}));
  EXPECT_DOUBLE_EQ(retail(soap), 19.9);
  EXPECT_TRUE(dialog.isVisible());

  // 8.8 over cubby A01 changes soap, cup and the other owner's hat, so the count is 3 whatever the
  // owner, while bowl in B02 keeps 8.
  TypeOver(dialog.LabeledEdit_ZheKou, "8.8");
  dialog.BitBtn_OKClick();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("折扣修改成功，受影响的物品数量为：3      "));
  EXPECT_DOUBLE_EQ(retail(soap), 17.5);
  EXPECT_DOUBLE_EQ(retail(bowl), 8) << "another cubby";
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The message to the main window is posted, so it arrives only after the queue is flushed.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(main.received, 1);
  // Unregistered before the local window goes out of scope.
  WithdrawMessageMainWindow(&main);
}

TEST_F(PriceWindows, ADiscountOutsideItsRangeIsRefusedByTheDiscountDialogs) {
  // Both discount dialogs side by side: the one for a cubby and the one for chosen goods.
  TForm_DaZhe cubby(QStringLiteral("A01"));
  cubby.show();
  TForm_PiLiangDaZhe chosen;
  chosen.show();
  // Set as the program sets a text: the key filter lets none of these in.
  for (const char *text : {"abc", "1e300", "inf", "99999999999999999999", "-5", "100.1"}) {
    cubby.LabeledEdit_ZheKou->setText(QString::fromLatin1(text));
    cubby.BitBtn_OKClick();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("请正确填写折扣！")) << text;
    EXPECT_EQ(cubby.focusWidget(), cubby.LabeledEdit_ZheKou) << text;
    EXPECT_TRUE(cubby.isVisible()) << text;
    chosen.LabeledEdit_ZheKou->setText(QString::fromLatin1(text));
    chosen.BitBtn_OKClick();
    // The chosen-goods dialog refuses with its confirmation message and reports no discount.
    EXPECT_EQ(prompts.texts().last(), kZheKouQueRen) << text;
    EXPECT_FALSE(chosen.zheKou().has_value()) << text;
  }
  EXPECT_DOUBLE_EQ(retail(soap), 19.9);

  // 100 is the top of the range and is accepted: 19.9 × 100 / 10 = 199, ten times the price.
  cubby.LabeledEdit_ZheKou->setText("100");
  cubby.BitBtn_OKClick();
  EXPECT_EQ(cubby.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(retail(soap), 199) << "the dearest a discount makes it";
}

// ------------------------------------------------------------ member price levels

TEST_F(PriceWindows, ALevelIsRecomputedAfterItsQuestionsAndAPointIsRefused) {
  // Level 2's discount is stored as 8; level 3 has none stored and shows 10.
  SetConfigStr(db(), "LabeledEdit_DanJia2ZheKou", "8");
  TForm_JiaGeManager levels;
  levels.show();
  // Fields are indexed from 0, so index 1 is level 2, while ZhiXingClick takes the level number
  // itself.
  EXPECT_EQ(levels.nameFields[1]->text(), CurrentSettings()->DanJia2Name);
  EXPECT_EQ(levels.zheKouFields[1]->text(), "8");
  EXPECT_EQ(levels.zheKouFields[2]->text(), "10");

  // A lone point in level 3 is refused before any question is asked.
  TypeOver(levels.zheKouFields[2], ".");
  levels.ZhiXingClick(3);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请确认输入的折扣是否正确！")}) << "asked nothing";

  // 9 for level 2: 19.9 × 0.9 = 17.91 is stored as 17.9, 8 × 0.9 = 7.2, and 9 becomes the stored
  // discount.
  TypeOver(levels.zheKouFields[1], "9");
  prompts.answer(TiShi_Yes);
  levels.ZhiXingClick(2);
  EXPECT_EQ(prompts.texts().last(), CurrentSettings()->DanJia2Name + QStringLiteral(" 的价格修改成功！"));
  EXPECT_DOUBLE_EQ(value("Select DanJia2 From WuPin Where ID = :ID", soap).toDouble(), 17.9);
  EXPECT_DOUBLE_EQ(value("Select DanJia2 From WuPin Where ID = :ID", bowl).toDouble(), 7.2);
  EXPECT_EQ(GetConfigStr(db(), "LabeledEdit_DanJia2ZheKou", "-"), "9");

  // Level 1 asks a second time; No there changes nothing.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  levels.ZhiXingClick(1);
  // The last prompt is the second question, naming level 1's price, so the No was given there.
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("这将修改数据库中的实际“") +
                                        CurrentSettings()->DanJia1Name +
                                        QStringLiteral("”的价格，是否要继续？"));
  EXPECT_DOUBLE_EQ(value("Select DanJia1 From WuPin Where ID = :ID", soap).toDouble(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(PriceWindows, SavingTheLevelsStoresThemAndCloses) {
  // A member category that uses level 3's price.
  Query(db(), "Insert Into HuiYuanFenLei (Name, JiaGeField) Values ('金卡', 'DanJia3')").exec();
  const qint64 gold = db().lastInsertId();
  TForm_JiaGeManager levels;
  levels.show();
  // Level 3 is left unnamed, and a lone point in level 4's discount stops the save and puts the
  // focus on that field.
  levels.nameFields[2]->clear();
  TypeOver(levels.zheKouFields[3], ".");
  levels.BitBtn_SaveClick();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请确认输入的折扣是否正确！")});
  EXPECT_TRUE(levels.isVisible());
  EXPECT_EQ(levels.focusWidget(), levels.zheKouFields[3]);

  // An empty discount is saved as 10.
  levels.zheKouFields[3]->clear();
  levels.BitBtn_SaveClick();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("价格名称设置完成！"));
  EXPECT_EQ(levels.result(), QDialog::Accepted);
  EXPECT_EQ(CurrentSettings()->DanJia3Name, "");
  EXPECT_EQ(GetConfigStr(db(), "LabeledEdit_DanJia4ZheKou", "-"), "10");
  // The category on the unnamed level falls back to the base price field DanJia.
  EXPECT_EQ(value("Select JiaGeField From HuiYuanFenLei Where ID = :ID", gold).toString(), "DanJia");
}

} // namespace
