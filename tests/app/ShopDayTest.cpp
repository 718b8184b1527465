// A manager's day started from the two views, through the main window as a
// new operator meets it: he finds an owner in the owner view, rents him a
// free cubby from the cubby view, adds a goods item in the owner view's
// goods list, sells it at the till, settles with the owner the next morning
// and ends the lease from the cubby view. Each step is checked on what the
// shop's database holds after it. Leases made in the owner view carry into
// the status bar's rental figures.
#include "app/Form_Main.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "devices/XiaoPiaoSetup.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/GridView.h"
#include "ui/cubbies/Form_GeZiView.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/cubbies/Form_SelectGeZhu.h"
#include "ui/cubbies/Form_TuiGeZi.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/LeasePaymentFields.h"
#include "ui/cubbies/ViewGoodsList.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/settlement/Form_XiaoShouKuan.h"
#include "ui/till/Form_JieZhang.h"
#include "ui/till/Form_Pos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ShopDay : public LoggedInWindowTest {
protected:
  ShopDay() { now = QDateTime(QDate(2024, 5, 10), QTime(10, 30)); }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    ChangeSettings([&](ShopSettings &s) {
      s.UseNetQuery = false;
      s.MoRenDaoGou = QStringLiteral("无人导购");
      s.XiaoPiaoPrinterName = kBingKouXiaoPiaoPrinter;
      s.PrintOnSell = false;
      s.JiFenRate = 1;
    });
    shop = std::make_unique<LeaseShop>(db());
    shop->addCubby("A01", shop->shelfA, 100, 1);
    shop->addCubby("A02", shop->shelfA, 80);
    const GeZhu zhang = shop->addOwner("张三", "11111111");
    shop->addLease(zhang, "A01", "2024-05-01 09:00:00", "2024-06-01 09:00:00", 100);
    shop->addOwner("李四", "22222222");
    Query(db(), "Insert Into LeiBie (Text) Values ('饰品')").exec();
    window = std::make_unique<TForm_Main>();
    window->show();
  }

  void TearDown() override {
    delete till.data();
    window.reset();
    shop.reset();
    ChangeSettings([&](ShopSettings &s) {
      s.PrintOnSell = false;
      s.XiaoPiaoPrinterName.clear();
    });
    LoggedInWindowTest::TearDown();
  }

  template <class View> View *openView(const char *command) {
    window->command(command)->trigger();
    for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
      if (auto *view = qobject_cast<View *>(sub->widget()))
        return view;
    return nullptr;
  }

  static bool chooseItem(QListView *list, const QString &caption) {
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, caption, 1, Qt::MatchExactly);
    if (found.isEmpty())
      return false;
    list->setCurrentIndex(found.first());
    return true;
  }

  std::unique_ptr<LeaseShop> shop;
  std::unique_ptr<TForm_Main> window;
  QPointer<TForm_Pos> till;
};

