// The main window's goods and stock commands open their windows: the label
// list once (found by its caption), the movement records as one list window,
// and the batch stock window in its direction; "打开钱箱" kicks the drawer.
#include "app/Form_Main.h"
#include "data/Clock.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/Form_ShangHuoCheHuo.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Its windows get a TrayIcon, made in SetUp before the main window and reset after it in TearDown;
// the clock is fixed at 10:00 on 20 May 2024.
class StockCommands : public LoggedInWindowTest {
protected:
  StockCommands() { now = QDateTime(QDate(2024, 5, 20), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    tray = std::make_unique<TrayIcon>();
    window = std::make_unique<TForm_Main>(tray.get());
    window->show();
  }

  void TearDown() override {
    // Label windows are top-level widgets, so resetting the main window does not delete them; they
    // are deleted here first.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (qobject_cast<TForm_DaYinTiaoMa *>(top))
        delete top;
    window.reset();
    tray.reset();
    LoggedInWindowTest::TearDown();
  }

  // Counts only the visible label windows among all top-level widgets.
  int labelWindows() const {
    int n = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
      n += qobject_cast<TForm_DaYinTiaoMa *>(top) && top->isVisible();
    return n;
  }

  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<TForm_Main> window;
};

TEST_F(StockCommands, OpenTheDrawerKicksItThroughTheReceiptPrinter) {
  // An empty file under the test home is set as the receipt printer's port; after the command it
  // holds exactly the bytes compared below in hex.
  const QString device = home.file("lp0");
  QFile port(device);
  ASSERT_TRUE(port.open(QIODevice::WriteOnly));
  port.close();
  module->ini().setValue("Config/XiaoPiaoLPTDevice", device);
  // The drawer goes through the receipt printer only when this printer name is selected together
  // with the device in the INI.
  ChangeSettings([&](ShopSettings &s) { s.XiaoPiaoPrinterName = QStringLiteral("并口小票打印机"); });
  window->command("N_OpenQianXiang")->trigger();
  ASSERT_TRUE(port.open(QIODevice::ReadOnly));
  EXPECT_EQ(port.readAll().toHex(), QByteArray("1b70003cff"));
}

TEST_F(StockCommands, TheLabelCommandOpensOneLabelWindow) {
  QAction *labels = window->command("N_DaYinTiaoMa");
  ASSERT_TRUE(labels->isEnabled());
  labels->trigger();
  EXPECT_NE(FindWindowByCaption(QStringLiteral("打印条码")), nullptr);
  // The second trigger finds the open window, so the count stays at 1.
  labels->trigger();
  EXPECT_EQ(labelWindows(), 1) << "while one is open the command does nothing";
}

TEST_F(StockCommands, TheRecordsCommandOpensOneListWindow) {
  QAction *records = window->command("N_ShangHuoCheHuoQuery");
  ASSERT_TRUE(records->isEnabled());
  // Triggered twice, yet the MDI area holds a single list window, which the caption lookup also
  // finds.
  records->trigger();
  records->trigger();
  ASSERT_EQ(window->mdiArea()->subWindowList().size(), 1);
  auto *list = qobject_cast<TForm_ShangHuoCheHuo *>(window->mdiArea()->subWindowList()[0]->widget());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(FindWindowByCaption(QStringLiteral("上货撤货记录")), list);
}

TEST_F(StockCommands, TheBatchItemsOpenTheBatchWindowInTheirDirection) {
  for (const auto &[item, title] :
       {std::pair{"RzGroup_Common_5", "批量上货"}, std::pair{"RzGroup_Common_6", "批量撤货"}}) {
    QString shown;
    // A zero-delay timer runs inside the dialog's own event loop once it is shown modally, takes
    // its title and rejects it, so trigger returns.
    QTimer::singleShot(0, qApp, [&shown] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        shown = dialog->windowTitle();
        dialog->reject();
      }
    });
    window->command(QString::fromLatin1(item))->trigger();
    // Each navigation item must open the batch window with its own title.
    EXPECT_EQ(shown, QString::fromUtf8(title)) << item;
  }
}

} // namespace
