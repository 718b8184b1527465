// The goods list of the cubby and owner views on a real database: what it
// lists and how it marks rows, the quick find over the owner's goods, the
// rights on its columns, its commands' refusals, the label window it hands
// goods to, the reload on the same row, and the plans of its statements.
#include "ui/cubbies/ViewGoodsList.h"
#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/ShopSettings.h"
#include "goods/ViewGoods.h"
#include "reports/Report.h"
#include "reports/ReportPresenter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestShop.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridView.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_DaYinTiaoMa.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Fixture on a logged-in window: two owners, three leased cubbies (A01 and A02 to zhang, B01 to
// li) and four goods, two of them in A01.
class ViewGoodsListTest : public LoggedInWindowTest {
protected:
  // now is set before the base SetUp runs; tests build promotion end times and expected titles
  // from it.
  ViewGoodsListTest() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    AppPath = home.path();
    TestShop shop(db());
    zhang = shop.addOwner(QStringLiteral("张晓梅"), QStringLiteral("K3"));
    li = shop.addOwner(QStringLiteral("李明"), QStringLiteral("K4"));
    shop.lease(zhang, "A01");
    shop.lease(zhang, "A02");
    shop.lease(li, "B01");
    // The scarf's 10 pieces at 19.9 and the bowl's half piece at 6 give the A01 footer: 10 × 19.9
    // + 0.5 × 6 = 202, over 10.5 pieces.
    scarf = shop.addGoods({.num = "TSY001",
                           .name = QStringLiteral("红色围巾"),
                           .owner = zhang,
                           .danJia = 19.9,
                           .stock = 10,
                           .geZi = "A01"});
    bowl = shop.addGoods({.num = "TSY002",
                          .name = QStringLiteral("小瓷碗"),
                          .owner = zhang,
                          .danJia = 6,
                          .stock = 0.5,
                          .geZi = "A01"});
    shop.addGoods({.num = "TSY003",
                   .name = QStringLiteral("蓝色围巾"),
                   .owner = zhang,
                   .danJia = 25,
                   .stock = 2,
                   .geZi = "A02"});
    shop.addGoods({.num = "LM001",
                   .name = QStringLiteral("白色围巾"),
                   .owner = li,
                   .danJia = 30,
                   .stock = 1,
                   .geZi = "B01"});
  }

  void TearDown() override {
    // The list is destroyed and every top-level window closed, then deferred deletes run, so no
    // window outlives this test into the base TearDown or the next test.
    list.reset();
    for (QWidget *top : QApplication::topLevelWidgets())
      top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LoggedInWindowTest::TearDown();
  }

  WuPinOwner owner(const ShopOwner &o) const { return {o.name, o.pwd, o.id}; }

  // The cubby view's list on one of Zhang's cubbies, shown.
  ViewGoodsList &cubbyList(const QString &geZi = QStringLiteral("A01"),
                           GoodsListHost host = GoodsListHost::GeZiView) {
    // A new list replaces any earlier one, which the unique_ptr destroys; the cubby view gets one
    // cubby and shows its goods, the owner view gets no cubby and shows all the owner's goods.
    list = std::make_unique<ViewGoodsList>(host);
    // Prepare receives the name of the hosting form, chosen by host.
    list->Prepare(host == GoodsListHost::GeZiView ? "Form_GeZiView" : "Form_KeHuManager");
    list->SetContext(owner(zhang), host == GoodsListHost::GeZiView ? geZi : QString());
    if (host == GoodsListHost::GeZiView)
      list->ShowCubbyGoods(geZi);
    else
      list->ShowOwnerGoods();
    list->show();
    return *list;
  }

  // Sorted, so comparisons ignore row order.
  QStringList listedNames() const {
    QStringList names;
    for (int row = 0; row < list->grid()->rowCount(); ++row)
      names << list->grid()->model().value(row, QStringLiteral("WuPin")).toString();
    names.sort();
    return names;
  }

  // The background of the row with this ID, or an invalid colour when the row has none or is not
  // listed.
  QColor background(qint64 id) const {
    const GridModel &model = list->grid()->model();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.value(row, QStringLiteral("ID")).toLongLong() == id)
        return model.data(model.index(row, 0), Qt::BackgroundRole).value<QColor>();
    return QColor();
  }

  // Types the text into the find box one character at a time, as an
  // input method hands Chinese over.
  void typeFind(const QString &text) {
    QLineEdit *find = list->quickFind();
    find->clear();
    // Each insert is a separate edit, so every intermediate text passes through the box.
    for (const QChar ch : text)
      find->insert(QString(ch));
  }

  static QStringList sorted(QStringList names) {
    names.sort();
    return names;
  }

  ShopOwner zhang, li;
  qint64 scarf = 0, bowl = 0;
  std::unique_ptr<ViewGoodsList> list;
};