TEST_F(ShopDay, FindRentAddSellSettleAndEndFromTheViews) {
  // 1. The owner view finds 李四 by a keyword; he has no lease yet, so only
  //    the tree of all owners shows him.
  auto *owners = openView<TForm_KeHuManager>("ToolButton_KeHu");
  ASSERT_TRUE(owners);
  TypeOver(owners->keywordEdit(), QStringLiteral("李"));
  owners->BitBtn_QueryClick();
  EXPECT_EQ(owners->resultTree()->topLevelItem(0)->childCount(), 0) << "no active lease, not found";
  const auto found = owners->ownerTree()->findItems("李四", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(found.isEmpty());
  owners->pages()->setCurrentIndex(0);
  owners->ownerTree()->setCurrentItem(found.first());

  // 2. The cubby view rents the free A02 to him.
  auto *cubbies = openView<TForm_GeZiView>("ToolButton_GeZiManager");
  ASSERT_TRUE(cubbies);
  EXPECT_EQ(cubbies->rentalHint(), QStringLiteral("格子总数：2   累积出租：1   出租率为：50%"));
  ASSERT_TRUE(chooseItem(cubbies->ListView_GeZi, "A02"));
  cubbies->PreparePopupMenu();
  EXPECT_TRUE(cubbies->N_ZuGeZi->isVisible()) << "a free cubby offers renting";
  OnModal([&](QDialog &modal) {
    auto *picker = qobject_cast<TForm_SelectGeZhu *>(&modal);
    if (!picker) {
      modal.reject();
      return;
    }
    picker->tree()->setCurrentItem(
        picker->tree()->findItems("李四", Qt::MatchExactly | Qt::MatchRecursive).first());
    OnModal([&](QDialog &next) {
      auto *rent = qobject_cast<TForm_ZuGeZi *>(&next);
      if (rent) {
        rent->addButton()->click();
        TypeOver(rent->payment()->LabeledEdit_FuKuan, "80");
        rent->rentButton()->click();
      }
      if (next.isVisible())
        next.reject();
    });
    picker->okButton()->click();
  });
  cubbies->ZuGeZiClick();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("租赁成功！"));
  EXPECT_EQ(shop->geZiState("A02"), 1);
  EXPECT_EQ(cubbies->rentalHint(), QStringLiteral("格子总数：2   累积出租：2   出租率为：100%"));

  // 3. The owner view, refreshed, shows his lease; its goods list adds a
  //    goods item into A02.
  owners->ToolButton_RefreshClick();
  ASSERT_EQ(owners->leaseGrid()->rowCount(), 1);
  EXPECT_EQ(owners->leaseGrid()->currentValue(QStringLiteral("格子号")).toString(), "A02");
  ViewGoodsList *goods = owners->goodsList();
  OnModal([&](QDialog &modal) {
    if (qobject_cast<TForm_WuPinEdit *>(&modal)) {
      TypeOver(Child(&modal, "LabeledEdit_Name"), QStringLiteral("银手镯"));
      TypeOver(Child(&modal, "LabeledEdit_BianHao"), "LS0001");
      Child<QComboBox>(&modal, "ComboBox_LeiBie")->setCurrentIndex(0);
      Child<QComboBox>(&modal, "ComboBox_GeZi")->setCurrentText("A02");
      TypeOver(Child(&modal, "LabeledEdit_LingShouJia"), "120");
      TypeOver(Child(&modal, "LabeledEdit_ShuLiang"), "2");
      Child<QPushButton>(&modal, "BitBtn_OK")->click();
    }
    modal.reject();
  });
  goods->AddGoods();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("物品添加成功，可以继续添加！"));
  ASSERT_EQ(goods->grid()->rowCount(), 1);
  EXPECT_EQ(goods->grid()->currentValue(QStringLiteral("WuPinNum")).toString(), "LS0001");

  // 4. The till sells one at its price, for cash.
  shop->openShift();
  till = TForm_Pos::Open();
  QApplication::setActiveWindow(till);
  QTest::keyClicks(till->scanBox(), "LS0001");
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  OnModal([](QDialog &dialog) {
    QTest::keyClick(dynamic_cast<TForm_JieZhang &>(dialog).paidEdit(), Qt::Key_Return);
  });
  QTest::keyClick(till->scanBox(), Qt::Key_Return);
  EXPECT_EQ(shop->count("Sell", "WuPinNum = :V", "LS0001"), 1);
  EXPECT_EQ(shop->value("Select ShuLiang from WuPin where WuPinNum = 'LS0001'").toDouble(), 1);
  delete till.data();

  // 5. The next morning the owner view settles his sales money.
  now = now.addDays(1);
  prompts.answer(TiShi_No); // no print-out first
  owners->ToolButton_JieSuanClick();
  TForm_XiaoShouKuan *settlement = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *candidate = qobject_cast<TForm_XiaoShouKuan *>(top); candidate && candidate->isVisible())
      settlement = candidate;
  ASSERT_TRUE(settlement);
  EXPECT_EQ(settlement->windowTitle(), QStringLiteral("销售款结算:李四"));
  settlement->settleButton()->click();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("结算完成！"));
  EXPECT_EQ(shop->count("Sell", "WuPinNum = :V And JieSuan = 1", "LS0001"), 1);
  EXPECT_EQ(shop->count("JieSuanXSK", "KeHuName = :V", QStringLiteral("李四")), 1);

  // 6. The cubby view ends his lease: the cubby is free again.
  ASSERT_TRUE(chooseItem(cubbies->ListView_GeZi, "A02"));
  ASSERT_NE(cubbies->shownZuLinId(), 0);
  OnModal([](QDialog &modal) {
    if (auto *end = qobject_cast<TForm_TuiGeZi *>(&modal)) {
      TypeOver(end->refundEdit(), "0");
      end->okButton()->click();
    }
    if (modal.isVisible())
      modal.reject();
  });
  cubbies->TuiGeZiClick();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("A02 退格完成！"));
  EXPECT_EQ(shop->geZiState("A02"), 0);
  EXPECT_EQ(shop->count("ZuLin", "GeZi = 'A02' And State = 0"), 0);
  EXPECT_EQ(cubbies->rentalHint(), QStringLiteral("格子总数：2   累积出租：1   出租率为：50%"));
  EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(" | ").toStdString();
}

