// The stock-take dialog, its records window and the inventory statistics
// driven as an operator drives them, on a real database with scripted
// answers and a recording report preview.
#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Session.h"
#include "goods/InventoryStatistics.h"
#include "goods/StockTake.h"
#include "reports/Report.h"
#include "reports/ReportPresenter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/PieLabelFaults.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/GridEditing.h"
#include "ui/common/GridView.h"
#include "ui/goods/Form_PanDian.h"
#include "ui/goods/Form_PanDianQuery.h"
#include "ui/goods/Form_WuPinPanDian.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLegend>
#include <QMdiArea>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Drives three goods windows through their own slots and checks what the operator would see:
// TForm_PanDian for counting stock, TForm_PanDianQuery for the saved records, and
// TForm_WuPinPanDian for the statistics. The fixture runs on a real database and fixes the clock.
// It adds two owners, one shelf with cubbies A01 and B02, three categories and four goods, and
// shows an MDI area that the child windows open in. Checks read grid columns by field name,
// footers and the background role of a row's first cell. They also read the texts recorded in
// prompts and the stock stored in WuPin. Report previews go to a RecordingPresenter, and each
// print test first copies its report template into home.
class StockTakeWindows : public LoggedInWindowTest {
protected:
  // The fixed clock gives the batch number 2024520103000 (year, unpadded month and day, then
  // 103000). It also gives every date that the windows print or put into file names, such as
  // 2024-5-20 and 10：30：00.
  StockTakeWindows() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // The owner names are the tree labels that openOwner and the statistics query look up, so
    // renaming them breaks those lookups.
    zhang = shop().addOwner(QStringLiteral("张晓梅"), QStringLiteral("K3"));
    li = shop().addOwner(QStringLiteral("李娜"), QStringLiteral("K4"));
    // Categories 1 to 3 must exist before addGoods, because addGoods reads each category's text by
    // ID.
    db().exec("Insert Into HuoJia (ID, Text) Values (1, '一号架');"
              "Insert Into GeZi (Num, HuoJiaID, State) Values ('A01', 1, 1), ('B02', 1, 1);"
              "Insert Into LeiBie (ID, Text) Values (1, '饰品'), (2, '文具'), (3, '玩具')");
    area.resize(1200, 700);
    area.show();
    // A1 (5 pieces) and A2 (3) belong to 张晓梅 in A01, and B1 (0.5) and B2 (0) belong to 李娜 in B02.
    // Categories 1, 2, 2 and 3 give 饰品 5, 文具 3.5 and 玩具 0, the figures the pie test expects. Each
    // item has price 10 and cost 6.
    bag = addGoods("A1", QStringLiteral("帆布包"), zhang, "A01", 5, 1);
    cup = addGoods("A2", QStringLiteral("水杯"), zhang, "A01", 3, 2);
    addGoods("B1", QStringLiteral("笔记本"), li, "B02", 0.5, 2);
    addGoods("B2", QStringLiteral("拼图"), li, "B02", 0, 3);
  }

  void TearDown() override {
    area.closeAllSubWindows();
    LoggedInWindowTest::TearDown();
  }

  TestShop shop() { return TestShop(db()); }

  qint64 addGoods(const QString &num, const QString &name, const ShopOwner &owner, const QString &geZi,
                  double stock, qint64 leiBieId) {
    // The category text is read here and stored with the goods, so LeiBie must already hold
    // leiBieId. If it does not, next() fails and the goods get an invalid value as its category.
    Query category(db(), "Select Text from LeiBie where ID = :ID");
    category.bind(":ID", leiBieId).next();
    return shop().addGoods({.num = num,
                            .name = name,
                            .owner = owner,
                            .danJia = 10,
                            .stock = stock,
                            .geZi = geZi,
                            .chengBenJia = 6,
                            .leiBieID = leiBieId,
                            .leiBie = category.value(0)});
  }

  double stockOf(qint64 id) {
    Query q(db(), "Select ShuLiang from WuPin where ID = :ID");
    q.bind(":ID", id);
    // Returns -1 when no goods row has that ID, so a deleted item never passes for zero stock.
    return q.next() ? q.value(0).toDouble() : -1;
  }

  void copyTemplate(const QString &name) {
    QDir().mkpath(home.file("Files/baobiao"));
    // The report windows load their template from Files/baobiao under home, so a print test fails
    // at preview unless this copy succeeds first.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TSY_RESOURCES_DIR) + "Files/baobiao/" + name,
                            home.file("Files/baobiao/" + name)));
  }

  static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text) {
    // MatchRecursive also searches below the top level, so owners and cubbies nested under a root
    // are found. When a label appears more than once, the first match wins.
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  static QStringList column(const DataGrid &grid, const QString &field) {
    QStringList values;
    for (int row = 0; row < grid.rowCount(); ++row)
      values << grid.model().value(row, field).toString();
    return values;
  }

  static QColor background(const DataGrid &grid, int row) {
    // Only column 0 is read, so these checks assume a row is coloured as a whole.
    return grid.model().data(grid.model().index(row, 0), Qt::BackgroundRole).value<QColor>();
  }

  // The stock-take dialog as the operator sees it, the owner 张晓梅 loaded.
  std::unique_ptr<TForm_PanDian> openOwner() {
    auto dialog = std::make_unique<TForm_PanDian>();
    dialog->show();
    // Selecting the owner's tree item is what loads his goods into the worksheet. Without it the
    // grid stays empty.
    dialog->TreeView_GeZhu->setCurrentItem(node(dialog->TreeView_GeZhu, QStringLiteral("张晓梅")));
    return dialog;
  }

  ShopOwner zhang, li;
  QMdiArea area;
  qint64 bag = 0, cup = 0;
};

