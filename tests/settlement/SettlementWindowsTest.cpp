// The settlement window and the settlement records, driven by clicks on a
// real database with scripted answers.
#include "common/Refusal.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Session.h"
#include "settlement/UndoSettlement.h"
#include "tests/settlement/SettlementShop.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/OpenedFiles.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/Form_JieSuanQuery.h"
#include "ui/settlement/Form_XiaoShouKuan.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts with one owner who owes 30 and two unsettled sales of 600 and 400. The clock is
// pinned through now, which the constructor sets before the base SetUp runs.
class SettlementWindows : public LoggedInWindowTest {
protected:
  SettlementWindows() { now = QDateTime(QDate(2024, 5, 10), QTime(9, 30, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    shop = std::make_unique<SettlementShop>(db());
    zhang = shop->addOwner(QStringLiteral("张三"), 30);
    // first is kept because several tests check its JieSuan flag. The second sale's ID is never
    // needed.
    first = shop->addSale(zhang, "001", 2, 600, QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
    shop->addSale(zhang, "002", 1, 400, QDateTime(QDate(2024, 5, 8), QTime(15, 0)));
  }

  void TearDown() override {
    // Closes every visible top-level window a test left open, such as a window whose settlement
    // was refused, before the base teardown runs.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible())
        top->close();
    LoggedInWindowTest::TearDown();
  }

  TForm_XiaoShouKuan *openSettlement() {
    // Every call opens a new window; TwoWindowsOnOneOwnerPayOnce relies on this.
    return TForm_XiaoShouKuan::Open({zhang, QStringLiteral("张三"), QStringLiteral("P张三")});
  }

  static void settle(TForm_XiaoShouKuan *window) { window->settleButton()->click(); }

  // Delivers pending deferred deletions, so a window that deleted itself with deleteLater is
  // really gone and the QPointer reads null.
  static bool closed(const QPointer<QWidget> &window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
  }

  std::unique_ptr<SettlementShop> shop;
  qint64 zhang = 0;
  qint64 first = 0;
};

TEST_F(SettlementWindows, OpensOnTheOwnersPeriodAndSettles) {
  TForm_XiaoShouKuan *window = openSettlement();
  EXPECT_EQ(window->windowTitle(), "销售款结算:张三");
  EXPECT_EQ(window->lastSettlementLabel()->text(), "首次结算");
  EXPECT_EQ(window->cutOff(), QDateTime(QDate(2024, 5, 9), QTime(23, 59)));
  EXPECT_EQ(window->pages()->currentIndex(), 0);
  EXPECT_EQ(window->linesGrid()->rowCount(), 2);
  EXPECT_EQ(window->statisticsGrid()->rowCount(), 2);
  EXPECT_FALSE(window->allTimeGrid()->isOpen()) << "all his goods are read when their page is shown";
  window->pages()->setCurrentIndex(TForm_XiaoShouKuan::JinXiaoCunPage);
  EXPECT_TRUE(window->allTimeGrid()->isOpen());
  EXPECT_EQ(window->allTimeGrid()->rowCount(), 0) << "no goods entered for him";
  window->pages()->setCurrentIndex(TForm_XiaoShouKuan::TongJiPage);
  // The total is 600 + 400 = 1000. At rate 5 the commission is 1000 × 5 % = 50, and the payout is
  // 1000 − 50 − 30 debt = 920.
  EXPECT_EQ(window->rateEdit()->text(), "5");
  EXPECT_EQ(window->commissionEdit()->text(), "50");
  EXPECT_EQ(window->debtEdit()->text(), "30");
  EXPECT_EQ(window->payoutEdit()->text(), "920");

  // selectAll makes the typed text replace the rate. At 10 the commission is 100 and the payout is
  // 1000 − 100 − 30 = 870.
  window->rateEdit()->selectAll();
  QTest::keyClicks(window->rateEdit(), "10");
  EXPECT_EQ(window->commissionEdit()->text(), "100");
  EXPECT_EQ(window->payoutEdit()->text(), "870");
  window->rateEdit()->clear();
  EXPECT_EQ(window->payoutEdit()->text(), "970") << "an empty rate counts as 0";
  // Puts the rate back to 5 so the settlement below books with it and stores it.
  QTest::keyClicks(window->rateEdit(), "5");

  // The scripted No answers the print question, which is the first prompt of the two expected.
  prompts.answer(TiShi_No);
  QPointer<QWidget> watched(window);
  settle(window);
  EXPECT_EQ(prompts.texts(), QStringList({"是否在结算之前打印？", "结算完成！"}));
  EXPECT_TRUE(closed(watched));
  EXPECT_EQ(shop->jieSuan(first), 1);
  EXPECT_EQ(shop->bookings().value("销售结算"), "1000 支出 格主姓名:张三");
  // The rate used is remembered in the config under the key as it stands.
  EXPECT_EQ(GetConfigStr("LabeledEdit_TiCheng", "?"), "5");

  // The next opening starts after that settlement.
  now = now.addDays(1);
  window = openSettlement();
  EXPECT_EQ(window->lastSettlementLabel()->text(),
            "上次结算操作时间：2024-5-10 9:30:00 | 上次结算截止时间：2024-5-9 23:59:00 | 结算金额：1000 元");
  EXPECT_EQ(window->linesGrid()->rowCount(), 0);
  EXPECT_EQ(window->historyGrid()->rowCount(), 1);
  // contentGrid lists the two lines that went into the newest settlement.
  EXPECT_EQ(window->contentGrid()->rowCount(), 2) << "the newest settlement's goods";
  EXPECT_EQ(window->payoutEdit()->text(), "0");
  watched = window;
  settle(window);
  EXPECT_EQ(prompts.texts().back(), "没有需要结算的帐务！");
  EXPECT_TRUE(closed(watched));
}

TEST_F(SettlementWindows, TheHistoryListKeepsItsStoredHeight) {
  // Closed on the first page, then on the history page after it was shown:
  // the height stays the one stored, and is never a share of the window's.
  SetConfigInt("DBGridEh_LiShiJieSuanJiLu_Height", 300);
  // Runs twice: once closing without ever showing the history page, and once after showing it. The
  // tab index used is the page that holds historyGrid.
  for (const bool historyShown : {false, true}) {
    TForm_XiaoShouKuan *window = openSettlement();
    // processEvents lets the window lay itself out before any height is read.
    QApplication::processEvents();
    if (historyShown) {
      window->pages()->setCurrentIndex(3);
      QApplication::processEvents();
      EXPECT_EQ(window->historyGrid()->height(), 300);
      window->pages()->setCurrentIndex(0);
    }
    QPointer<QWidget> watched(window);
    window->close();
    ASSERT_TRUE(closed(watched));
    EXPECT_EQ(GetConfigInt("DBGridEh_LiShiJieSuanJiLu_Height", 0), 300) << historyShown;
  }
}

TEST_F(SettlementWindows, ARateThatIsNoPercentageSettlesNothing) {
  TForm_XiaoShouKuan *window = openSettlement();
  // Typing 500 passes through 5 and then 50. At 50 the commission is 500 and the payout is 1000 −
  // 500 − 30 = 470. The final 500 is refused, so those values stay.
  window->rateEdit()->selectAll();
  QTest::keyClicks(window->rateEdit(), "500");
  EXPECT_EQ(window->payoutEdit()->text(), "470") << "the amounts stay as 50 % made them";
  settle(window);
  // Set as pasted: the key filter lets no letter in.
  for (const char *rate : {"100.1", "1e300", "inf", "abc", "99999999999999999999"}) {
    window->rateEdit()->setText(QString::fromLatin1(rate));
    settle(window);
  }
  // A number outside 0..100 is told apart from a text that is no number.
  EXPECT_EQ(prompts.texts(), QStringList({kRateOutOfRange, kRateOutOfRange, kRateOutOfRange, kRateNotNumber,
                                          kRateNotNumber, kRateOutOfRange}));
  // After each refusal focus is back on the rate field, and nothing has been settled or booked.
  EXPECT_EQ(window->focusWidget(), window->rateEdit());
  EXPECT_EQ(shop->jieSuan(first), 0);
  EXPECT_TRUE(shop->bookings().isEmpty());

  // At 100 the whole 1000 is commission, which leaves 0 − 30 debt = −30. Such a payout is still
  // allowed to settle.
  window->rateEdit()->setText("100");
  EXPECT_EQ(window->payoutEdit()->text(), "-30") << "all of it kept, the debt still owed";
  prompts.answer(TiShi_No);
  settle(window);
  EXPECT_EQ(shop->jieSuan(first), 1);
}

// The second window still holds its query from before the first one settled. Its save therefore
// refuses with kSettlementChanged, queries again and shows nothing left, and only one 销售结算 booking
// exists.
TEST_F(SettlementWindows, TwoWindowsOnOneOwnerPayOnce) {
  TForm_XiaoShouKuan *one = openSettlement();
  TForm_XiaoShouKuan *two = openSettlement();
  EXPECT_NE(one, two) << "each opening makes a window";
  prompts.answer(TiShi_No);
  settle(one);
  QPointer<QWidget> second(two);
  prompts.answer(TiShi_No);
  settle(two);
  EXPECT_EQ(prompts.texts().back(), kSettlementChanged);
  ASSERT_FALSE(closed(second)) << "the window stays and shows what is left";
  EXPECT_EQ(two->linesGrid()->rowCount(), 0);
  EXPECT_EQ(two->payoutEdit()->text(), "0");
  EXPECT_EQ(shop->one("Select Count(*) From ZhangWu Where Name = '销售结算'").toInt(), 1);
}

TEST_F(SettlementWindows, AReturnBetweenQueryAndSaveMakesTheSaveRefuse) {
  TForm_XiaoShouKuan *window = openSettlement();
  // One of the two items of the first line comes back.
  Query(db(), "Update Sell Set ShuLiang = 1, JinE = 300 Where ID = :ID").bind(":ID", first).exec();
  prompts.answer(TiShi_No);
  settle(window);
  EXPECT_EQ(prompts.texts().back(), kSettlementChanged);
  EXPECT_EQ(shop->count("JieSuanXSK"), 0);
  EXPECT_EQ(window->payoutEdit()->text(), "635") << "queried again: 700 less 35 and 30";

  // A cut-off one hour after now is refused before anything is written.
  window->setCutOff(now.addSecs(3600));
  settle(window);
  EXPECT_EQ(prompts.texts().back(), kCutOffNotPast);
  EXPECT_EQ(shop->count("JieSuanXSK"), 0);
}

TEST_F(SettlementWindows, CostColumnsStayHiddenWithoutTheRight) {
  auto costShown = [](DataGrid *grid) {
    int shown = 0;
    for (const char *field : {"ChengBenJia", "ChengBenJinE", "LiRun"})
      shown += grid->isColumnVisible(grid->columnOfField(field)) ? 1 : 0;
    return shown;
  };
  // The chooser, once it shows, ticks every column and confirms.
  auto tickEverything = [] {
    // A zero timer fires once events are processed, which lets the trigger below show the chooser
    // first. The lambda then finds it among the top-level windows.
    QTimer::singleShot(0, [] {
      for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *chooser = qobject_cast<TForm_GridConfig *>(top); chooser && chooser->isVisible()) {
          for (int i = 0; i < chooser->CheckListBox_Field->count(); ++i)
            chooser->CheckListBox_Field->item(i)->setCheckState(Qt::Checked);
          chooser->Button_OK->click();
        }
    });
  };

  // With this quanXian the cost columns stay hidden even when the chooser ticks every column. With
  // the one set further down they show, but the chooser action is hidden.
  CurrentSession().quanXian = QStringLiteral("_19_76_");
  TForm_XiaoShouKuan *window = openSettlement();
  EXPECT_EQ(costShown(window->linesGrid()), 0);
  tickEverything();
  window->gridConfigAction()->trigger();
  EXPECT_EQ(costShown(window->linesGrid()), 0) << "also after the column chooser";
  EXPECT_TRUE(window->linesGrid()->isColumnVisible(window->linesGrid()->columnOfField("备注")));
  window->close();

  CurrentSession().quanXian = QStringLiteral("_19_75_");
  window = openSettlement();
  EXPECT_EQ(costShown(window->linesGrid()), 3);
  EXPECT_FALSE(window->gridConfigAction()->isVisible()) << "the chooser needs its own right";
}

TEST_F(SettlementWindows, WebPageAndWorkbookOfTheLines) {
  // The shipped template, as the program folder holds it.
  QDir().mkpath(home.file("Files/baobiao"));
  // TSY_RESOURCES_DIR is a string literal joined to the path that follows.
  ASSERT_TRUE(QFile::copy(TSY_RESOURCES_DIR "Files/baobiao/XiaoShouJieSuanMingXi.fr3",
                          home.file("Files/baobiao/XiaoShouJieSuanMingXi.fr3")));
  TForm_XiaoShouKuan *window = openSettlement();
  const QString file = home.file("张三.htm");
  // The scripted file answer stands in for the save dialog. fileRequests keeps the name the window
  // proposed, in directory.
  prompts.answerFile(file);
  window->N_ToWebClick();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].directory, "张三 销售款结算[2024-5-2 - 2024-5-9].htm");
  EXPECT_EQ(prompts.texts(), QStringList({"导出完成！"}));
  QFile page(file);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains("张三 销售款"));
  EXPECT_TRUE(html.contains("实际应付客户：920元"));

  OpenedFiles opened;
  // Only a base name is chosen; the window adds the .xlsx extension, as opened shows.
  prompts.answerFile(home.file("张三"));
  window->excelButton()->click();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, "张三 销售款结算【2024-5-2 - 2024-5-9】.xlsx");
  EXPECT_EQ(opened.opened, QStringList{home.file("张三.xlsx")});
}

