// The windows a shop opens on its 1366 x 768 screen, laid out offscreen on a
// screen of that size, in the program's font and skin, around the main
// window with its menu, tool and navigation bars: every list window fits the
// MDI area; the owner view's lease list and the sales statistics' pairs of
// lists show their columns whole, each wide enough for the widest value a
// shop has in it; every list of goods shows a 13-digit goods number and a
// long goods name whole, and the sales charts and the stock pie their labels
// (the pies' apart from each other); the till and the label list show a name
// of twenty Chinese characters whole; the user manager uses the screen's
// height and fits it.
#include "app/Form_Main.h"
#include "cubbies/BaseData.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/PieLabelFaults.h"
#include "tests/support/TestShop.h"
#include "ui/common/GridView.h"
#include "ui/common/ProgramLook.h"
#include "ui/cubbies/Form_GeZiView.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/Form_WuPinPanDian.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/SellStatisticsPage.h"
#include "ui/system/Form_UserManager.h"
#include "ui/system/Skins.h"
#include "ui/till/Form_Pos.h"
#include "ui/till/PosSellGrid.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The room a cell leaves around its text.
constexpr int kCellMargins = 8;

// What keeps the grid's column from showing its widest text (the cells', the
// footer's and the title's): "" when it shows them all whole.
QString columnShortfall(DataGrid &grid, const QString &field) {
  const int column = grid.columnOfField(field);
  if (column < 0)
    return field + ": no such column";
  const QTableView &view = *grid.view();
  QStringList texts{grid.footerText(column)};
  for (int row = 0; row < grid.rowCount(); ++row)
    texts << grid.model().index(row, column).data().toString();
  int needed = view.horizontalHeader()->fontMetrics().horizontalAdvance(
      grid.model().headerData(column, Qt::Horizontal).toString());
  QString widest;
  for (const QString &text : texts)
    if (view.fontMetrics().horizontalAdvance(text) > view.fontMetrics().horizontalAdvance(widest))
      widest = text;
  needed = std::max(needed, view.fontMetrics().horizontalAdvance(widest)) + kCellMargins;
  const int left = view.columnViewportPosition(column);
  const int width = view.columnWidth(column);
  if (left < 0 || left + width > view.viewport()->width())
    return QStringLiteral("%1: from %2 to %3 in a view %4 wide")
        .arg(field)
        .arg(left)
        .arg(left + width)
        .arg(view.viewport()->width());
  if (width < needed)
    return QStringLiteral("%1: %2 wide for \"%3\", which needs %4")
        .arg(field)
        .arg(width)
        .arg(widest)
        .arg(needed);
  return {};
}

// A goods number as long as they come and a name as long as a shop's get.
const QString kLongNumber = QStringLiteral("6901234567890");
const QString kLongName = QStringLiteral("手工薰衣草精油皂礼盒（大块装）");

// Brings the page that holds the widget to the front of every tab widget
// above it, up to the window.
void bringForward(QWidget *widget, const QWidget *window) {
  for (QWidget *at = widget; at && at != window; at = at->parentWidget()) {
    auto *stack = qobject_cast<QStackedWidget *>(at->parentWidget());
    if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
      tabs->setCurrentWidget(at);
  }
}

// Shows each page of each tab widget of the window in turn and checks every
// grid then shown: a column that holds the long goods number or name shows
// it whole. Adds what keeps one from it to faults; returns how many columns
// held one.
int checkGoodsColumns(QWidget *window, QStringList &faults) {
  QList<QWidget *> pages{window};
  for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
    for (int i = 0; i < tabs->count(); ++i)
      pages << tabs->widget(i);
  QSet<QString> checked;
  for (QWidget *page : pages) {
    bringForward(page, window);
    QApplication::processEvents();
    for (DataGrid *grid : window->findChildren<DataGrid *>()) {
      if (!grid->isVisible())
        continue;
      for (int column = 0; column < grid->columnCount(); ++column) {
        const QString field = grid->model().column(column).field;
        bool holds = false;
        for (int row = 0; row < grid->rowCount() && !holds; ++row) {
          const QString text = grid->model().index(row, column).data().toString();
          holds = text == kLongNumber || text == kLongName;
        }
        const QString place = grid->objectName() + "." + field;
        if (!holds || checked.contains(place))
          continue;
        checked.insert(place);
        const QString shortfall = columnShortfall(*grid, field);
        if (!shortfall.isEmpty())
          faults << grid->objectName() + " " + shortfall;
      }
    }
  }
  return int(checked.size());
}