// ------------------------------------------------------------ stock-take

TEST_F(StockTakeWindows, AnOwnerIsCountedByScanningAndHisStockCorrectedAfterComputing) {
  auto dialog = openOwner();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("库存盘点"));
  EXPECT_EQ(dialog->Edit_PiHao->text(), "2024520103000");
  // Focus starts in the barcode field, so a scanner can type into it at once.
  EXPECT_EQ(dialog->focusWidget(), dialog->Edit_TiaoMa);
  EXPECT_EQ(column(*dialog->DBGridEh_WuPin, "WuPinNum"), QStringList({"A1", "A2"}));

  // Saving before the gains and losses are computed only prompts, and the stock of 5 stays
  // untouched.
  dialog->Button_XiuGaiClick();
  EXPECT_EQ(prompts.texts().last(), kStockTakeComputeFirst);
  EXPECT_EQ(stockOf(bag), 5);

  dialog->findChild<QAction *>("N_ZhiLing")->trigger();
  TypeOver(dialog->Edit_TiaoMa, "A1");
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(dialog->Edit_TiaoMa, Qt::Key_Return);
  EXPECT_EQ(dialog->lastScanned(), "A1");
  EXPECT_EQ(background(*dialog->DBGridEh_WuPin, 0), MoneyGreenColor()) << "the scanned row stands out";
  dialog->Button_JiSuan->click();
  EXPECT_TRUE(dialog->computed());
  // YingKui is the counted amount minus the stock. A1: 4 − 5 = −1. A2: 0 − 3 = −3, so A2's count
  // stands at 0. The footer adds them: −4件.
  EXPECT_EQ(column(*dialog->DBGridEh_WuPin, "YingKui"), QStringList({"-1", "-3"}));
  EXPECT_EQ(dialog->DBGridEh_WuPin->footerText(6), "-4件");
  EXPECT_EQ(background(*dialog->DBGridEh_WuPin, 1), QColor(212, 208, 200)) << "a loss";

  // Once computed, saving writes the counted amounts into WuPin, so A1 becomes 4 and A2 becomes 0,
  // and it empties the worksheet.
  dialog->Button_XiuGaiClick();
  EXPECT_EQ(prompts.texts().last(), kStockTakeDone);
  EXPECT_EQ(stockOf(bag), 4);
  EXPECT_EQ(stockOf(cup), 0);
  EXPECT_EQ(dialog->DBGridEh_WuPin->rowCount(), 0);
}