TEST_F(ViewGoodsListTest, ACubbysGoodsShowWithTheirValuesAndWarnings) {
  ViewGoodsList &goods = cubbyList();
  DataGrid *grid = goods.grid();
  EXPECT_EQ(listedNames(), sorted({QStringLiteral("红色围巾"), QStringLiteral("小瓷碗")}))
      << "only the cubby's goods";
  EXPECT_EQ(grid->footerText(grid->columnOfField("WuPin")), QStringLiteral("总计：2笔"));
  EXPECT_EQ(grid->footerText(grid->columnOfField("LingShouJinE")), QStringLiteral("￥202"));
  EXPECT_EQ(grid->footerText(grid->columnOfField("ShuLiang")), QStringLiteral("10.5件"));
  // Half a piece is under one, so the bowl takes WarnColor; the scarf's 10 leave it without a
  // background.
  EXPECT_EQ(background(bowl), WarnColor()) << "half a piece left";
  EXPECT_FALSE(background(scarf).isValid());

  // With promotions as the member benefit, a promotion still running marks
  // its goods, out of stock or not; one that has ended does not.
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = 2; });
  const QString tomorrow = ToStorageText(now.addDays(1));
  Query(db(), "Update WuPin Set CXEndDt = :End Where ID in (:A, :B)")
      .bind(":End", tomorrow)
      .bind(":A", scarf)
      .bind(":B", bowl)
      .exec();
  // ReloadKeepRow reads the database again, so the new end times show.
  goods.ReloadKeepRow();
  EXPECT_EQ(background(bowl), QColor(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(background(scarf), QColor(0xC0, 0xDC, 0xC0));
  Query(db(), "Update WuPin Set CXEndDt = :End Where ID = :ID")
      .bind(":End", ToStorageText(now.addSecs(-60)))
      .bind(":ID", bowl)
      .exec();
  goods.ReloadKeepRow();
  EXPECT_EQ(background(bowl), WarnColor()) << "the promotion ended a minute ago";
  // At 1 even a running promotion marks nothing, and the bowl shows its stock warning again.
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = 1; });
  Query(db(), "Update WuPin Set CXEndDt = :End").bind(":End", tomorrow).exec();
  goods.ReloadKeepRow();
  EXPECT_EQ(background(bowl), WarnColor()) << "promotions mark nothing under another benefit";
}

class ViewGoodsListWithoutCostRight : public ViewGoodsListTest {
protected:
  // A rights string under which cost columns and the editing commands stay hidden.
  ViewGoodsListWithoutCostRight() { rights = QStringLiteral("_13_14_76_"); }
};

