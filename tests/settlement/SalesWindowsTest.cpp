// The sales management window and the sales per shop assistant, driven by
// keys and clicks on a real database with scripted answers: rights, the
// list's commands, the statistics page's layouts, the charts and their
// print-out, the drawer key, and the commission window.
#include "common/Gbk.h"
#include "common/LayoutFiles.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "tests/settlement/ReturnShop.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/OutsideReaders.h"
#include "tests/support/PieLabelFaults.h"
#include "tests/support/ProgramLogFile.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/settlement/ChartPrinting.h"
#include "ui/settlement/Form_DaoGouXiaoShouTongJi.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/Form_TuiHuo.h"
#include "ui/settlement/ReturnStart.h"
#include "ui/settlement/SalesChartViews.h"
#include "ui/settlement/SellChartPages.h"
#include "ui/settlement/SellListPage.h"
#include "ui/settlement/SellStatisticsPage.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Together with kEnd this bounds every March query. The end stops at 23:00 rather than the last
// second, and each sale the tests add for the month lies earlier in its day, so all of them fall
// inside.
const QDateTime kStart(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 3, 31), QTime(23, 0));

// Builds on ReturnShop with every right granted and three owners added. The third owner, 王芳, has a
// NULL Pwd and is the one the owner box must leave out.
class SalesWindows : public ReturnShop {
protected:
  void SetUp() override {
    ReturnShop::SetUp();
    // Tests that check rights overwrite this string before calling open(), because the window
    // reads the rights when it is built.
    CurrentSession().quanXian = AllRightsString();
    // The window stores its grid layouts under this name, and the layout test opens the same file
    // in home to see what was written.
    CurrentSession().iniName = QStringLiteral("CONFIG001.ini");
    Query(db(), "Insert Into KeHu (ID, Name, Pwd) Values (3, '张晓梅', 'K3'), (4, '李娜', 'K4'), "
                "(5, '王芳', NULL)")
        .exec();
  }
  // The window goes first so that whatever it writes on closing reaches the database before the
  // base class tears that database down.
  void TearDown() override {
    window.reset();
    // The reprint test turns receipts on with two copies. Putting both back here means the next
    // test starts with receipts off.
    ChangeSettings([&](ShopSettings &s) {
      s.PrintOnSell = false;
      s.XiaoPiaoShuLiang = 0;
    });
    ReturnShop::TearDown();
  }

  // Each call builds a fresh window in place of the last, so any rights set beforehand apply. It
  // must be shown, because isVisible() stays false for widgets of a window that was never shown.
  TForm_SellManager &open() {
    window = std::make_unique<TForm_SellManager>();
    window->resize(1200, 800);
    window->show();
    return *window;
  }
  SellListPage &list() { return *window->listPage(); }
  DataGrid &grid() { return *list().grid(); }

  // The list page over March, by cubby (all).
  void queryMarch() {
    // No cubby is chosen, so the query by cubby returns every line in the period.
    list().timeRange()->setStart(kStart);
    list().timeRange()->setEnd(kEnd);
    list().BitBtn_QueryByGeZiNumClick();
  }

