// The main window's goods commands: adding goods for a picked owner, his goods
// window, the member price levels, and the quick stock-in and withdrawal
// windows, one of each at a time.
#include "app/Form_Main.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/TestShop.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/GridView.h"
#include "ui/common/WindowLookup.h"
#include "ui/cubbies/Form_SelectGeZhu.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_GeZhuWuPin.h"
#include "ui/goods/Form_JiaGeManager.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Searches the whole tree, nested items included, for exact text. It returns the first match, or
// nullptr when there is none, so callers can check the result instead of reading from an empty
// list.
QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text) {
  const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

class MainGoodsCommands : public LoggedInWindowTest {
protected:
  MainGoodsCommands() { now = QDateTime(QDate(2024, 5, 1), QTime(10, 0)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // BianMaMode is set to 1 for every test here, and TearDown sets it back to 0.
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 1; });
    // The window gets the fixture's tray. The tray is declared before the window, so it is
    // destroyed after it, although TearDown resets the window first anyway.
    window = std::make_unique<TForm_Main>(&tray);
    window->show();
  }
  void TearDown() override {
    // Stock windows and owner-goods windows are top-level windows that the tests leave open. They
    // are closed, and their deferred deletes delivered, before the main window is destroyed.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (qobject_cast<TForm_EditWuPinCount *>(top) || qobject_cast<TForm_GeZhuWuPin *>(top))
        top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    ChangeSettings([&](ShopSettings &s) { s.BianMaMode = 0; });
    LoggedInWindowTest::TearDown();
  }

  TrayIcon tray;
  std::unique_ptr<TForm_Main> window;
};

TEST_F(MainGoodsCommands, QuickStockWindowsOpenOnceEach) {
  // Triggering the stock-in command twice must still leave exactly one stock-in window, so a
  // second use reuses the open window instead of opening another.
  window->command("N_KuaiSuShangHuo")->trigger();
  window->command("N_KuaiSuShangHuo")->trigger();
  window->command("N_KuaiSuCheHuo")->trigger();
  int in = 0, out = 0;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *stock = qobject_cast<TForm_EditWuPinCount *>(top); stock && stock->isVisible())
      ++(stock->direction() == StockDirection::ShangHuo ? in : out);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(out, 1);
  EXPECT_NE(FindWindowByCaption(QStringLiteral("上货")), nullptr);
  EXPECT_NE(FindWindowByCaption(QStringLiteral("撤货")), nullptr);
}

TEST_F(MainGoodsCommands, AddingGoodsPicksTheOwnerFirst) {
  TestShop shop(db());
  // The owner leases cubby B03, so B03 should be the first entry the goods editor offers in its
  // cubby box.
  shop.lease(shop.addOwner(QStringLiteral("李娜"), QStringLiteral("K0000001")), "B03", "2024-09-01 00:00:00");
  QString cubbies;
  OnModal([&](QDialog &dialog) {
    // A reference dynamic_cast throws std::bad_cast if another dialog opens, which fails the test
    // instead of dereferencing a null pointer.
    auto &picker = dynamic_cast<TForm_SelectGeZhu &>(dialog);
    QTreeWidgetItem *owner = itemNamed(picker.tree(), QStringLiteral("李娜"));
    ASSERT_NE(owner, nullptr);
    picker.tree()->setCurrentItem(owner);
    OnModal([&](QDialog &next) {
      EXPECT_EQ(next.windowTitle(), QStringLiteral("物品信息"));
      cubbies = next.findChild<QComboBox *>("ComboBox_GeZi")->itemText(0);
      // With BianMaMode set to 1 in SetUp, the number field is expected to come pre-filled with
      // this value.
      EXPECT_EQ(next.findChild<QLineEdit *>("LabeledEdit_BianHao")->text(), "000001");
      next.reject();
    });
    // The OK slot is called directly. The nested handler above must already be registered, because
    // the goods editor opens modally from inside this call.
    picker.BitBtn_OKClick();
  });
  window->command("RzGroup_Common_4")->trigger();
  EXPECT_EQ(cubbies, "B03");
}

TEST_F(MainGoodsCommands, TheOwnersGoodsOpenForThePickedOwnerBesideTheOtherWindows) {
  TestShop shop(db());
  const ShopOwner li = shop.addOwner(QStringLiteral("李娜"), QStringLiteral("K0000001"));
  // The owner gets one goods row, so the goods window's grid is expected to show exactly one row.
  shop.addGoods({.num = "N1", .name = QStringLiteral("香皂"), .owner = li, .danJia = 12, .stock = 3});
  OnModal([&](QDialog &dialog) {
    auto &picker = dynamic_cast<TForm_SelectGeZhu &>(dialog);
    picker.tree()->setCurrentItem(itemNamed(picker.tree(), QStringLiteral("李娜")));
    picker.BitBtn_OKClick();
  });
  window->command("RzGroup_Common_7")->trigger();
  auto *goods = qobject_cast<TForm_GeZhuWuPin *>(FindWindowByCaption(QStringLiteral("李娜库存信息")));
  ASSERT_NE(goods, nullptr);
  // The goods window is not modal, so trigger() returns while it is still open and it can be found
  // by its caption afterwards.
  EXPECT_FALSE(goods->isModal());
  EXPECT_EQ(goods->owner().pwd, "K0000001");
  EXPECT_EQ(goods->DBGridEh_WuPin->rowCount(), 1);
}

TEST_F(MainGoodsCommands, MemberPricesOpenModally) {
  bool opened = false;
  OnModal([&](QDialog &dialog) {
    opened = qobject_cast<TForm_JiaGeManager *>(&dialog) != nullptr;
    // The dialog is rejected so that trigger() can return.
    dialog.reject();
  });
  window->command("N_JiaGeSheZhi")->trigger();
  EXPECT_TRUE(opened);
}

} // namespace