TEST_F(ViewGoodsListWithoutCostRight, CostColumnsStayHiddenAlsoAfterTheChooser) {
  ViewGoodsList &goods = cubbyList();
  DataGrid *grid = goods.grid();
  for (const char *cost : {"ChengBenJia", "KuCunChengBen"})
    EXPECT_FALSE(grid->isColumnVisible(grid->columnOfField(cost))) << cost;
  for (const char *hidden : {"ToolButton_AddWuPin", "ToolButton_ShanChu", "ToolButton_ShangHuo",
                             "N_ChangeBox", "ToolButton_DaZhe", "N_CuXiao"})
    EXPECT_FALSE(goods.command(hidden)->isVisible()) << hidden;
  for (const char *shown : {"ToolButton_Print", "N_AddTiaoMa", "ToolButton_Export", "N_ConfigColumns"})
    EXPECT_TRUE(goods.command(shown)->isVisible()) << shown;

  // The chooser is answered as it opens modally: every field ticked, including the cost ones, to
  // show ticking them still does not reveal them.
  OnModal<TForm_GridConfig>([](TForm_GridConfig &chooser) {
    for (int i = 0; i < chooser.CheckListBox_Field->count(); ++i)
      chooser.CheckListBox_Field->item(i)->setCheckState(Qt::Checked);
    chooser.Button_OK->click();
  });
  goods.command("N_ConfigColumns")->trigger();
  EXPECT_TRUE(grid->isColumnVisible(grid->columnOfField("BeiZhu"))) << "the chooser did show the others";
  for (const char *cost : {"ChengBenJia", "KuCunChengBen"})
    EXPECT_FALSE(grid->isColumnVisible(grid->columnOfField(cost))) << cost << " after the chooser";
}

TEST_F(ViewGoodsListTest, TheQuickFindSearchesTheOwnersGoodsInEveryCubby) {
  ViewGoodsList &goods = cubbyList();
  typeFind(QStringLiteral("围巾"));
  EXPECT_EQ(listedNames(), sorted({QStringLiteral("红色围巾"), QStringLiteral("蓝色围巾")}))
      << "Zhang's scarf in A02 too, never Li's";
  // By cubby number without case: only the scarf in A02.
  typeFind(QStringLiteral("a02"));
  EXPECT_EQ(listedNames(), sorted({QStringLiteral("蓝色围巾")})) << "by cubby, without case";

  typeFind(QStringLiteral("围"));
  EXPECT_EQ(listedNames(), sorted({QStringLiteral("红色围巾"), QStringLiteral("蓝色围巾")}))
      << "one Chinese character is worth a search";

  // A text too short to search (one byte), or none, brings the cubby's list
  // back.
  for (const QString &text : {QStringLiteral("T"), QStringLiteral(" 5 "), QString()}) {
    // A real search comes first each time, so the test sees the cubby's list come back, not simply
    // stay.
    typeFind(QStringLiteral("围巾"));
    typeFind(text);
    EXPECT_EQ(listedNames(), sorted({QStringLiteral("红色围巾"), QStringLiteral("小瓷碗")}))
        << text.toStdString();
  }

  // Without an owner there is nothing to search in.
  goods.CloseList();
  // With an empty owner the find opens no list at all.
  goods.SetContext({}, QString());
  typeFind(QStringLiteral("围巾"));
  EXPECT_FALSE(goods.isListOpen());
}

TEST_F(ViewGoodsListTest, TheQuickFindTakesPatternCharactersLiterallyAndStopsAtItsCap) {
  {
    TestShop shop(db());
    Transaction many(db());
    // The 309 goods are added in one committed transaction before the list opens.
    shop.addGoods(
        {.num = "P1", .name = QStringLiteral("50%羊毛"), .owner = zhang, .stock = 1, .geZi = "A01"});
    shop.addGoods(
        {.num = "P2", .name = QStringLiteral("50支羊毛"), .owner = zhang, .stock = 1, .geZi = "A01"});
    shop.addGoods({.num = "P3", .name = QStringLiteral("AB_1"), .owner = zhang, .stock = 1, .geZi = "A01"});
    shop.addGoods({.num = "P4", .name = QStringLiteral("ABC1"), .owner = zhang, .stock = 1, .geZi = "A01"});
    for (int i = 0; i < 305; ++i)
      shop.addGoods({.num = QStringLiteral("M%1").arg(i),
                     .name = QStringLiteral("玻璃杯%1").arg(i),
                     .owner = zhang,
                     .stock = 1,
                     .geZi = "A02"});
    many.commit();
  }
  ViewGoodsList &goods = cubbyList(QString(), GoodsListHost::KeHuManager);
  // "0%" matches only the literal percent sign, not both items starting with 50; "B_" below
  // matches AB_1 but not ABC1.
  typeFind(QStringLiteral("0%"));
  EXPECT_EQ(listedNames(), sorted({QStringLiteral("50%羊毛")}));
  typeFind(QStringLiteral("B_"));
  EXPECT_EQ(listedNames(), sorted({QStringLiteral("AB_1")}));
  EXPECT_TRUE(goods.moreRowsLabel()->isHidden());

  typeFind(QStringLiteral("玻璃"));
  // 305 names match, cut to the first 300, with the more-rows label shown.
  EXPECT_EQ(goods.grid()->rowCount(), 300) << "the first rows of a wide search";
  EXPECT_FALSE(goods.moreRowsLabel()->isHidden()) << "with the line saying there are more";
  typeFind(QString());
  // 3 from SetUp, 4 and 305 added here: 312 rows, with no cap and the label hidden again.
  EXPECT_EQ(goods.grid()->rowCount(), 3 + 4 + 305) << "the owner's whole list has no cap";
  EXPECT_TRUE(goods.moreRowsLabel()->isHidden());
}

