// "格子管理" offscreen on a real database: the shelves and the cubby icons
// with the rental hint, a rented cubby with its lease, owner and goods, a
// free one with its details only, the list's menu by state and rights, the
// twice-asked deletion, the lease commands on the lease shown, and the sizes
// kept for the next opening (the info panels' widths only as laid out).
#include "common/WindowMessages.h"
#include "cubbies/CubbyView.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "tests/cubbies/LeaseFixture.h"
#include "tests/support/DataChangedCounter.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/QueryPlans.h"
#include "tests/support/WindowTestTools.h"
#include "tests/support/WrittenSettings.h"
#include "ui/common/GridView.h"
#include "ui/common/MainStatus.h"
#include "ui/cubbies/Form_ChangeZuQi.h"
#include "ui/cubbies/Form_GeZiView.h"
#include "ui/cubbies/Form_TuiGeZi.h"
#include "ui/cubbies/Form_XuZu.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/OwnerCardBox.h"
#include "ui/cubbies/ViewGoodsList.h"

#include <QApplication>
#include <QIcon>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDateTime kNow(QDate(2010, 1, 15), QTime(10, 30, 0));

class GeZiViewWindow : public LoggedInWindowTest {
protected:
  GeZiViewWindow() {
    now = kNow;
    operatorName = QStringLiteral("收银员");
  }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    SetLeaseTestGlobals(kNow);
    shop = std::make_unique<LeaseShop>(db());
    owner = shop->addOwner("张三", "0A1B2C3D");
    Query(db(), "Update KeHu set QQ = '12345', Phone = '139' where ID = :ID").bind(":ID", owner.id).exec();
    // Shelf A: ten cubbies, A1 to A3 rented; shelf B: two free ones.
    for (int i = 1; i <= 10; ++i) {
      const QString num = QString("A%1").arg(i);
      ids[num] = shop->addCubby(num, shop->shelfA, 100 + i, i <= 3 ? kGeZiRented : kGeZiFree);
      if (i <= 3)
        shop->addLease(owner, num, "2010-01-01 09:00:00", "2010-04-01 09:00:00", 300, 3, 7);
    }
    ids["B1"] = shop->addCubby("B1", shop->shelfB, 40);
    ids["B2"] = shop->addCubby("B2", shop->shelfB, 40, kGeZiMarked);
    shop->addGoods(owner, "A1", "手链");
    SetMessageMainWindow(&mainWindow);
  }

  void TearDown() override {
    view.reset();
    WithdrawMessageMainWindow(&mainWindow);
    ResetLeaseTestGlobals();
    shop.reset();
    LoggedInWindowTest::TearDown();
  }

  TForm_GeZiView &open() {
    view = std::make_unique<TForm_GeZiView>();
    view->resize(1200, 900);
    view->show();
    QApplication::setActiveWindow(view.get());
    return *view;
  }

  void chooseShelf(const QString &caption) {
    const auto found = view->TreeView_GeZi->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
    view->TreeView_GeZi->setCurrentItem(found.first());
  }

  QStringList listed() const {
    QStringList nums;
    const QAbstractItemModel *cubbies = view->ListView_GeZi->model();
    for (int i = 0; i < cubbies->rowCount(); ++i)
      nums << cubbies->index(i, 0).data().toString();
    return nums;
  }

  QStringList leaseLines() const {
    QStringList lines;
    for (int i = 0; i < view->ListView_GeZiZuLinInfo->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *line = view->ListView_GeZiZuLinInfo->topLevelItem(i);
      lines << line->text(0) + "=" + line->text(1);
    }
    return lines;
  }

  QStringList menuShown() {
    view->PreparePopupMenu();
    QStringList shown;
    for (QAction *item : view->PopupMenu_GeZi->actions())
      if (item->isVisible() && !item->isSeparator())
        shown << item->text();
    return shown;
  }

  std::unique_ptr<LeaseShop> shop;
  GeZhu owner;
  QHash<QString, qint64> ids;
  DataChangedCounter mainWindow;
  std::unique_ptr<TForm_GeZiView> view;
};