  // The parallel port stands in a file.
  QString portFile() {
    // The device is created empty first, so printed() can open it even when nothing was sent. The
    // ini entry and the parallel-port printer name together send receipt output into this file.
    const QString device = home.file("lp0");
    QFile create(device);
    EXPECT_TRUE(create.open(QIODevice::WriteOnly));
    module->ini().setValue("Config/XiaoPiaoLPTDevice", device);
    ChangeSettings([&](ShopSettings &s) { s.XiaoPiaoPrinterName = QStringLiteral("并口小票打印机"); });
    return device;
  }
  // Returns every byte the program wrote to the device. An empty result means nothing was printed.
  QByteArray printed(const QString &device) {
    QFile file(device);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // Copies a report template from the resources into home's Files/baobiao. Because of the ASSERT,
  // a failed copy ends only this helper and the calling test carries on.
  void copyTemplate(const QString &name) {
    QDir().mkpath(home.file("Files/baobiao"));
    ASSERT_TRUE(QFile::copy(TSY_RESOURCES_DIR "Files/baobiao/" + name, home.file("Files/baobiao/" + name)));
  }

  // Held by the fixture so that TearDown can destroy the window before the database goes.
  std::unique_ptr<TForm_SellManager> window;
};

// ------------------------------------------------------------ rights

// Prints a chart page into a PDF through its print button and gives the text
// pdftotext reads from it.
QString printChart(QPushButton *print, const QString &pdf) {
  // Swaps the preview hook for one that checks the page is landscape, points the printer at a PDF
  // file and paints straight into it. The old hook is restored afterwards for later tests.
  const ChartPreview previous =
      SetChartPreview([&pdf](QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *) {
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paint(printer);
      });
  // The chart as the operator sees it: its scene catches up with the new
  // series when events run.
  QCoreApplication::processEvents();
  print->click();
  SetChartPreview(previous);
  return PdfText(pdf);
}

// Each row gives a rights string, the four tabs it shows and the list commands it allows. For
// example, "_25_26_13_" hides the list tab and shows the other three and the print buttons, but no
// list command.
TEST_F(SalesWindows, TheWindowShowsOnlyWhatTheRightsAllow) {
  struct Case {
    const char *rights;
    bool pages[4];
    bool print, clear, tuiHuo, menu, config;
  } cases[] = {
      {"_23_", {true, false, false, false}, false, false, false, false, false},
      {"_25_26_13_", {false, true, true, true}, true, false, false, false, false},
      {"_23_14_22_24_", {true, false, false, false}, false, true, true, true, false},
      {"_23_14_76_", {true, false, false, false}, false, false, false, true, true},
  };
  for (const Case &c : cases) {
    // The rights codes are plain ASCII, so Latin-1 conversion keeps them unchanged.
    CurrentSession().quanXian = QString::fromLatin1(c.rights);
    open();
    for (int page = 0; page < 4; ++page)
      EXPECT_EQ(window->pages()->isTabVisible(page), c.pages[page]) << c.rights << " page " << page;
    EXPECT_EQ(list().command("ToolButton_Print")->isVisible(), c.print) << c.rights;
    // The chart pages are not the current tab, so their buttons are never isVisible(). isHidden()
    // reads each button's own flag, which is what the rights set.
    EXPECT_EQ(!window->piePage()->printButton()->isHidden(), c.print) << c.rights;
    EXPECT_EQ(!window->trendPage()->printButton()->isHidden(), c.print) << c.rights;
    EXPECT_EQ(list().command("ToolButton_Clear")->isVisible(), c.clear) << c.rights;
    EXPECT_EQ(list().command("ToolButton_TuiHuo")->isVisible(), c.tuiHuo) << c.rights;
    // The only sign of the context menu being on or off is this policy.
    EXPECT_EQ(grid().view()->contextMenuPolicy() == Qt::ActionsContextMenu, c.menu) << c.rights;
    EXPECT_EQ(list().command("N_Config")->isVisible(), c.config) << c.rights;
  }
}

// These rights include the column chooser but not the cost columns. Ticking every field in the
// chooser must still leave the three cost columns hidden, and 序号 being shown proves the ticks were
// applied.
TEST_F(SalesWindows, CostColumnsStayHiddenWithoutTheRightAlsoAfterTheChooser) {
  addSale({.sellDt = "2024-03-02 09:00:00"});
  CurrentSession().quanXian = QStringLiteral("_23_14_76_");
  open();
  queryMarch();
  ASSERT_EQ(grid().rowCount(), 1);
  const char *const costs[] = {"ChengBenJia", "ChengBenJinE", "LiRun"};
  for (const char *field : costs)
    EXPECT_FALSE(grid().isColumnVisible(grid().columnOfField(field))) << field;
  // The handler has to be registered before trigger(), because the chooser runs modally and blocks
  // until it is answered.
  OnModal<TForm_GridConfig>([](TForm_GridConfig &chooser) {
    for (int i = 0; i < chooser.CheckListBox_Field->count(); ++i)
      chooser.CheckListBox_Field->item(i)->setCheckState(Qt::Checked);
    chooser.Button_OK->click();
  });
  list().command("N_Config")->trigger();
  for (const char *field : costs)
    EXPECT_FALSE(grid().isColumnVisible(grid().columnOfField(field))) << field << " after the chooser";
  EXPECT_TRUE(grid().isColumnVisible(grid().columnOfField("序号"))) << "ticked in the chooser";
}

// ------------------------------------------------------------ the list

TEST_F(SalesWindows, TheOwnerChoicesHoldTheOwnersWithAKey) {
  // The box lists 全部格主 first and then the owners, each carrying its ID as item data. Item 2 is 李娜,
  // whose ID is 4 in SetUp.
  open();
  QComboBox *owners = list().keHuBox();
  QStringList names;
  for (int i = 0; i < owners->count(); ++i)
    names << owners->itemText(i);
  EXPECT_EQ(names,
            (QStringList{QStringLiteral("全部格主"), QStringLiteral("张晓梅"), QStringLiteral("李娜")}));
  EXPECT_EQ(owners->itemData(2).toLongLong(), 4);
}

// The keyword 牙刷 matches the first two sales but not the towel. Cash covers sales 1 and 3, so
// clearing the cash view must leave only the bank-card sale.
TEST_F(SalesWindows, EnterQueriesAndClearingACashListTakesOnlyItsLines) {
  addSale({.method = QStringLiteral("现金"), .sellDt = "2024-03-02 09:00:00", .sellNum = 1});
  addSale({.method = QStringLiteral("银行卡"), .sellDt = "2024-03-02 10:00:00", .sellNum = 2});
  addSale({.wuPin = QStringLiteral("毛巾"),
           .method = QStringLiteral("现金"),
           .sellDt = "2024-03-03 10:00:00",
           .sellNum = 3});
  open();
  // With nothing queried yet, clearing only asks for a query to be run first.
  list().command("ToolButton_Clear")->trigger();
  EXPECT_EQ(prompts.texts(), QStringList{kSellClearQueryFirst});

  list().timeRange()->setStart(kStart);
  list().timeRange()->setEnd(kEnd);
  list().keywordEdit()->setFocus();
  list().keywordEdit()->setText(QStringLiteral("牙刷"));
  QTest::keyClick(list().keywordEdit(), Qt::Key_Return);
  ASSERT_EQ(grid().rowCount(), 2) << "Enter in the keyword box queries";
  // This gives all three lines even though the keyword is still typed, so the query by cubby
  // leaves the keyword out.
  QTest::keyClick(list().geZiBox(), Qt::Key_Return);
  ASSERT_EQ(grid().rowCount(), 3) << "Enter in the cubby choice queries";

  list().command("N_View3")->trigger(); // 现金
  EXPECT_TRUE(list().command("N_View3")->isChecked());
  ASSERT_EQ(grid().rowCount(), 2);
  // Answers are used in order: Yes to the first question, No to the second.
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  list().command("ToolButton_Clear")->trigger();
  EXPECT_EQ(count("Sell"), 3) << "No to the second question keeps everything";
  EXPECT_TRUE(grid().isOpen());

  // Both answers are Yes this time. The two cash lines are deleted, one DeleteRecord row names the
  // Sell table, and the grid closes.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  list().command("ToolButton_Clear")->trigger();
  EXPECT_EQ(one("Select group_concat(ZhiFuShouDuan) from Sell").toString(), QStringLiteral("银行卡"));
  EXPECT_EQ(one("Select TabName from DeleteRecord").toString(), "Sell");
  EXPECT_FALSE(grid().isOpen()) << "the list is closed afterwards";
  // mid(1) drops the earlier query-first prompt, leaving two rounds of the two questions.
  EXPECT_EQ(prompts.texts().mid(1),
            (QStringList{kSellAskClear, kSellAskClearAgain, kSellAskClear, kSellAskClearAgain}));
}

TEST_F(SalesWindows, ASettledLineAsksTheSettledQuestionFirst) {
  // jieSuan 1 marks the line as settled. No to the first question stops the return before any
  // other prompt appears.
  addSale({.jieSuan = 1, .sellDt = "2024-03-02 09:00:00"});
  open();
  queryMarch();
  prompts.answer(TiShi_No);
  list().command("ToolButton_TuiHuo")->trigger();
  EXPECT_EQ(prompts.texts(), QStringList{kAskTuiHuoSettled});

  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  // Rejecting the return dialog ends the second attempt once both questions have been answered
  // Yes.
  OnModal<TForm_TuiHuo>([](TForm_TuiHuo &dialog) { dialog.reject(); });
  list().command("ToolButton_TuiHuo")->trigger();
  EXPECT_EQ(prompts.texts().mid(1), (QStringList{kAskTuiHuoSettled, kAskTuiHuo}));
}

// The line cannot be read again: the return is told to have failed, not
// left looking like the operator's own "No".
TEST_F(SalesWindows, AReturnWhoseLineCannotBeReadIsTold) {
  addSale({.sellDt = "2024-03-02 09:00:00"});
  open();
  queryMarch();
  ProgramLogFile log;
  // The rename makes the line impossible to read again. The table is renamed back straight after
  // the trigger so that later queries and teardown find it.
  db().exec("ALTER TABLE Sell RENAME TO SellAway");
  list().command("ToolButton_TuiHuo")->trigger();
  db().exec("ALTER TABLE SellAway RENAME TO Sell");
  EXPECT_EQ(prompts.texts(), QStringList{kCommandFailed});
  EXPECT_TRUE(log.text().contains("starting a return:")) << log.text().toStdString();
}

// With receipts off, the reprint writes nothing and asks nothing. With receipts on and two copies,
// sale number 12 appears twice.
TEST_F(SalesWindows, TheReprintPrintsNothingWithReceiptsOffAndTheSaleWithThemOn) {
  addSale({.sellDt = "2024-03-02 09:00:00", .sellNum = 12});
  const QString device = portFile();
  open();
  queryMarch();
  list().command("N_BuDaXiaoPiao")->trigger();
  EXPECT_TRUE(printed(device).isEmpty());
  EXPECT_TRUE(prompts.shown().isEmpty());

  ChangeSettings([&](ShopSettings &s) {
    s.PrintOnSell = true;
    s.XiaoPiaoShuLiang = 2;
  });
  list().command("N_BuDaXiaoPiao")->trigger();
  const QByteArray receipt = printed(device);
  // The receipt bytes are GBK, so the expected text is encoded the same way before counting.
  EXPECT_EQ(receipt.count(ToGbk(QStringLiteral("NO.12"))), 2) << "XiaoPiaoShuLiang copies";
  EXPECT_TRUE(receipt.contains(ToGbk(QStringLiteral("补打小票不显示更多详细信息！"))));
  EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.texts().join('|').toStdString();
}

// Covers three sales: one with no card, one with card C404 that no member has, and one with C001
// that does.
TEST_F(SalesWindows, MemberInformationOpensTheMembersCardDialog) {
  addMember("C001", 100, 5);
  addSale({.sellDt = "2024-03-02 09:00:00", .sellNum = 1});
  addSale({.card = "C404", .sellDt = "2024-03-02 10:00:00", .sellNum = 2});
  addSale({.card = "C001", .sellDt = "2024-03-02 11:00:00", .sellNum = 3});
  open();
  queryMarch();
  // The list puts the latest sale first. So the last row is the card-less 09:00 sale, row 1 is
  // C404 and row 0 is C001.
  grid().setCurrentRow(grid().rowCount() - 1);
  ASSERT_TRUE(grid().currentValue("会员卡号").toString().isEmpty());
  list().command("N_HuiYuanInfo")->trigger();
  grid().setCurrentRow(1);
  list().command("N_HuiYuanInfo")->trigger();
  EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("本次消费没有使用会员卡！"),
                                          QStringLiteral("没有找到该卡号的相关记录！")}));

  grid().setCurrentRow(0);
  // With every right the member dialog can be saved. With "_23_14_" it only shows the card, with
  // its OK button disabled.
  for (const auto &[rights, editable] :
       {std::pair{AllRightsString(), true}, {QStringLiteral("_23_14_"), false}}) {
    CurrentSession().quanXian = rights;
    QString shown;
    OnModal<TForm_FaXinKa>([&shown](TForm_FaXinKa &dialog) {
      shown = dialog.kaHaoEdit()->text() + "/" + dialog.nameEdit()->text();
      shown += dialog.okButton()->isEnabled() ? "/editable" : "/looked at";
      dialog.reject();
    });
    list().command("N_HuiYuanInfo")->trigger();
    EXPECT_EQ(shown, QStringLiteral("C001/李娜/") + (editable ? "editable" : "looked at"));
  }
}