TEST_F(StockTakeWindows, TypedCountsAreCheckedAndTheWorksheetOutlivesTheDialog) {
  {
    auto dialog = openOwner();
    EditableGridModel &model = dialog->DBGridEh_WuPin->model();
    // The count column is found by field name, because its position in the grid is not fixed here.
    const QModelIndex count = model.index(0, model.columnOfField("PanDianShuLiang"));
    EXPECT_FALSE(model.flags(model.index(0, model.columnOfField("ShuLiang"))) & Qt::ItemIsEditable);
    // A count that is not a number is refused with a prompt and the cell keeps its value. The next
    // setData then takes 2.
    EXPECT_FALSE(model.setData(count, "3a"));
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字！"));
    EXPECT_TRUE(model.setData(count, "2"));
    ASSERT_TRUE(model.postRow());
    dialog->Button_JiSuanClick();
    // A1: 2 − 5 = −3. A2 was never typed, so its count still equals its stock of 3, which gives 0
    // and no row colour.
    EXPECT_EQ(column(*dialog->DBGridEh_WuPin, "YingKui"), QStringList({"-3", "0"}));
    EXPECT_EQ(background(*dialog->DBGridEh_WuPin, 1), QColor()) << "no difference, no colour";
  }
  // The first dialog has been destroyed at the closing brace. The counts 2 and 3 come back from
  // the database, not from that dialog.
  auto reopened = std::make_unique<TForm_PanDian>();
  reopened->show();
  EXPECT_EQ(column(*reopened->DBGridEh_WuPin, "PanDianShuLiang"), QStringList({"2", "3"}));
  EXPECT_FALSE(reopened->computed()) << "the gains and losses are computed again after reopening";
  reopened->Button_XiuGaiClick();
  EXPECT_EQ(prompts.texts().last(), kStockTakeComputeFirst);

  // A cubby loads its goods, whoever owns them.
  reopened->PageControl_Left->setCurrentWidget(reopened->TreeView_GeZi);
  reopened->TreeView_GeZi->setCurrentItem(node(reopened->TreeView_GeZi, "B02"));
  EXPECT_EQ(column(*reopened->DBGridEh_WuPin, "WuPinNum"), QStringList({"B1", "B2"}));
  // This answer is consumed by the clearing question, so the worksheet is emptied only because Yes
  // was queued first.
  prompts.answer(TiShi_Yes);
  reopened->Button_QingKongClick();
  EXPECT_EQ(prompts.texts().last(), kStockTakeClearQuestion);
  EXPECT_EQ(reopened->DBGridEh_WuPin->rowCount(), 0);
}

TEST_F(StockTakeWindows, TheWorksheetIsPrintedAndExportedOnceComputed) {
  copyTemplate("PanDianJieGuo.fr3");
  RecordingPresenter presenter;
  auto dialog = openOwner();
  // Printing before computing only prompts, so nothing reaches the presenter.
  dialog->Button_PrintClick();
  EXPECT_EQ(prompts.texts().last(), kStockTakeComputeFirst);
  EXPECT_TRUE(presenter.previewed.isEmpty());

  dialog->Button_JiSuanClick();
  dialog->Button_PrintClick();
  ASSERT_EQ(presenter.previewed.size(), 1);
  const QStringList printed = presenter.previewed[0];
  // The preview carries the logged-in operator and the date of the fixed clock.
  EXPECT_TRUE(printed.contains(QStringLiteral("盘点人：管理员")));
  EXPECT_TRUE(printed.contains(QStringLiteral("时间：2024-5-20")));
  EXPECT_TRUE(printed.contains(QStringLiteral("帆布包")));

  // The scripted file answer is queued before the export asks for a path. The directory that the
  // export proposed is checked afterwards.
  prompts.answerFile(home.file("worksheet.htm"));
  dialog->Button_ExportWebClick();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  EXPECT_EQ(prompts.fileRequests[0].directory, QStringLiteral("盘点记录导出.htm"));
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("导出完成！"));
  QFile page(home.file("worksheet.htm"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QStringLiteral("打印人：管理员")));

  // OpenedFiles records the files the export opens instead of launching them. The .xlsx suffix is
  // added to the chosen path.
  OpenedFiles opened;
  prompts.answerFile(home.file("worksheet"));
  dialog->Button_ExportExcel->click();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, QStringLiteral("盘点记录导出【2024-5-20 10：30：00】.xlsx"));
  EXPECT_EQ(opened.opened, QStringList{home.file("worksheet.xlsx")});
}