// The rental figures on the status bar follow the leases wherever they are
// made: a rent in the owner view while the cubby view is open, and a
// take-back there after the cubby view has closed.
TEST_F(ShopDay, TheStatusBarFollowsLeasesMadeInTheOwnerView) {
  QPointer<TForm_GeZiView> cubbies = openView<TForm_GeZiView>("ToolButton_GeZiManager");
  ASSERT_TRUE(cubbies);
  EXPECT_EQ(window->statusText(2), QStringLiteral("格子总数：2   累积出租：1   出租率为：50%"));
  auto *owners = openView<TForm_KeHuManager>("ToolButton_KeHu");
  ASSERT_TRUE(owners);
  owners->pages()->setCurrentIndex(0);
  owners->ownerTree()->setCurrentItem(
      owners->ownerTree()->findItems("李四", Qt::MatchExactly | Qt::MatchRecursive).value(0));

  OnModal([](QDialog &modal) {
    if (auto *rent = qobject_cast<TForm_ZuGeZi *>(&modal)) {
      rent->tree()->setCurrentItem(
          rent->tree()->findItems("A02", Qt::MatchExactly | Qt::MatchRecursive).value(0));
      rent->addButton()->click();
      TypeOver(rent->payment()->LabeledEdit_FuKuan, "80");
      rent->rentButton()->click();
    }
    if (modal.isVisible())
      modal.reject();
  });
  owners->ToolButton_ZuGeZiClick();
  ASSERT_EQ(shop->geZiState("A02"), 1);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window->statusText(2), QStringLiteral("格子总数：2   累积出租：2   出租率为：100%"));
  EXPECT_EQ(cubbies->rentalHint(), QStringLiteral("格子总数：2   累积出租：2   出租率为：100%"))
      << "the open cubby view shows the cubby rented";

  cubbies->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(cubbies.isNull());
  ASSERT_EQ(owners->leaseGrid()->rowCount(), 1);
  OnModal([](QDialog &modal) {
    if (auto *end = qobject_cast<TForm_TuiGeZi *>(&modal)) {
      TypeOver(end->refundEdit(), "0");
      end->okButton()->click();
    }
    if (modal.isVisible())
      modal.reject();
  });
  owners->N_TuiGeZiClick();
  ASSERT_EQ(shop->geZiState("A02"), 0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window->statusText(2), QStringLiteral("格子总数：2   累积出租：1   出租率为：50%"));
  EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(" | ").toStdString();
}

} // namespace