// Printing with an empty result shows one prompt, and exporting it asks for no file at all.
TEST_F(SalesWindows, TheListExportsAWebPageAndAWorkbookNamedAfterItsPeriod) {
  copyTemplate("sell.fr3");
  open();
  queryMarch();
  list().command("ToolButton_Print")->trigger();
  EXPECT_EQ(prompts.texts(), QStringList{kSellNothingToPrint});
  list().command("N_ToWeb")->trigger();
  EXPECT_TRUE(prompts.fileRequests.isEmpty()) << "nothing to export, nothing asked";

  addSale({.sellDt = "2024-03-02 09:00:00"});
  queryMarch();
  const QString file = home.file("sales.htm");
  // The suggested name is built from the period's first and last day. The chosen file must hold
  // the owner's name from the sale.
  prompts.answerFile(file);
  list().command("N_ToWeb")->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].directory, QStringLiteral("2024-3-1 至 2024-3-31 的销售记录.htm"));
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("导出完成！"));
  QFile page(file);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("张晓梅")));

  OpenedFiles opened;
  prompts.answerFile(home.file("sales"));
  // The workbook gets .xlsx added to the typed name, and OpenedFiles records that it is opened
  // after saving.
  list().command("N_ToExcel")->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, QStringLiteral("2024-3-1 至 2024-3-31 的销售记录.xlsx"));
  EXPECT_EQ(opened.opened, QStringList{home.file("sales.xlsx")});
}

