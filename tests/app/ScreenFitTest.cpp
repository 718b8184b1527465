// The windows a shop opens on its 1366 x 768 screen, laid out offscreen on a
// screen of that size, in the program's font and skin, around the main
// window with its menu, tool and navigation bars: every list window fits the
// MDI area; the owner view's lease list and the sales statistics' pairs of
// lists show their columns whole, each wide enough for the widest value a
// shop has in it; the user manager uses the screen's height and fits it.
#include "app/Form_Main.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/LoggedInWindow.h"
#include "ui/common/GridView.h"
#include "ui/common/ProgramLook.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/settlement/Form_SellManager.h"
#include "ui/settlement/SellStatisticsPage.h"
#include "ui/system/Form_UserManager.h"
#include "ui/system/Skins.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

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