// What of the chart's texts (title, labels, legend, axes) is cut short, lies
// outside the view or, with apart, on another of them; empty when every one
// shows whole.
QStringList cutChartTexts(QChartView &view, bool apart = false) {
  QStringList cut;
  const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
  QList<QGraphicsTextItem *> texts;
  for (QGraphicsItem *item : view.scene()->items()) {
    auto *text = dynamic_cast<QGraphicsTextItem *>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty())
      continue;
    const QString plain = text->toPlainText();
    if (plain.contains(QChar(0x2026)) || plain.endsWith(QStringLiteral("...")))
      cut << QStringLiteral("cut: \"%1\"").arg(plain);
    else if (!shown.adjusted(-1, -1, 1, 1).contains(text->sceneBoundingRect()))
      cut << QStringLiteral("outside the view: \"%1\"").arg(plain);
    for (const QGraphicsTextItem *other : std::as_const(texts))
      if (apart && text->sceneBoundingRect().intersects(other->sceneBoundingRect()))
        cut << QStringLiteral("\"%1\" on \"%2\"").arg(plain, other->toPlainText());
    texts << text;
  }
  return cut;
}

// A goods name of twenty Chinese characters, as long as a till's get.
const QString kTwentyName = QStringLiteral("手工编织羊毛围巾（加厚加长款·冬季限定）");