TEST_F(SalesWindows, F5OpensTheDrawerAnywhereInTheWindow) {
  const QString device = portFile();
  open();
  // The window is made active so that F5 reaches its shortcut while focus sits in the keyword box.
  QApplication::setActiveWindow(window.get());
  list().keywordEdit()->setFocus();
  QTest::keyClick(list().keywordEdit(), Qt::Key_F5);
  // These exact bytes are what the F5 key must send to the printer port.
  EXPECT_EQ(printed(device).toHex(), QByteArray("1b70003cff"));
}

// ------------------------------------------------------------ statistics

TEST_F(SalesWindows, StatisticLayoutsAreStoredOnlyOnceThePageWasVisited) {
  // A marker group written in advance must survive the window closing untouched.
  QSettings stored(home.file("CONFIG001.ini"), QSettings::IniFormat);
  stored.setValue("Form_SellManager_DBGridEh_DaoGou/Marker", "kept");
  stored.sync();
  open();
  // Closing without ever visiting the statistics page must write no top-level key, no second
  // DaoGou group and no splitter width.
  window.reset();
  stored.sync();
  EXPECT_EQ(stored.childKeys().size(), 0);
  EXPECT_EQ(QSettings(home.file("CONFIG001.ini"), QSettings::IniFormat)
                .value("Form_SellManager_DBGridEh_DaoGou/Marker")
                .toString(),
            "kept");
  EXPECT_TRUE(QSettings(home.file("CONFIG001.ini"), QSettings::IniFormat)
                  .childGroups()
                  .filter("Form_SellManager_DBGridEh_DaoGou")
                  .size() == 1);
  EXPECT_EQ(GetConfigInt(db(), "Sell_DBGridEh_GeZhuXiaoShou", -1), -1) << "no width stored either";

  // A stored width of 320 must come back as the first splitter size once the page is set up and
  // the ranking is shown.
  SetConfigInt(db(), "Sell_DBGridEh_GeZhuXiaoShou", 320);
  open();
  window->pages()->setCurrentIndex(TForm_SellManager::TongJiPage);
  SellStatisticsPage &page = *window->statisticsPage();
  EXPECT_TRUE(page.isSetUp());
  page.button("BitBtn_PaiMing")->click();
  auto *split = qobject_cast<QSplitter *>(page.grid("DBGridEh_GeZhuXiaoShou")->parentWidget());
  ASSERT_TRUE(split);
  EXPECT_EQ(split->sizes().constFirst(), 320);
  // After a visit, closing stores the TongJi grid layout. A width of 600 is stored for
  // WeiJieSuan's splitter even though that sub-page was never shown.
  window.reset();
  const QSettings after(home.file("CONFIG001.ini"), QSettings::IniFormat);
  EXPECT_FALSE(after.value("Form_SellManager_DBGridEh_TongJi/Columns").toString().isEmpty() &&
               after.childGroups().filter("Form_SellManager_DBGridEh_TongJi").isEmpty())
      << "every statistic grid stored once visited";
  EXPECT_EQ(GetConfigInt(db(), "Sell_DBGridEh_WeiJieSuanGeZhu", -1), 600);
}