// ------------------------------------------------------------ settlement records

TEST_F(SettlementWindows, RecordsListAndUndoTheNewest) {
  // Saves two settlements directly with QuerySettlement and SaveSettlement, bypassing the window.
  // The earlier cut-off takes only the 600 sale, and the later one takes the remaining 400.
  SettlementDraft april =
      QuerySettlement(db(), {zhang, "张三", "P张三"}, QDateTime(QDate(2024, 5, 5), QTime(0, 0)));
  april.rate = "5";
  const qint64 older = SaveSettlement(db(), april).id;
  SettlementDraft may =
      QuerySettlement(db(), {zhang, "张三", "P张三"}, QDateTime(QDate(2024, 5, 9), QTime(23, 59)));
  may.rate = "5";
  const qint64 newer = SaveSettlement(db(), may).id;

  TForm_JieSuanQuery *window = TForm_JieSuanQuery::Open();
  EXPECT_EQ(window->windowTitle(), "结算记录查询");
  EXPECT_EQ(window->ownerChoice()->currentText(), "全部格主");
  EXPECT_FALSE(window->grid()->isOpen()) << "nothing runs before 查询";
  // The end of the range is moved past now so that both records fall inside it.
  window->timeRange()->setEnd(now.addDays(1));
  window->queryButton()->click();
  ASSERT_EQ(window->grid()->rowCount(), 2);
  // The footer sums the commissions: 5 % of 600 plus 5 % of 400 = 30 + 20 = 50.
  EXPECT_EQ(window->grid()->footerText(window->grid()->columnOfField("TiChengJinE")), "￥50");

  // Rows are picked by ID, so the test does not depend on the grid's row order.
  for (int row = 0; row < 2; ++row)
    if (window->grid()->model().value(row, "ID").toLongLong() == older)
      window->grid()->setCurrentRow(row);
  window->undoAction()->trigger();
  EXPECT_EQ(prompts.texts().back(), kOnlyNewestUndo);

  for (int row = 0; row < 2; ++row)
    if (window->grid()->model().value(row, "ID").toLongLong() == newer)
      window->grid()->setCurrentRow(row);
  window->undoAction()->trigger();
  EXPECT_EQ(prompts.texts().back(), kUndoDone);
  EXPECT_EQ(window->grid()->rowCount(), 1) << "queried again";
  // Undoing the newer settlement books its 400 back as income, and the query that runs again lists
  // only the older record.
  EXPECT_EQ(shop->bookings().value("反结算销售金额"), "400 收入 格主姓名:张三");
}

TEST_F(SettlementWindows, RecordsWithoutTheUndoRightOfferNoMenu) {
  // With this quanXian the grid has no context menu. The disabled undo action shows no prompt even
  // when it is triggered directly.
  CurrentSession().quanXian = QStringLiteral("_5_");
  TForm_JieSuanQuery *window = TForm_JieSuanQuery::Open();
  EXPECT_EQ(window->grid()->view()->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_FALSE(window->undoAction()->isEnabled());
  window->undoAction()->trigger();
  EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