class ScreenFit : public LoggedInWindowTest {
protected:
  ScreenFit() { now = QDateTime(QDate(2024, 12, 31), QTime(23, 30)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "the test's screen";
    ApplyProgramLook(*qApp);
    ApplySkin(0);
    shop = std::make_unique<LeaseShop>(db());
    // The main window as the program places it; the desktop's title bar
    // takes some of the screen's height.
    window = std::make_unique<TForm_Main>();
    window->resize(1366, 768 - 40);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    shop.reset();
    ApplySkin(-1);
    LoggedInWindowTest::TearDown();
  }

  template <class View> View *openView(const char *command) {
    window->command(command)->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
      if (auto *view = qobject_cast<View *>(sub->widget()))
        return view;
    return nullptr;
  }

  // Sales of the day, as large as a shop's usual ones get: three owners'
  // cubbies with a goods item each, sold and settled or not.
  void addSales(int settled) {
    const char *const owners[] = {"欧阳娜娜", "司马相如", "诸葛明月"};
    for (int i = 0; i < 3; ++i)
      Query(db(), "INSERT INTO Sell(SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, "
                  "KeHuID, Pwd, JieSuan) VALUES (:N, 1250, 123456.8, '2024-12-31 10:00:00', '无人导购', "
                  "'手工薰衣草精油皂（大块装）', :GeZi, :KeHu, :Num, :Id, :Pwd, :JieSuan)")
          .bind(":N", i + 1)
          .bind(":GeZi", QStringLiteral("A%1").arg(101 + i))
          .bind(":KeHu", QString::fromUtf8(owners[i]))
          .bind(":Num", QStringLiteral("690000000000%1").arg(i))
          .bind(":Id", i + 1)
          .bind(":Pwd", QStringLiteral("P000000%1").arg(i))
          .bind(":JieSuan", settled)
          .exec();
  }

  // An owner's cubby with one goods item of the long number and name, and
  // that item in every record of the day: stocked in, counted, sold and
  // returned. Returns the cubby.
  qint64 addLongGoods(const GeZhu &owner) {
    const qint64 cubby = shop->addCubby("A101", shop->shelfA, 100, 1);
    shop->addLease(owner, "A101", "2024-12-01 00:00:00", "2025-11-30 23:59:59", 100, 12);
    const qint64 goods = TestShop(db()).addGoods({.num = kLongNumber,
                                                  .name = kLongName,
                                                  .owner = {owner.id, owner.name, owner.pwd},
                                                  .danJia = 128.5,
                                                  .stock = 12,
                                                  .geZi = "A101",
                                                  .flag = 1});
    // Each statement binds the values it names of the owner and the item.
    const auto bound = [&](const char *sql) {
      Query query(db(), QString::fromUtf8(sql));
      const QList<std::pair<QString, QVariant>> values{{":KeHuID", owner.id}, {":KeHu", owner.name},
                                                       {":Pwd", owner.pwd},   {":WuPinNum", kLongNumber},
                                                       {":WuPinID", goods},   {":WuPin", kLongName}};
      for (const auto &[name, value] : values)
        if (QRegularExpression(name + "\\b").match(QString::fromUtf8(sql)).hasMatch())
          query.bind(name, value);
      query.exec();
    };
    bound("INSERT INTO ShangHuoCheHuo(KeHu, KeHuID, Pwd, WuPin, WuPinNum, WuPinID, ShuLiang, GeZi, "
          "Operate, UID, OperateDt, DanJia, ChengBenJia) VALUES (:KeHu, :KeHuID, :Pwd, :WuPin, "
          ":WuPinNum, :WuPinID, 12, 'A101', '上货', 'admin', '2024-12-31 10:00:00', 128.5, 60)");
    bound("INSERT INTO PanDianRecord(PiHao, UID, WuPinID, WuPin, WuPinNum, KeHuID, KeHu, GeZi, "
          "ShuLiang, PanDianShuLiang, YingKui, CreateDt) VALUES ('20241231103000', 'admin', :WuPinID, "
          ":WuPin, :WuPinNum, :KeHuID, :KeHu, 'A101', 12, 11, -1, '2024-12-31 10:30:00')");
    // Sold to a member, so his purchases show it too.
    Query(db(),
          "INSERT INTO HuiYuan(Name, CID, JiFen, ChuZhi, PID, State) VALUES ('林小雨', 'M0001', 0, 0, 1, 0)")
        .exec();
    bound("INSERT INTO Sell(SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, "
          "KeHuID, Pwd, JieSuan, HuiYuanKaHao) VALUES (7, 2, 257, '2024-12-31 11:00:00', '无人导购', "
          ":WuPin, 'A101', :KeHu, :WuPinNum, :KeHuID, :Pwd, 0, 'M0001')");
    bound("INSERT INTO TuiHuo(KeHu, KeHuID, Pwd, WuPin, WuPinNum, UID, YuanShuLiang, TuiHuoShuLiang, "
          "JinE, TuiHuanJinE, LiYou, GeZi, TuiHuoDt) VALUES (:KeHu, :KeHuID, :Pwd, :WuPin, :WuPinNum, "
          "'admin', 2, 1, 257, 128.5, '', 'A101', '2024-12-31 12:00:00')");
    return cubby;
  }

  std::unique_ptr<LeaseShop> shop;
  std::unique_ptr<TForm_Main> window;
};

TEST_F(ScreenFit, EveryListWindowFitsTheMdiArea) {
  const QSize area = window->mdiArea()->viewport()->size();
  for (const char *command :
       {"ToolButton_GeZiManager", "ToolButton_KeHu", "ToolButton_Sell", "N_DaoGouTongJi", "N_ZuLinQuery",
        "N_CardManager", "N_ChongZhiQuery", "N_TuiHuoQuery", "N_JiaoBanQuery", "N_ZhangWuManager",
        "N_ShangHuoCheHuoQuery", "N_PanDianQuery", "N_TongJi", "N_RiZhi"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(window->command(command));
    window->command(command)->trigger();
    QApplication::processEvents();
    QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub && sub->widget());
    const QSize smallest = sub->widget()->minimumSizeHint().expandedTo(sub->widget()->minimumSize());
    EXPECT_LE(smallest.width(), area.width()) << sub->widget()->windowTitle().toStdString();
    EXPECT_LE(smallest.height(), area.height()) << sub->widget()->windowTitle().toStdString();
    EXPECT_EQ(sub->size(), area) << "shown maximised in the area";
    sub->close();
    QApplication::processEvents();
  }
}

TEST_F(ScreenFit, TheOwnerViewShowsItsLeasesWhole) {
  // An owner with more leases than the list has lines, so its scroll bar
  // takes its share of the width too.
  const GeZhu owner = shop->addOwner("欧阳娜娜", "11111111");
  for (int i = 0; i < 16; ++i) {
    const QString num = QStringLiteral("A%1").arg(101 + i);
    shop->addCubby(num, shop->shelfA, 12345.6, 1);
    shop->addLease(owner, num, "2024-12-31 23:59:59", "2025-12-31 23:59:59", 12345.6, 12);
  }
  auto *owners = openView<TForm_KeHuManager>("ToolButton_KeHu");
  ASSERT_TRUE(owners);
  owners->pages()->setCurrentIndex(0);
  owners->ownerTree()->setCurrentItem(
      owners->ownerTree()->findItems("欧阳娜娜", Qt::MatchExactly | Qt::MatchRecursive).value(0));
  QApplication::processEvents();
  DataGrid &leases = *owners->leaseGrid();
  ASSERT_EQ(leases.rowCount(), 16);
  EXPECT_EQ(leases.model().index(0, leases.columnOfField("租金")).data().toString(), "￥12345.6");
  for (const char *field : {"格子号", "出租时间", "到期时间", "租赁时间", "租金"})
    EXPECT_EQ(columnShortfall(leases, QString::fromUtf8(field)).toStdString(), "");
}

TEST_F(ScreenFit, TheSalesStatisticsShowBothListsOfAPairWhole) {
  addSales(0);
  addSales(1);
  auto *sales = openView<TForm_SellManager>("ToolButton_Sell");
  ASSERT_TRUE(sales);
  sales->pages()->setCurrentIndex(TForm_SellManager::TongJiPage);
  QApplication::processEvents();
  SellStatisticsPage &page = *sales->statisticsPage();
  const struct {
    const char *button;
    const char *owners;
    const char *other;
    QStringList otherFields;
  } pairs[] = {
      {"BitBtn_PaiMing", "DBGridEh_GeZhuXiaoShou", "DBGridEh_GeZiXiaoShou", {"GeZi", "JinE", "ShuLiang"}},
      {"BitBtn_WeiJieSuan",
       "DBGridEh_WeiJieSuanGeZhu",
       "DBGridEh_WeiJieSuanWuPin",
       {"WuPinNum", "JinE", "ShuLiang"}},
      {"BitBtn_YiJieSuan",
       "DBGridEh_YiJieSuanGeZhu",
       "DBGridEh_YiJieSuanWuPin",
       {"WuPinNum", "JinE", "ShuLiang"}},
  };
  for (const auto &pair : pairs) {
    SCOPED_TRACE(pair.button);
    ASSERT_TRUE(page.button(QString::fromLatin1(pair.button)));
    page.button(QString::fromLatin1(pair.button))->click();
    QApplication::processEvents();
    DataGrid &owners = *page.grid(QString::fromLatin1(pair.owners));
    DataGrid &other = *page.grid(QString::fromLatin1(pair.other));
    ASSERT_EQ(owners.rowCount(), 3);
    ASSERT_GE(other.rowCount(), 3);
    for (const char *field : {"KeHu", "JinE", "ShuLiang"})
      EXPECT_EQ(columnShortfall(owners, QString::fromLatin1(field)).toStdString(), "");
    for (const QString &field : pair.otherFields)
      EXPECT_EQ(columnShortfall(other, field).toStdString(), "");
  }
}

TEST_F(ScreenFit, EveryListOfGoodsShowsALongNumberAndNameWhole) {
  const GeZhu owner = shop->addOwner("欧阳娜娜", "11111111");
  const qint64 cubby = addLongGoods(owner);
  // The lists that show what a search finds: the number typed as the key.
  const auto search = [](QWidget *w) {
    auto *key = w->findChild<QLineEdit *>("Edit_Key");
    ASSERT_TRUE(key);
    key->setText(kLongNumber);
    if (auto *query = w->findChild<QPushButton *>("BitBtn_Query_Key"))
      query->click();
  };
  // Each list window, with what it needs chosen to show the goods.
  const struct {
    const char *command;
    std::function<void(QWidget *)> choose;
  } windows[] = {
      {"ToolButton_GeZiManager", [&](QWidget *w) { static_cast<TForm_GeZiView *>(w)->selectGeZi(cubby); }},
      {"ToolButton_KeHu",
       [&](QWidget *w) {
         QTreeWidget *tree = static_cast<TForm_KeHuManager *>(w)->ownerTree();
         tree->setCurrentItem(tree->findItems("欧阳娜娜", Qt::MatchExactly | Qt::MatchRecursive).value(0));
       }},
      {"ToolButton_Sell", search},
      {"N_ShangHuoCheHuoQuery", {}},
      {"N_PanDianQuery",
       [](QWidget *w) {
         auto *batches = w->findChild<QTreeWidget *>("TreeView_PiHao");
         ASSERT_TRUE(batches && batches->topLevelItemCount() > 0);
         batches->setCurrentItem(batches->topLevelItem(0)); // every batch
       }},
      {"N_TongJi", search},
      {"N_TuiHuoQuery", {}},
      {"N_CardManager",
       [](QWidget *w) {
         auto *members = w->findChild<DataGrid *>("DBGridEh_HuiYuan");
         ASSERT_TRUE(members && members->rowCount() > 0);
         emit members->view()->clicked(members->model().index(0, 0)); // his purchases
       }},
  };
  for (const auto &each : windows) {
    SCOPED_TRACE(each.command);
    window->command(each.command)->trigger();
    QApplication::processEvents();
    QMdiSubWindow *sub = window->mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub && sub->widget());
    if (each.choose)
      each.choose(sub->widget());
    QApplication::processEvents();
    QStringList faults;
    EXPECT_GT(checkGoodsColumns(sub->widget(), faults), 0) << "no list shows the goods";
    EXPECT_EQ(faults.join('\n').toStdString(), "");
    sub->close();
    QApplication::processEvents();
  }
}