TEST_F(StockTakeWindows, TheRecordsAreListedByBatchAndBySearch) {
  // These three calls build a finished stock take of 张晓梅's goods without the dialog: load his
  // worksheet, set every count to 0, then apply it under batch 2024520103000.
  LoadOwnerWorksheet(db(), "1", zhang.id);
  ZeroWorksheetCounts(db(), "1");
  ApplyStockTake(db(), {"1", "管理员", "2024520103000", Now()});

  auto *records = ShowChildForm<TForm_PanDianQuery>(&area);
  // Opening the window a second time hands back the same child window.
  EXPECT_EQ(ShowChildForm<TForm_PanDianQuery>(&area), records) << "one records window";
  EXPECT_EQ(records->windowTitle(), QStringLiteral("盘点记录查询"));
  QTreeWidgetItem *root = records->TreeView_PiHao->topLevelItem(0);
  ASSERT_EQ(root->text(0), QStringLiteral("盘点批号"));
  ASSERT_EQ(root->childCount(), 1);
  records->TreeView_PiHao->setCurrentItem(root->child(0));
  // With every count at 0, A1 gives 0 − 5 = −5 and A2 gives 0 − 3 = −3.
  EXPECT_EQ(column(*records->DBGridEh_PanDian, "YingKui"), QStringList({"-5", "-3"}));
  EXPECT_EQ(background(*records->DBGridEh_PanDian, 0), QColor(212, 208, 200));

  records->ComboBox_Field->setCurrentIndex(2);
  // With field index 2, the lower-case key a2 still finds A2, so this search ignores case.
  TypeOver(records->Edit_Key, "a2");
  EXPECT_EQ(column(*records->DBGridEh_PanDian, "WuPinNum"), QStringList({"A2"}));
  records->ComboBox_Field->setCurrentIndex(1);
  TypeOver(records->Edit_Key, "A0");
  EXPECT_EQ(records->DBGridEh_PanDian->rowCount(), 2);
  // The key A0 matched both rows under field 1. After Button_JingQueClick the same key matches no
  // row.
  records->Button_JingQueClick();
  EXPECT_EQ(records->DBGridEh_PanDian->rowCount(), 0);
}

// ------------------------------------------------------------ inventory statistics

TEST_F(StockTakeWindows, ThePieHasOneSliceForEachCategoryAndKeepsItsFigures) {
  auto *statistics = ShowChildForm<TForm_WuPinPanDian>(&area);
  EXPECT_EQ(statistics->windowTitle(), QStringLiteral("物品盘点"));
  // The statistics window opens with an empty list, but the pie already holds every category.
  EXPECT_EQ(statistics->DBGridEh_WuPin->rowCount(), 0) << "empty until a category or query";
  statistics->PageControl_Right->setCurrentWidget(statistics->DBChart_WuPin);

  // Slices come back as label=value. A chart holding anything other than exactly one series
  // reports the number of series instead, so the comparison fails in a readable way.
  auto slices = [statistics] {
    QStringList found;
    const QList<QAbstractSeries *> series = statistics->DBChart_WuPin->chart()->series();
    if (series.size() != 1)
      return QStringList{"series: " + QString::number(series.size())};
    for (const QPieSlice *slice : static_cast<QPieSeries *>(series[0])->slices())
      found << slice->label() + "=" + QString::number(slice->value());
    return found;
  };
  // The total is 3.5 + 0 + 5 = 8.5 pieces. 3.5 / 8.5 gives 41.2% and 5 / 8.5 gives 58.8%. A
  // category with no stock still gets a slice at 0.0%.
  const QStringList expected = {"文具 41.2%=3.5", "玩具 0.0%=0", "饰品 58.8%=5"};
  EXPECT_EQ(slices(), expected);
  EXPECT_EQ(statistics->DBChart_WuPin->chart()->title(), QStringLiteral("物品数量分类统计"));
  const QImage image = statistics->DBChart_WuPin->grab().toImage();
  EXPECT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 100);

  // A new goods item shows in the list after WM_DATACHANGED; the pie keeps
  // its figures until the window is opened again.
  statistics->TreeView_LeiBie->setCurrentItem(statistics->TreeView_LeiBie->topLevelItem(0));
  // The first top-level category item lists all four goods.
  EXPECT_EQ(statistics->DBGridEh_WuPin->rowCount(), 4);
  addGoods("C1", QStringLiteral("贴纸"), li, "B02", 7, 1);
  // The message is posted rather than sent, so sendPostedEvents must deliver it before the list
  // can show the fifth item.
  PostWindowMessage(statistics, WM_DATACHANGED);
  QCoreApplication::sendPostedEvents(statistics);
  EXPECT_EQ(statistics->DBGridEh_WuPin->rowCount(), 5);
  EXPECT_EQ(slices(), expected);
}