TEST_F(SalesWindows, EachStatisticButtonShowsTheSubPageItFills) {
  addSale({.jinE = 30, .sellDt = "2024-03-02 09:00:00"});
  // Two sales: 30 unsettled, and 50 settled and sold by 小李.
  addSale({.jinE = 50, .jieSuan = 1, .sellDt = "2024-03-02 09:00:00", .seller = "小李"});
  open();
  window->pages()->setCurrentIndex(TForm_SellManager::TongJiPage);
  SellStatisticsPage &page = *window->statisticsPage();
  page.timeRange()->setStart(kStart);
  page.timeRange()->setEnd(kEnd);
  const struct {
    const char *button;
    int subPage;
    const char *grid;
    int rows;
  } cases[] = {{"BitBtn_WeiJieSuan", SellStatisticsPage::WeiJieSuan, "DBGridEh_WeiJieSuanWuPin", 1},
               {"BitBtn_PaiMing", SellStatisticsPage::PaiMing, "DBGridEh_GeZiXiaoShou", 1},
               {"BitBtn_GeZiTongJi", SellStatisticsPage::TongJi, "DBGridEh_TongJi", 1},
               {"BitBtn_DaoGou", SellStatisticsPage::DaoGou, "DBGridEh_DaoGou", 2},
               {"BitBtn_YiJieSuan", SellStatisticsPage::YiJieSuan, "DBGridEh_YiJieSuanGeZhu", 1}};
  for (const auto &c : cases) {
    // Switches first to a sub-page other than the expected one, so the button itself has to change
    // the page.
    page.subPages()->setCurrentIndex(c.subPage == 0 ? 1 : 0);
    page.button(c.button)->click();
    EXPECT_EQ(page.subPages()->currentIndex(), c.subPage) << c.button;
    EXPECT_EQ(page.grid(c.grid)->rowCount(), c.rows) << c.button;
  }
  // 小李's 50 sorts ahead of the default seller's 30. The footer counts two sales and sums 30 + 50 =
  // 80.
  DataGrid &seller = *page.grid("DBGridEh_DaoGou");
  EXPECT_EQ(seller.model().displayText(0, seller.columnOfField("Seller")), QStringLiteral("小李"))
      << "largest amount first";
  EXPECT_EQ(seller.footerText(0), QStringLiteral("累计：2笔"));
  EXPECT_EQ(seller.footerText(seller.columnOfField("JinE")), QStringLiteral("￥80"));
}