TEST_F(ViewGoodsListTest, SelectAllTogglesItsCaptionInEitherView) {
  const struct {
    GoodsListHost host;
    QString chosenCaption;
  } views[] = {{GoodsListHost::GeZiView, QStringLiteral("取消选择")},
               {GoodsListHost::KeHuManager, QStringLiteral("全部取消选择")}};
  // Each host toggles between the same select caption and its own deselect caption.
  for (const auto &view : views) {
    ViewGoodsList &goods = cubbyList(QStringLiteral("A01"), view.host);
    QAction *selectAll = goods.command("N_SelectAll");
    ASSERT_EQ(selectAll->text(), QStringLiteral("选择全部物品"));
    selectAll->trigger();
    EXPECT_EQ(goods.grid()->selectedRows().size(), goods.grid()->rowCount());
    EXPECT_EQ(selectAll->text(), view.chosenCaption);
    selectAll->trigger();
    EXPECT_TRUE(goods.grid()->selectedRows().isEmpty());
    EXPECT_EQ(selectAll->text(), QStringLiteral("选择全部物品"));
  }
}

TEST_F(ViewGoodsListTest, CommandsThatNeedAnOwnerOrGoodsSaySo) {
  // A09 holds no goods, so the command refuses with a message before any window opens.
  ViewGoodsList &goods = cubbyList(QStringLiteral("A09"));
  goods.command("ToolButton_ShangHuo")->trigger();
  EXPECT_TRUE(prompts.sawText(QStringLiteral("没有物品，请先添加物品！")));
  EXPECT_EQ(FindWindowByCaption(QStringLiteral("上货")), nullptr);

  goods.CloseList();
  // Without an owner, adding and deleting each refuse with their own message.
  goods.SetContext({}, QString());
  goods.command("ToolButton_AddWuPin")->trigger(); // would block in the editor
  EXPECT_TRUE(prompts.sawText(QStringLiteral("该格子不是在租状态，不能添加物品！")));
  goods.command("ToolButton_ShanChu")->trigger();
  EXPECT_TRUE(prompts.sawText(QStringLiteral("请先选择格主！")));
  EXPECT_EQ(prompts.shown().size(), 3) << "messages only, no questions";
}