// Every category's name and share stands whole beside the pie, apart from
// the others and from the pie, in a large window and in a small one: a few
// large categories, small neighbours, a long category name and "其他"; and
// thirty categories, whose labels take more than one column.
TEST_F(StockTakeWindows, ThePieShowsEverySlicesLabelWholeAndApart) {
  struct Category {
    QString leiBie;
    double stock;
  };
  // This long name is used to check that a label is placed whole, with no part of it cut off.
  const QString longName = QStringLiteral("手工编织羊毛围巾与披肩（冬季限定系列）");
  const QList<Category> few = {{"香皂护肤", 400}, {"杯具餐具", 250}, {"布艺箱包", 200},
                               {longName, 60},    {"明信片", 30},    {"书签", 25},
                               {"钥匙扣", 20},    {"贴纸", 10},      {"香薰蜡烛", 5}};
  QList<Category> thirty;
  for (int i = 0; i < 30; ++i)
    thirty.append({(i == 20 ? longName : QStringLiteral("手工香皂")) + QString::number(i), 100.0 - i});
  const struct {
    const char *what;
    QList<Category> categories;
    int slices;
    QString shown; // one slice's label
  } cases[] = {{"a few large and several small", few, 8, longName + " 6.0%"},
               {"thirty categories", thirty, 30, longName + "20 3.1%"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh window. The deferred deletes must run so that ShowChildForm
    // builds a new one from the rebuilt tables.
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Goods are deleted before categories, so no goods row is left pointing at a removed category.
    db().exec("Delete From WuPin; Delete From LeiBie");
    for (int i = 0; i < c.categories.size(); ++i) {
      Query(db(), "Insert Into LeiBie (ID, Text) Values (:ID, :Text)")
          .bind(":ID", i + 1)
          .bind(":Text", c.categories[i].leiBie)
          .exec();
      addGoods(QStringLiteral("G%1").arg(i), QStringLiteral("物品%1").arg(i), i % 2 ? li : zhang,
               i % 2 ? "B02" : "A01", c.categories[i].stock, i + 1);
    }
    area.resize(1200, 700);
    auto *statistics = ShowChildForm<TForm_WuPinPanDian>(&area);
    statistics->PageControl_Right->setCurrentWidget(statistics->DBChart_WuPin);
    QChart &chart = *statistics->DBChart_WuPin->chart();
    // value(0) gives a null pointer when the chart has no series, so the assertion below fails
    // instead of crashing.
    auto *pie = qobject_cast<QPieSeries *>(chart.series().value(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), c.slices);
    QStringList labels;
    for (const QPieSlice *slice : pie->slices())
      labels << slice->label();
    EXPECT_TRUE(labels.contains(c.shown)) << labels.join(", ").toStdString();
    EXPECT_FALSE(chart.legend()->isVisible()) << "Qt's legend beside the pie's own";
    for (const QSize size : {QSize(1200, 700), QSize(900, 520)}) {
      area.resize(size);
      // The chart lays out, then again with the room its legend takes.
      for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
      // An empty joined string means PieLabelFaults found no label that is cut off, overlapping or
      // placed on the pie. Any fault is printed with the window width.
      EXPECT_EQ(PieLabelFaults(*statistics->DBChart_WuPin).join('\n').toStdString(), "") << size.width();
    }
  }
}

TEST_F(StockTakeWindows, TheListIsChosenByCategoryQueryAndTheRestockView) {
  auto *statistics = ShowChildForm<TForm_WuPinPanDian>(&area);
  statistics->TreeView_LeiBie->setCurrentItem(node(statistics->TreeView_LeiBie, QStringLiteral("文具")));
  // 文具 holds A2 and B1.
  EXPECT_EQ(column(*statistics->DBGridEh_WuPin, "WuPinNum"), QStringList({"A2", "B1"}));
  EXPECT_EQ(
      statistics->DBGridEh_WuPin->footerText(statistics->DBGridEh_WuPin->columnOfField("KuCunChengBen")),
      QStringLiteral("￥21"));
  // Row 1 is B1, with 0.5 pieces.
  EXPECT_EQ(background(*statistics->DBGridEh_WuPin, 1), WarnColor()) << "less than one piece in stock";

  // Refreshing keeps the chosen category and its two rows.
  statistics->ToolButton_RefreshClick();
  EXPECT_EQ(statistics->TreeView_LeiBie->currentItem()->text(0), QStringLiteral("文具"));
  EXPECT_EQ(statistics->DBGridEh_WuPin->rowCount(), 2);

  statistics->Edit_Value->clear();
  // A value query with an empty value only prompts.
  statistics->runValueQuery();
  EXPECT_EQ(prompts.texts().last(), kInventoryNoValue);
  // The x is refused as it is typed, so only 1 remains in the field.
  QTest::keyClicks(statistics->Edit_Value, "1x");
  EXPECT_EQ(statistics->Edit_Value->text(), "1");
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请输入数字!"));
  statistics->ComboBox_Field->setCurrentIndex(1);
  statistics->ComboBox_Compare->setCurrentIndex(1);
  statistics->runValueQuery();
  // With field 1, compare 1 and value 1, the two goods holding less than one piece come back: B2
  // (0), then B1 (0.5).
  EXPECT_EQ(column(*statistics->DBGridEh_WuPin, "WuPinNum"), QStringList({"B2", "B1"})) << "by stock";

  // Typing an owner's name into the key field lists only his goods.
  TypeOver(statistics->Edit_Key, QStringLiteral("张晓梅"));
  EXPECT_EQ(column(*statistics->DBGridEh_WuPin, "WuPinNum"), QStringList({"A1", "A2"}));
  statistics->TreeView_LeiBie->setCurrentItem(statistics->TreeView_LeiBie->topLevelItem(0));
  // The restock view narrows the full four-row list to B1 and B2. Turning it off brings back all
  // four rows.
  statistics->setRestockView(true);
  EXPECT_EQ(column(*statistics->DBGridEh_WuPin, "WuPinNum"), QStringList({"B1", "B2"}));
  statistics->setRestockView(false);
  EXPECT_EQ(statistics->DBGridEh_WuPin->rowCount(), 4);
}

TEST_F(StockTakeWindows, WithoutTheCostRightTheCostStaysHiddenAndNoGoodsEditorOpens) {
  // The session's rights are replaced before the window opens, because the window reads them when
  // it is built.
  CurrentSession().quanXian = QStringLiteral("_13_");
  auto *statistics = ShowChildForm<TForm_WuPinPanDian>(&area);
  statistics->TreeView_LeiBie->setCurrentItem(statistics->TreeView_LeiBie->topLevelItem(0));
  DataGrid &grid = *statistics->DBGridEh_WuPin;
  EXPECT_FALSE(grid.isColumnVisible(grid.columnOfField("ChengBenJia")));
  EXPECT_FALSE(grid.isColumnVisible(grid.columnOfField("KuCunChengBen")));
  EXPECT_EQ(statistics->PopupMenu_WuPin, nullptr) << "no context menu without the export right";
  EXPECT_FALSE(statistics->ToolButton_Print->isHidden());
  // Without the right, asking for the goods editor opens no modal window.
  statistics->showGoods(0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StockTakeWindows, TheListIsPrintedAndExportedWithItsDate) {
  copyTemplate("TongJiKuCun.fr3");
  RecordingPresenter presenter;
  auto *statistics = ShowChildForm<TForm_WuPinPanDian>(&area);
  // Printing with no rows listed creates no preview.
  statistics->ToolButton_PrintClick();
  EXPECT_TRUE(presenter.previewed.isEmpty()) << "nothing listed, nothing printed";
  statistics->TreeView_LeiBie->setCurrentItem(statistics->TreeView_LeiBie->topLevelItem(0));
  statistics->setRestockView(true);
  statistics->ToolButton_PrintClick();
  ASSERT_EQ(presenter.previewed.size(), 1);
  EXPECT_TRUE(presenter.previewed[0].contains(QStringLiteral("统计时间：2024-5-20")));
  EXPECT_TRUE(presenter.previewed[0].contains(QStringLiteral("拼图")));
  // Only the rows in the restock view are printed, so 拼图 is in the preview and 帆布包 is not.
  EXPECT_FALSE(presenter.previewed[0].contains(QStringLiteral("帆布包"))) << "the rows shown";

  prompts.answerFile(home.file("goods.htm"));
  statistics->N_ExportHtmlClick();
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  // The proposed HTML name uses square brackets, and the Excel name uses 【】.
  EXPECT_EQ(prompts.fileRequests[0].directory, QStringLiteral("物品盘点导出[2024-5-20 10：30：00].htm"));
  EXPECT_TRUE(QFile::exists(home.file("goods.htm")));

  OpenedFiles opened;
  prompts.answerFile(home.file("goods"));
  statistics->N_ExportExcel->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 2);
  EXPECT_EQ(prompts.fileRequests[1].directory, QStringLiteral("物品导出【2024-5-20 10：30：00】.xlsx"));
  EXPECT_EQ(opened.opened, QStringList{home.file("goods.xlsx")});
}

} // namespace