TEST_F(GeZiViewWindow, ShelvesListCubbiesWithTheirStateAndTheRentalHint) {
  open();
  QTreeWidgetItem *root = view->TreeView_GeZi->topLevelItem(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(0), "货架列表");
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), "A区");
  EXPECT_EQ(view->PageControl_GeZiInfo->tabText(view->PageControl_GeZiInfo->currentIndex()), "物品列表");

  // Every cubby at first, by number as text.
  EXPECT_EQ(listed(), QStringList({"A1", "A10", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B1", "B2"}));

  SetMainStatusText({});
  chooseShelf("A区");
  const QString hint = "格子总数：10   累积出租：3   出租率为：30%";
  EXPECT_EQ(listed().size(), 10);
  EXPECT_EQ(view->rentalHint(), hint);
  EXPECT_EQ(view->ListView_GeZi->toolTip(), hint);
  EXPECT_EQ(MainStatusText(), hint);
  // A click on the list puts it there again.
  SetMainStatusText({});
  QTest::mouseClick(view->ListView_GeZi->viewport(), Qt::LeftButton, {},
                    view->ListView_GeZi->visualRect(view->ListView_GeZi->model()->index(4, 0)).center());
  EXPECT_EQ(MainStatusText(), hint);

  chooseShelf("B区");
  EXPECT_EQ(listed(), QStringList({"B1", "B2"}));
  EXPECT_EQ(view->rentalHint(), "格子总数：2   累积出租：0   出租率为：0%");
  // The icons of the three states differ; state 2 is not rented.
  auto iconOf = [&](int row) {
    return view->ListView_GeZi->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
  };
  const QIcon free = iconOf(0), marked = iconOf(1);
  EXPECT_NE(free.cacheKey(), marked.cacheKey());

  // A shelf without cubbies leaves the hint as it was.
  Query(db(), "Insert into HuoJia(Text) values('C区')").exec();
  view->RefreshView();
  chooseShelf("C区");
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_EQ(view->rentalHint(), "格子总数：2   累积出租：0   出租率为：0%");
}

TEST_F(GeZiViewWindow, ResizingAndIconSizesNeverQueryAgain) {
  open();
  chooseShelf("A区");
  StatementRecorder recorder(db());
  view->resize(800, 600);
  view->setBigIcons(false);
  EXPECT_EQ(view->ListView_GeZi->iconSize(), QSize(16, 16));
  view->setBigIcons(true);
  QApplication::processEvents();
  EXPECT_EQ(view->ListView_GeZi->iconSize(), QSize(32, 32));
  EXPECT_EQ(recorder.statements(), QStringList());
  EXPECT_EQ(listed().size(), 10);
}

TEST_F(GeZiViewWindow, ARentedCubbyShowsItsLeaseOwnerAndGoods) {
  open();
  ASSERT_TRUE(view->selectGeZi(ids["A1"]));
  EXPECT_EQ(view->Panel_GeZiInfo->num(), "A1");
  EXPECT_EQ(view->Panel_GeZiInfo->zuJin(), "101");
  EXPECT_EQ(leaseLines(), QStringList({"格子号=A1", "客户姓名=张三", "租金=300元",
                                       "出租时间=2010-1-1 9:00:00", "到期时间=2010-4-1 9:00:00",
                                       "租赁时间=3月", "折扣=10", "优惠时间=7天", "操作员=op", "备注="}));
  EXPECT_EQ(view->shownZuLinId(),
            shop->value("Select ID from ZuLin where GeZi = 'A1' and State = 0").toLongLong());
  EXPECT_EQ(view->Panel_KeHuInfo->name(), "张三");
  EXPECT_EQ(view->Panel_KeHuInfo->ownerId(), owner.id);
  EXPECT_EQ(view->Panel_KeHuInfo->qq(), "12345");
  EXPECT_EQ(view->Panel_KeHuInfo->pwd(), "0A1B2C3D");
  EXPECT_TRUE(view->Panel_KeHuInfo->maleButton()->isChecked());
  EXPECT_TRUE(view->goodsList->isListOpen());
  EXPECT_EQ(view->goodsList->geZi(), "A1");
  EXPECT_EQ(view->goodsList->owner().pwd, "0A1B2C3D");
  EXPECT_EQ(view->goodsList->grid()->rowCount(), 1);
  EXPECT_EQ(menuShown(), QStringList({"QQ交谈", "换格子", "退格子", "续租格子", "修改租赁信息",
                                      "当前格子物品批量打折", "刷新格子", "复制格子"}));

  // Goods that arrive meanwhile show on WM_DATACHANGED.
  shop->addGoods(owner, "A1", "耳环");
  QCoreApplication::postEvent(view.get(), new WindowMessageEvent(WM_DATACHANGED, 0, 0));
  QApplication::processEvents();
  EXPECT_EQ(view->goodsList->grid()->rowCount(), 2);

  // A free cubby shows its details only, and the menu offers renting.
  ASSERT_TRUE(view->selectGeZi(ids["A4"]));
  EXPECT_EQ(view->Panel_GeZiInfo->num(), "A4");
  EXPECT_TRUE(leaseLines().isEmpty());
  EXPECT_EQ(view->shownZuLinId(), 0);
  EXPECT_EQ(view->Panel_KeHuInfo->name(), "");
  EXPECT_TRUE(view->Panel_KeHuInfo->maleButton()->isChecked());
  EXPECT_FALSE(view->goodsList->isListOpen());
  EXPECT_EQ(menuShown(), QStringList({"租格子", "刷新格子", "复制格子"}));

  // A marked cubby shows no lease even when one names it.
  shop->addLease(owner, "B2", "2010-01-01 09:00:00", "2010-04-01 09:00:00", 300);
  ASSERT_TRUE(view->selectGeZi(ids["B2"]));
  EXPECT_TRUE(leaseLines().isEmpty());
}

TEST_F(GeZiViewWindow, TheMenuAndToolBarFollowTheRights) {
  rights = "_18_31_"; // renting and ending leases only
  CurrentSession().quanXian = rights;
  open();
  EXPECT_FALSE(view->ToolButton_Add->isVisible());
  EXPECT_FALSE(view->ToolButton_Copy->isVisible());
  EXPECT_FALSE(view->ToolButton_Edit->isVisible());
  EXPECT_FALSE(view->ToolButton_Delete->isVisible());
  EXPECT_FALSE(view->ToolButton_AddZuJin->isVisible());
  ASSERT_TRUE(view->selectGeZi(ids["A2"]));
  EXPECT_EQ(menuShown(), QStringList({"QQ交谈", "退格子", "续租格子", "刷新格子"}));
  ASSERT_TRUE(view->selectGeZi(ids["A5"]));
  EXPECT_EQ(menuShown(), QStringList({"租格子", "刷新格子"}));
}

TEST_F(GeZiViewWindow, DeletingAsksTwiceAndNeverTakesARentedCubby) {
  open();
  view->DeleteGeZiClick();
  EXPECT_EQ(prompts.texts(), QStringList({"请选择要删除的格子！"}));

  // No at the second question keeps the cubby.
  chooseShelf("A区");
  ASSERT_TRUE(view->selectGeZi(ids["A5"]));
  prompts.answer(TiShi_Yes).answer(TiShi_No);
  view->DeleteGeZiClick();
  EXPECT_EQ(shop->count("GeZi", "Num = 'A5'"), 1);

  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  view->DeleteGeZiClick();
  EXPECT_EQ(shop->count("GeZi", "Num = 'A5'"), 0);
  EXPECT_EQ(shop->value("Select IDs from DeleteRecord where TabName = 'GeZi'").toLongLong(), ids["A5"]);
  EXPECT_TRUE(prompts.sawText("删除成功！"));
  EXPECT_FALSE(listed().contains("A5"));
  EXPECT_EQ(view->rentalHint(), "格子总数：9   累积出租：3   出租率为：33.3%");

  // Rented meanwhile on another host: refused, and nothing is written.
  ASSERT_TRUE(view->selectGeZi(ids["A6"]));
  Query(db(), "Update GeZi set State = 1 where Num = 'A6'").exec();
  prompts.answer(TiShi_Yes).answer(TiShi_Yes);
  view->DeleteGeZiClick();
  EXPECT_EQ(shop->count("GeZi", "Num = 'A6'"), 1);
  EXPECT_EQ(prompts.texts().last(), kGeZiZaiZu);
  EXPECT_EQ(shop->count("DeleteRecord"), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(GeZiViewWindow, LeaseCommandsActOnTheLeaseShown) {
  open();
  ASSERT_TRUE(view->selectGeZi(ids["A2"]));
  const qint64 shown = view->shownZuLinId();
  ASSERT_NE(shown, 0);

  QString changedCubby;
  OnModal([&](QDialog &dialog) {
    auto *change = qobject_cast<TForm_ChangeZuQi *>(&dialog);
    ASSERT_TRUE(change);
    changedCubby = change->details()->num();
    dialog.reject();
  });
  view->ChangeZuQiClick();
  EXPECT_EQ(changedCubby, "A2");

  QString endedLease;
  OnModal([&](QDialog &dialog) {
    auto *end = qobject_cast<TForm_TuiGeZi *>(&dialog);
    ASSERT_TRUE(end);
    const QTreeWidget *lines = end->leaseList();
    for (int i = 0; i < lines->topLevelItemCount(); ++i)
      if (lines->topLevelItem(i)->text(0) == "序号")
        endedLease = lines->topLevelItem(i)->text(1);
    dialog.reject();
  });
  view->TuiGeZiClick();
  EXPECT_EQ(endedLease, QString::number(shown));

  // The renewal opens for the owner shown, on this cubby's lease.
  qint64 renewed = 0;
  OnModal([&](QDialog &dialog) {
    auto *renew = qobject_cast<TForm_XuZu *>(&dialog);
    ASSERT_TRUE(renew);
    renewed = renew->loadedLeaseId();
    dialog.reject();
  });
  view->XuZuClick();
  EXPECT_EQ(renewed, shown);
}

// The page shown, the icon size and the sizes read as their defaults and
// stay missing: the first opening writes nothing.
TEST_F(GeZiViewWindow, TheFirstOpeningWritesNoSettings) {
  const WrittenSettings settings(db());
  open();
  QApplication::processEvents();
  EXPECT_EQ(settings.since(), "");
  EXPECT_TRUE(view->bigIcons());
  EXPECT_EQ(view->PageControl_GeZiInfo->currentIndex(), 0);
}

TEST_F(GeZiViewWindow, SizesAndIconChoiceAreKeptForTheNextOpening) {
  open();
  view->setBigIcons(false);
  view->PageControl_GeZiInfo->setCurrentIndex(1);
  view.reset();
  EXPECT_FALSE(GetConfigBool(db(), "N_Big", true));
  EXPECT_EQ(GetConfigInt(db(), "PageControl_GeZiInfo_Index", 0), 1);
  EXPECT_GE(GetConfigInt(db(), "PageControl_GeZiInfo_Height", 0), 20);
  EXPECT_GE(GetConfigInt(db(), "Panel_GeZiInfo_Width", 0), 20);
  EXPECT_GE(GetConfigInt(db(), "Panel_KeHuInfo_Width", 0), 20);

  open();
  EXPECT_FALSE(view->bigIcons());
  EXPECT_EQ(view->ListView_GeZi->iconSize(), QSize(16, 16));
  EXPECT_EQ(view->PageControl_GeZiInfo->currentIndex(), 1);
}

TEST_F(GeZiViewWindow, PanelWidthsAreStoredOnlyAsLaidOut) {
  // Closed on the goods page, the never laid-out info page stores no width:
  // the next opening reads the defaults again.
  open();
  QApplication::processEvents();
  view.reset();
  EXPECT_EQ(ReadConfigInt(db(), "Panel_GeZiInfo_Width", -1), -1);
  EXPECT_EQ(ReadConfigInt(db(), "Panel_KeHuInfo_Width", -1), -1);

  // Laid out once, the page keeps its widths when it is hidden again, and
  // those are stored.
  open();
  view->PageControl_GeZiInfo->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(view->Panel_GeZiInfo->width(), 464);
  auto *splitter = view->findChild<QSplitter *>("Splitter_Info");
  splitter->setSizes({400, 380, splitter->width() - 780});
  view->PageControl_GeZiInfo->setCurrentIndex(0);
  QApplication::processEvents();
  view.reset();
  EXPECT_EQ(GetConfigInt(db(), "Panel_GeZiInfo_Width", 0), 400);
  EXPECT_EQ(GetConfigInt(db(), "Panel_KeHuInfo_Width", 0), 380);
}

} // namespace