// The owner view lists the goods with the first row drawn as current and
// none selected: that row is what a batch command works on. Without a
// current row either, the command asks for a choice before any question, and
// nothing is changed, said to be done, or logged.
TEST_F(ViewGoodsListTest, BatchCommandsWorkOnTheCurrentRowWhenNoneIsSelected) {
  // Each command runs twice: first with no current row, showing only the choose message, then with
  // row 0 current, its questions answered and, for the discounts, a value typed into the dialog.
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = 2; }); // promotions are the member benefit
  const struct {
    const char *command;
    int questions;
    const char *discount; // typed into the dialog, or none
    QString done, choose;
    QString changed; // what the current goods item shows afterwards
  } cases[] = {
      {"N_DaZhe", 2, "8", QStringLiteral("批量打折成功！"), QStringLiteral("请选择要打折的物品！"),
       "Select DanJia From WuPin Where ID = :ID"},
      {"N_CuXiao", 1, "9", QStringLiteral("促销折扣设置完成！"),
       QStringLiteral("请选择要设置促销折扣的物品！"), "Select CXZheKou From WuPin Where ID = :ID"},
      {"N_ShanChu", 2, nullptr, QStringLiteral("删除成功！"), QStringLiteral("请选择要删除的物品！"),
       "Select count(*) From WuPin Where ID = :ID"},
  };
  auto read = [&](const QString &sql, qint64 id = 0) {
    Query q(db(), sql);
    if (id)
      q.bind(":ID", id);
    // -1 when the query returns no row.
    return q.next() ? q.value(0).toDouble() : -1;
  };
  for (const auto &c : cases) {
    ViewGoodsList &goods = cubbyList(QString(), GoodsListHost::KeHuManager);
    DataGrid *grid = goods.grid();
    ASSERT_TRUE(grid->selectedRows().isEmpty()) << c.command;
    const qint64 current = grid->currentValue(QStringLiteral("ID")).toLongLong();
    ASSERT_GT(current, 0) << c.command;
    const double before = read(c.changed, current);
    const double logLines = read("Select count(*) From RiZhi");

    // No current row: a message, no question.
    grid->view()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const qsizetype shown = prompts.shown().size();
    goods.command(c.command)->trigger();
    EXPECT_EQ(prompts.texts().mid(shown), QStringList{c.choose}) << c.command;
    EXPECT_EQ(read(c.changed, current), before) << c.command;

    // The current row drawn as chosen.
    grid->setCurrentRow(0);
    ASSERT_TRUE(grid->selectedRows().isEmpty()) << c.command;
    for (int i = 0; i < c.questions; ++i)
      prompts.answer(TiShi_Yes);
    if (c.discount)
      OnModal([typed = QString::fromLatin1(c.discount)](QDialog &dialog) {
        TypeOver(dialog.findChild<QLineEdit *>(QStringLiteral("LabeledEdit_ZheKou")), typed);
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn_OK"))->click();
      });
    goods.command(c.command)->trigger();
    EXPECT_EQ(prompts.texts().last(), c.done) << c.command;
    EXPECT_EQ(prompts.unexpected(), 0) << c.command;
    // Deletion turns the count from 1 to 0; the discounts change the price or the promotion
    // discount.
    EXPECT_NE(read(c.changed, current), before) << c.command;
    EXPECT_EQ(read("Select count(*) From RiZhi"), logLines + 1)
        << c.command << ": one log line for what was done";
  }
  // The benefit setting is set to 0 once all three commands have run.
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = 0; });
}

TEST_F(ViewGoodsListTest, AnOpenLabelWindowIsGivenTheGoodsInsteadOfASecondOne) {
  ViewGoodsList &goods = cubbyList();
  TForm_DaYinTiaoMa *labels = OpenDaYinTiaoMa();
  ASSERT_NE(labels, nullptr);
  // The spy must report the already open window, proving it was reused rather than a second
  // opened.
  QSignalSpy shown(&goods, &ViewGoodsList::labelWindowShown);
  goods.grid()->clearSelection();
  // Finds which of A01's two rows holds the scarf, since their order is not fixed here.
  const int scarfRow = goods.grid()->model().value(0, QStringLiteral("ID")).toLongLong() == scarf ? 0 : 1;
  goods.grid()->view()->selectRow(scarfRow);
  goods.command("N_AddTiaoMa")->trigger();
  // Delivers posted events so queued window work finishes before the windows are counted.
  QCoreApplication::sendPostedEvents();

  int labelWindows = 0;
  for (QWidget *top : QApplication::topLevelWidgets())
    labelWindows += top->isVisible() && top->windowTitle() == QStringLiteral("打印条码");
  EXPECT_EQ(labelWindows, 1);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0][0].value<QWidget *>(), labels);
  EXPECT_EQ(labels->LabeledEdit_Name->text(), QStringLiteral("红色围巾")) << "the current row's goods";
  EXPECT_EQ(goods.grid()->currentRow(), scarfRow);
  Query queued(db(), "Select count(*) from TiaoMaTab");
  ASSERT_TRUE(queued.next());
  // The scarf's stock of 10 queues 10 labels.
  EXPECT_EQ(queued.value(0).toInt(), 10) << "one label per piece of the chosen scarf";
}