TEST_F(ScreenFit, TheSalesChartsShowTheirLabelsWhole) {
  const GeZhu owner = shop->addOwner("欧阳娜娜", "11111111");
  addLongGoods(owner);
  addSales(0);
  // A second item of a long name, and sales on other days of the year, so
  // the pie has several slices and the trend several bars.
  Query(db(),
        "INSERT INTO Sell(SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, KeHuID, "
        "Pwd, JieSuan) VALUES (9, 1, 45, '2024-12-31 12:00:00', '无人导购', '香囊', 'A101', '欧阳娜娜', "
        "'6901234567891', :Id, '11111111', 0), (10, 1, 32.99, '2024-03-05 12:00:00', '无人导购', '香囊', "
        "'A101', '欧阳娜娜', '6901234567891', :Id, '11111111', 0)")
      .bind(":Id", owner.id)
      .exec();
  // Small slices beside each other, one of a twenty-character name, and
  // smaller ones still that make "其他".
  const struct {
    QString wuPin;
    double jinE;
  } small[] = {{kTwentyName, 15000},
               {QStringLiteral("明信片"), 12000},
               {QStringLiteral("书签"), 11000},
               {QStringLiteral("钥匙扣"), 10000},
               {QStringLiteral("贴纸"), 300},
               {QStringLiteral("冰箱贴"), 200}};
  for (const auto &sale : small)
    Query(
        db(),
        "INSERT INTO Sell(SellNum, ShuLiang, JinE, SellDt, Seller, WuPin, GeZi, KeHu, WuPinNum, KeHuID, "
        "Pwd, JieSuan) VALUES (11, 1, :JinE, '2024-12-31 13:00:00', '无人导购', :WuPin, 'A101', '欧阳娜娜', "
        "'6901234567892', :Id, '11111111', 0)")
        .bind(":JinE", sale.jinE)
        .bind(":WuPin", sale.wuPin)
        .bind(":Id", owner.id)
        .exec();
  auto *sales = openView<TForm_SellManager>("ToolButton_Sell");
  ASSERT_TRUE(sales);
  for (QChartView *view : sales->findChildren<QChartView *>()) {
    SCOPED_TRACE(view->objectName().toStdString());
    bringForward(view, sales);
    QApplication::processEvents();
    if (view->objectName() == "DBChart_Pie") {
      auto *field = sales->findChild<QComboBox *>("ComboBox_Field");
      ASSERT_TRUE(field);
      field->setCurrentIndex(1); // 物品名称
      sales->findChild<QPushButton *>("BitBtn_TongJi")->click();
    } else {
      auto *year = sales->findChild<QComboBox *>("ComboBox_Year");
      ASSERT_TRUE(year && year->count() > 0);
      year->setCurrentIndex(0);
      emit year->activated(0);
    }
    // The chart lays out, then again with the room its legend takes.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    ASSERT_GT(view->chart()->series().size(), 0);
    const bool pie = view->objectName() == "DBChart_Pie";
    EXPECT_EQ(cutChartTexts(*view, pie).join('\n').toStdString(), "");
    if (pie) {
      // Every slice's label is among the texts shown: none left to Qt,
      // which draws them where they fall.
      QStringList shown;
      for (QGraphicsItem *item : view->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
          shown << text->toPlainText();
      auto *slices = qobject_cast<QPieSeries *>(view->chart()->series().first());
      ASSERT_TRUE(slices);
      EXPECT_GE(slices->count(), 6);
      for (const QPieSlice *slice : slices->slices())
        EXPECT_TRUE(shown.contains(slice->label())) << slice->label().toStdString();
      EXPECT_TRUE(shown.filter(kTwentyName).size() == 1);
    }
  }
}

// The stock pie of the inventory statistics shows every category's name and
// share whole and apart: a few large categories of several owners' goods,
// small ones beside each other, one of a long name, and smaller ones still
// that make "其他".
TEST_F(ScreenFit, TheStockPieShowsItsLabelsWhole) {
  const GeZhu owners[] = {shop->addOwner("欧阳娜娜", "11111111"), shop->addOwner("司马相如", "22222222")};
  const QString longName = QStringLiteral("手工编织羊毛围巾与披肩（冬季限定系列）");
  const struct {
    QString leiBie;
    double stock;
  } categories[] = {{QStringLiteral("香皂护肤"), 400}, {QStringLiteral("杯具餐具"), 250},
                    {QStringLiteral("布艺箱包"), 200}, {longName, 60},
                    {QStringLiteral("明信片"), 30},    {QStringLiteral("书签"), 25},
                    {QStringLiteral("钥匙扣"), 20},    {QStringLiteral("贴纸"), 10},
                    {QStringLiteral("香薰蜡烛"), 5}};
  int i = 0;
  for (const auto &category : categories) {
    const GeZhu &owner = owners[i % 2];
    TestShop(db()).addGoods({.num = QStringLiteral("690123456780%1").arg(i++),
                             .name = category.leiBie,
                             .owner = {owner.id, owner.name, owner.pwd},
                             .danJia = 20,
                             .stock = category.stock,
                             .leiBieID = InsertBaseDataRow(db(), BaseDataTable::LeiBie, category.leiBie),
                             .leiBie = category.leiBie});
  }
  auto *statistics = openView<TForm_WuPinPanDian>("N_TongJi");
  ASSERT_TRUE(statistics);
  statistics->PageControl_Right->setCurrentWidget(statistics->DBChart_WuPin);
  // The chart lays out, then again with the room its legend takes.
  for (int turn = 0; turn < 3; ++turn)
    QApplication::processEvents();
  QChartView &view = *statistics->DBChart_WuPin;
  auto *slices = qobject_cast<QPieSeries *>(view.chart()->series().value(0));
  ASSERT_TRUE(slices);
  EXPECT_EQ(slices->count(), 8);
  EXPECT_EQ(cutChartTexts(view, true).join('\n').toStdString(), "");
  EXPECT_EQ(PieLabelFaults(view).join('\n').toStdString(), "");
}

// The till covers the screen and its list has room to spare: the goods name
// takes it. The label list beside the other windows shows the name and its
// cubby in its name column.
TEST_F(ScreenFit, TheTillAndTheLabelListShowATwentyCharacterNameWhole) {
  const GeZhu owner = shop->addOwner("欧阳娜娜", "11111111");
  const QString number = QStringLiteral("6901234567892");
  TestShop(db()).addGoods({.num = number,
                           .name = kTwentyName,
                           .owner = {owner.id, owner.name, owner.pwd},
                           .danJia = 59,
                           .stock = 5,
                           .geZi = "A101",
                           .flag = 1});
  TestShop(db()).openShift();

  QPointer<TForm_Pos> till = TForm_Pos::Open();
  ASSERT_TRUE(till);
  QApplication::processEvents();
  till->scanBox()->setText(number);
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(till->sellGrid()->rowCount(), 1);
  EXPECT_EQ(columnShortfall(*till->sellGrid(), "WuPin").toStdString(), "");
  delete till.data();

  window->command("N_DaYinTiaoMa")->trigger();
  QApplication::processEvents();
  TForm_DaYinTiaoMa *labels = nullptr;
  for (QWidget *shown : QApplication::topLevelWidgets())
    if (auto *found = qobject_cast<TForm_DaYinTiaoMa *>(shown); found && found->isVisible())
      labels = found;
  ASSERT_TRUE(labels);
  labels->LabeledEdit_BianHao->setText(number);
  labels->LoadWuPinByNum(number);
  labels->BitBtn_TianJiaClick();
  QApplication::processEvents();
  ASSERT_EQ(labels->DBGridEh_TiaoMa->rowCount(), 1);
  EXPECT_TRUE(labels->DBGridEh_TiaoMa->currentValue("BTop").toString().startsWith(kTwentyName));
  EXPECT_EQ(columnShortfall(*labels->DBGridEh_TiaoMa, "BTop").toStdString(), "");
  labels->close();
}

TEST_F(ScreenFit, TheUserManagerShowsTheRightsAsAMaximisedWindowWould) {
  TForm_UserManager users(window.get());
  users.show();
  QApplication::processEvents();
  const QRect screen = users.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(users.frameGeometry())) << "fits the screen";
  users.pages()->setCurrentIndex(1);
  QApplication::processEvents();
  QTreeWidget &rights = *users.rightsTree();
  ASSERT_GT(rights.topLevelItemCount(), 5);
  auto linesShown = [&] {
    return rights.viewport()->height() / rights.visualItemRect(rights.topLevelItem(0)).height();
  };
  // Every right's name whole, the tree as long as the screen lets it be.
  QTreeWidgetItemIterator each(&rights);
  for (; *each; ++each) {
    const QRect line = rights.visualItemRect(*each);
    if (line.isValid())
      EXPECT_LE(line.left() + rights.fontMetrics().horizontalAdvance((*each)->text(0)),
                rights.viewport()->width())
          << (*each)->text(0).toStdString();
  }
  const int shown = linesShown();
  users.showMaximized();
  QApplication::processEvents();
  // The desktop's title bar and some room around the window.
  EXPECT_GE(shown, linesShown() - 4) << "maximised, the tree would show " << linesShown();
}

} // namespace