// ------------------------------------------------------------ charts

TEST_F(SalesWindows, TheTrendChartShowsOneBarPerDayWithSalesOfTheChosenOwner) {
  // The default owner sells 10 on day 1 and 20 + 40 = 60 on day 9. 李娜's 99 on day 10 must not
  // appear in 张晓梅's chart.
  addSale({.jinE = 10, .sellDt = "2024-03-01 09:00:00"});
  addSale({.jinE = 20, .sellDt = "2024-03-09 09:00:00"});
  addSale({.jinE = 40, .sellDt = "2024-03-09 19:00:00"});
  addSale({.jinE = 99, .sellDt = "2024-03-10 09:00:00", .keHu = "李娜", .keHuId = 4});
  open();
  window->pages()->setCurrentIndex(TForm_SellManager::QuShiPage);
  SellTrendPage &page = *window->trendPage();
  ASSERT_EQ(page.yearBox()->count(), 1);
  EXPECT_EQ(page.yearBox()->currentIndex(), -1) << "no year chosen";
  EXPECT_EQ(page.monthBox()->currentText(), QStringLiteral("全部"));
  // With 全部 at index 0, index 3 is month 3, which the title shows later.
  page.monthBox()->setCurrentIndex(3);
  // Setting the index from code does not emit activated(), which only follows user action, so the
  // test emits it.
  emit page.monthBox()->activated(3);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请选择年份！")});

  page.yearBox()->setCurrentIndex(0);
  page.keHuBox()->setCurrentIndex(page.keHuBox()->findText(QStringLiteral("张晓梅")));
  emit page.keHuBox()->activated(page.keHuBox()->currentIndex());
  EXPECT_EQ(page.chart()->title(), QStringLiteral("张晓梅2024年3月分销售趋势图"));
  // One bar set with a bar only for each day that has sales: 10 for day 1 and 60 for day 9.
  auto *bars = qobject_cast<QBarSeries *>(page.chart()->series().value(0));
  ASSERT_TRUE(bars);
  ASSERT_EQ(bars->barSets().size(), 1);
  const QBarSet *amounts = bars->barSets().first();
  ASSERT_EQ(amounts->count(), 2) << "the owner's two days with sales";
  EXPECT_DOUBLE_EQ(amounts->at(1), 60);
  auto *days = qobject_cast<QBarCategoryAxis *>(page.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(days);
  EXPECT_EQ(days->categories(), (QStringList{QStringLiteral("1号"), QStringLiteral("9号")}));
  EXPECT_TRUE(days->titleText().isEmpty());
  EXPECT_EQ(bars->labelsFormat(), QStringLiteral("@value元"));

  // The PDF must hold the title, a day label and the summed 60元.
  const QString text = printChart(page.printButton(), home.file("trend.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("张晓梅2024年3月分销售趋势图"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("9号"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("60元"))) << text.toStdString();
}

TEST_F(SalesWindows, ThePieAsksForAFieldThenDrawsAndPrints) {
  addSale({.jinE = 60, .sellDt = "2024-03-02 09:00:00"});
  // The first sale has no cubby given, yet its slice is A01. A01 60 and B02 40 give shares of 60 %
  // and 40 %.
  addSale({.jinE = 40, .sellDt = "2024-03-02 09:00:00", .geZi = "B02"});
  open();
  window->pages()->setCurrentIndex(TForm_SellManager::PiePage);
  SellPiePage &page = *window->piePage();
  EXPECT_EQ(page.chart()->title(), QStringLiteral("销售状况统计"));
  page.timeRange()->setStart(kStart);
  page.timeRange()->setEnd(kEnd);
  page.BitBtn_TongJiClick();
  // Counting without a field chosen only prompts and draws nothing.
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请选择要统计的字段！")});
  page.fieldBox()->setCurrentIndex(0);
  page.BitBtn_TongJiClick();
  auto *pie = qobject_cast<QPieSeries *>(page.chart()->series().value(0));
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->count(), 2);
  EXPECT_EQ(pie->slices().first()->label(), QStringLiteral("A01  60元  60 %"));

  const QString text = printChart(page.printButton(), home.file("pie.pdf"));
  // The page holds the characters it shows, not the radicals that share
  // their glyphs.
  EXPECT_TRUE(text.contains(QStringLiteral("销售状况统计"))) << text.toStdString();
  // Text read back from the PDF has single spaces where the slice label has two.
  EXPECT_TRUE(text.contains(QStringLiteral("A01 60元 60 %"))) << text.toStdString();
}

// What keeps the pie's labels from being read, as the page shows them
// (PieLabelFaults.h). Empty when all can be read.
QStringList pieLabelFaults(SellPiePage &page) { return PieLabelFaults(*page.chartView()); }

// Every slice's name, amount and share stands whole beside the pie, apart
// from the others and from the pie, in a large window and in a small one: a
// few large slices, small neighbours, a long goods name and "其他"; and
// thirty goods, whose labels take more than one column.
TEST_F(SalesWindows, ThePieShowsEverySlicesLabelWholeAndApart) {
  struct Sale {
    QString wuPin;
    double jinE;
  };
  // Amounts sum to 152.9, so 贴纸's 0.3 is 0.196 %, shown as 0.2 %. The last slice, named 其他,
  // carries exactly that smallest amount.
  const QList<Sale> few = {{"薰衣草香皂礼盒", 60}, {"陶瓷马克杯", 45},
                           {"帆布袋", 30},         {"手工编织羊毛围巾（加厚加长款·冬季限定）", 5.9},
                           {"明信片", 5},          {"书签", 3.5},
                           {"钥匙扣", 3.2},        {"贴纸", 0.3}};
  // Amounts run 900 down to 610, which sum to 22650. Adding 贴纸's 100 gives 22750, so 100 / 22750
  // is shown as 0.44 %. Item 20 carries the long name.
  QList<Sale> thirty;
  for (int i = 0; i < 30; ++i)
    thirty.append(
        {(i == 20 ? QStringLiteral("手绘明信片套装（十二张·城市风景系列）") : QStringLiteral("手工香皂")) +
             QString::number(i),
         900.0 - i * 10});
  thirty.append({QStringLiteral("贴纸"), 100});
  const struct {
    const char *what;
    QList<Sale> sales;
    int slices;
    QString other;
    QDate month;
  } cases[] = {{"a few large and several small", few, 8, "其他  0.3元  0.2 %", QDate(2024, 3, 1)},
               {"thirty goods", thirty, 31, "其他  100元  0.44 %", QDate(2024, 4, 1)}};
  for (const auto &c : cases)
    for (const Sale &sale : c.sales)
      addSale({.wuPin = sale.wuPin, .jinE = sale.jinE, .sellDt = c.month.toString("yyyy-MM-02 09:00:00")});
  open();
  window->pages()->setCurrentIndex(TForm_SellManager::PiePage);
  SellPiePage &page = *window->piePage();
  page.fieldBox()->setCurrentIndex(1); // 物品名称
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The inner loop leaves the window small, so every case starts again at full size.
    window->resize(1200, 800);
    page.timeRange()->setStart(QDateTime(c.month, QTime(0, 0)));
    page.timeRange()->setEnd(QDateTime(c.month.addMonths(1).addDays(-1), QTime(23, 0)));
    page.BitBtn_TongJiClick();
    auto *pie = qobject_cast<QPieSeries *>(page.chart()->series().value(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), c.slices);
    EXPECT_EQ(pie->slices().last()->label(), c.other);
    for (const QSize size : {QSize(1200, 800), QSize(900, 520)}) {
      window->resize(size);
      // The chart lays out, then again with the room its legend takes.
      for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
      // Joining all problems into one string makes a failure list every problem beside the window
      // width.
      EXPECT_EQ(pieLabelFaults(page).join('\n').toStdString(), "") << size.width();
    }
  }
}

// The charts show amounts as the grids and reports do, and the shares are
// those of the amounts shown; the shares keep two decimals.
TEST_F(SalesWindows, ChartAmountsFollowTheShopsMoneyFormat) {
  // With "0.#", 7.25 becomes 7.3 and 2.675 becomes 2.7, so the shares are 7.3 / 10 = 73 %. With
  // "0.##", 2.675 becomes 2.68, and 7.25 / 9.93 gives 73.01 %.
  addSale({.jinE = 7.25, .sellDt = "2024-03-02 09:00:00"});
  addSale({.jinE = 2.675, .sellDt = "2024-03-03 09:00:00", .geZi = "B02"});
  const struct {
    const char *format;
    QStringList slices;
    QList<double> bars;
  } cases[] = {
      {"0.#", {"A01  7.3元  73 %", "B02  2.7元  27 %"}, {7.3, 2.7}},
      {"0.##", {"A01  7.25元  73.01 %", "B02  2.68元  26.99 %"}, {7.25, 2.68}},
  };
  const QString shopFormat = CurrentSettings()->MoneyFormat;
  for (const auto &c : cases) {
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = c.format; });
    // A bare chart with no window. The pie uses field 0, the cubby, so the slices are A01 and B02.
    QChart chart;
    ShowPie(chart, LoadPie(db(), {.mode = TimeRangeMode::Between, .start = kStart, .end = kEnd}, 0));
    auto *pie = qobject_cast<QPieSeries *>(chart.series().value(0));
    ASSERT_TRUE(pie);
    QStringList labels;
    for (const QPieSlice *slice : pie->slices())
      labels << slice->label();
    EXPECT_EQ(labels, c.slices) << c.format;

    // The same chart is then filled with the trend, and the test expects its first series to be
    // the bars.
    ShowTrend(chart, LoadTrend(db(), {.year = 2024, .month = 3}));
    auto *bars = qobject_cast<QBarSeries *>(chart.series().value(0));
    ASSERT_TRUE(bars);
    const QBarSet *amounts = bars->barSets().value(0);
    ASSERT_EQ(amounts->count(), c.bars.size()) << c.format;
    for (int i = 0; i < amounts->count(); ++i)
      EXPECT_DOUBLE_EQ(amounts->at(i), c.bars[i]) << c.format << " bar " << i;
  }
  // Puts back the shop's own format for later tests.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = shopFormat; });
}

