// The main window's stock-take commands open their windows: the stock-take
// dialog (also from the navigation bar), its records and the inventory
// statistics, each list window once; the statistics follow WM_DATACHANGED.
#include "app/Form_Main.h"
#include "app/NavigationBar.h"
#include "data/Clock.h"
#include "data/GlobalVar.h"
#include "tests/app/OpenMainWindowTest.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_PanDianQuery.h"
#include "ui/goods/Form_WuPinPanDian.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The main window comes from OpenMainWindowTest; the clock is fixed at 10:00 on 20 May 2024.
class StockTakeCommands : public OpenMainWindowTest {
protected:
  StockTakeCommands() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 0)); }
};

TEST_F(StockTakeCommands, TheStockTakeOpensModallyFromTheMenuAndTheNavigationBar) {
  // The tenth item of RzGroup_Common is expected to be the stock-take button, checked by its
  // caption.
  QToolButton *navigation = window->navigationBar()->item(TForm_Main::RzGroup_Common, 10);
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->text(), QStringLiteral("库存盘点"));
  // The menu command and the navigation button run through the same checks, each expecting the
  // same modal dialog.
  for (const std::function<void()> &open : std::initializer_list<std::function<void()>>{
           [this] { window->command("N_PanDian")->trigger(); }, [navigation] { navigation->click(); }}) {
    QString shown;
    // Set up before open(), so the handler answers the modal dialog that open() shows: it takes
    // its title and rejects it.
    OnModal([&shown](QDialog &dialog) {
      shown = dialog.windowTitle();
      dialog.reject();
    });
    open();
    EXPECT_EQ(shown, QStringLiteral("库存盘点"));
  }
}

TEST_F(StockTakeCommands, TheRecordsAndTheStatisticsOpenOnceEach) {
  // Each command is triggered twice; the second trigger of each must not add a window.
  for (const char *command : {"N_PanDianQuery", "N_TongJi", "N_PanDianQuery", "N_TongJi"}) {
    QAction *action = window->command(QString::fromLatin1(command));
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
  }
  // The windows are in order of first opening: the records first, then the statistics.
  const QList<QMdiSubWindow *> open = window->mdiArea()->subWindowList();
  ASSERT_EQ(open.size(), 2);
  EXPECT_NE(qobject_cast<TForm_PanDianQuery *>(open[0]->widget()), nullptr);
  auto *statistics = qobject_cast<TForm_WuPinPanDian *>(open[1]->widget());
  ASSERT_NE(statistics, nullptr);
  // Only the statistics window follows WM_DATACHANGED; the records window must not.
  EXPECT_TRUE(ReceivesDataChanged(statistics));
  EXPECT_FALSE(ReceivesDataChanged(open[0]->widget()));
}

} // namespace