TEST_F(ViewGoodsListTest, AReloadStaysOnTheSameRow) {
  ViewGoodsList &goods = cubbyList(QString(), GoodsListHost::KeHuManager);
  ASSERT_EQ(goods.grid()->rowCount(), 3);
  goods.grid()->setCurrentRow(2);
  TestShop(db()).addGoods(
      {.num = "TSY009", .name = QStringLiteral("新到茶杯"), .owner = zhang, .geZi = "A02"});
  // The posted WM_DATACHANGED makes the list reload; the new goods gives 4 rows while the current
  // row stays at index 2.
  QCoreApplication::postEvent(&goods, new WindowMessageEvent(WM_DATACHANGED, 0, 0));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(goods.grid()->rowCount(), 4);
  EXPECT_EQ(goods.grid()->currentRow(), 2);

  goods.CloseList();
  goods.ReloadKeepRow();
  EXPECT_FALSE(goods.isListOpen()) << "a closed list stays closed";
}

TEST_F(ViewGoodsListTest, EachViewExportsAndPrintsUnderItsOwnNameAndTemplate) {
  QDir().mkpath(home.file("Files/baobiao"));
  // The report templates are copied into the test home, where the print and export commands look
  // for them.
  for (const char *name : {"GeZiKuCun.fr3", "GeZhuKuCun.fr3"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(TSY_RESOURCES_DIR "Files/baobiao/") + name,
                            home.file(QStringLiteral("Files/baobiao/") + name)));
  const struct {
    GoodsListHost host;
    QString name;
  } views[] = {{GoodsListHost::GeZiView, QStringLiteral("A01")},
               {GoodsListHost::KeHuManager, QStringLiteral("张晓梅")}};
  for (const auto &view : views) {
    SCOPED_TRACE(view.name.toStdString());
    ViewGoodsList &goods = cubbyList(QStringLiteral("A01"), view.host);
    // The view's name, cubby number or owner name, followed by the fixed clock's stamp and a
    // suffix.
    const QString title = view.name + QStringLiteral("【2024-5-20 10：30：00】存货");

    RecordingPresenter presenter;
    goods.command("N_PrintReport")->trigger();
    ASSERT_EQ(presenter.previewed.size(), 1);
    EXPECT_TRUE(presenter.previewed[0].contains(QStringLiteral("统计时间：2024-5-20")));
    EXPECT_TRUE(presenter.previewed[0].contains(QStringLiteral("红色围巾"))) << "the list's goods";

    QString suggested;
    const QString page = home.file(view.name + ".htm");
    // The stub records the proposed file name and returns the page path, so no dialog opens.
    goods.setWebPageFileChooser([&](const QString &proposed) {
      suggested = proposed;
      return page;
    });
    goods.command("N_ExportHtml")->trigger();
    EXPECT_EQ(suggested, title + ".htm");
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("统计时间：2024-5-20")));
    EXPECT_TRUE(html.contains(QStringLiteral("小瓷碗")));
    EXPECT_TRUE(prompts.sawText(QStringLiteral("导出完成！")));

    OpenedFiles opened;
    prompts.fileRequests.clear();
    // The answer has no extension; the export adds .xlsx, as the opened path shows.
    prompts.answerFile(home.file(view.name));
    goods.command("ToolButton_Export")->trigger();
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    // The proposed file name arrives in the request's directory field.
    EXPECT_EQ(prompts.fileRequests[0].directory, title + ".xlsx");
    EXPECT_EQ(opened.opened, QStringList{home.file(view.name + ".xlsx")});
  }
}

TEST_F(ViewGoodsListTest, TheListsStatementsFindTheirGoodsThroughAnIndex) {
  for (const Statement &statement : {CubbyGoodsListStatement("A01"), OwnerKeyGoodsListStatement("K3"),
                                     QuickFindGoodsStatement("K3", "围巾")})
    EXPECT_TRUE(ReadsNoLargeTableWhole(db(), statement.sql));
}

} // namespace