// ------------------------------------------------------------ sales per shop assistant

TEST_F(SalesWindows, TheAssistantsWindowRefusesABadRateAndKeepsTheRateTyped) {
  // At the default rate of 3, an amount of 1000 earns a commission of ￥30. The quantity of 2 plays
  // no part in it.
  addSale({.shuLiang = 2, .jinE = 1000, .sellDt = "2024-03-02 09:00:00"});
  copyTemplate("DaoGouTongJi.fr3");
  // This local window takes the fixture member's name, so TearDown does not destroy it. It goes
  // when the test ends.
  auto window = std::make_unique<TForm_DaoGouXiaoShouTongJi>();
  window->show();
  EXPECT_EQ(window->rateEdit()->text(), "3");
  EXPECT_FALSE(window->grid()->isOpen()) << "nothing before 统计";
  window->timeRange()->setStart(kStart);
  window->timeRange()->setEnd(kEnd);
  window->command("ToolButton_ToWeb")->trigger();
  EXPECT_TRUE(prompts.shown().isEmpty()) << "no export without a result";

  // "3%" is not a plain number: the query is refused and the grid stays closed.
  TypeOver(window->rateEdit(), "3%");
  window->BitBtn_Query_DtClick();
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("请确保输入的是纯数字！")});
  EXPECT_FALSE(window->grid()->isOpen());
  TypeOver(window->rateEdit(), "3");
  window->BitBtn_Query_DtClick();
  DataGrid &grid = *window->grid();
  ASSERT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.model().displayText(0, grid.columnOfField("TiCheng")), QStringLiteral("￥30"));
  EXPECT_EQ(grid.footerText(0), QStringLiteral("总计：1笔"));

  const QString file = home.file("daogou.htm");
  prompts.answerFile(file);
  // The web export and the workbook export suggest the same base name, with .htm and then .xlsx.
  window->command("ToolButton_ToWeb")->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].directory, QStringLiteral("导购员销售统计【2024-5-1 10：30：00】.htm"));
  EXPECT_TRUE(QFile::exists(file));

  OpenedFiles opened;
  prompts.answerFile(home.file("daogou"));
  window->command("ToolButton_ToExcel")->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, QStringLiteral("导购员销售统计【2024-5-1 10：30：00】.xlsx"));
  EXPECT_EQ(opened.opened, QStringList{home.file("daogou.xlsx")});

  // Closing stores the typed rate even though no query was run with it, and a new window shows it
  // again.
  TypeOver(window->rateEdit(), "5");
  window.reset();
  EXPECT_EQ(GetConfigStr(db(), "LabeledEdit_BiLi_Text", "3"), "5");
  window = std::make_unique<TForm_DaoGouXiaoShouTongJi>();
  window->show();
  EXPECT_EQ(window->rateEdit()->text(), "5");
}

} // namespace
