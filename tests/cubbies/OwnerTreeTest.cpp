// The owner tree's groups, and picking an owner from it.
#include "ui/cubbies/OwnerTree.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"
#include "ui/cubbies/Form_SelectGeZhu.h"
#include "ui/cubbies/PickOwner.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh database. The money format "0.#" shows a debt as 12.5. The clock is fixed
// at 10:00 on 16 December 2026 so lease ends compare with a known now, and TearDown removes the
// clock hook.
class OwnerTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = "0.#"; });
    SetClockForTesting([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)); });
  }
  void TearDown() override { SetClockForTesting(nullptr); }

  qint64 addOwner(const QString &name, double qianKuan = 0, const QString &pwd = "0A1B2C3D") {
    Query(*db, "Insert Into KeHu(Name, Pwd, QianKuan) values(:Name, :Pwd, :QianKuan)")
        .bind(":Name", name)
        .bind(":Pwd", pwd)
        .bind(":QianKuan", qianKuan)
        .exec();
    return db->lastInsertId();
  }
  // State is stored as given; addShop passes 1 only for the leases its comment calls ended.
  void addLease(qint64 owner, const QString &endDt, int state = 0) {
    Query(*db, "Insert Into ZuLin(KeHuID, EndDt, State) values(:KeHuID, :EndDt, :State)")
        .bind(":KeHuID", owner)
        .bind(":EndDt", endDt)
        .bind(":State", state)
        .exec();
  }

  // 张三 holds two active leases that ended earlier today and owes rent; 李四's
  // lease ends later today; 王五's leases have all ended; 赵六 never rented.
  void addShop() {
    zhangSan = addOwner("张三", 12.5, "11111111");
    addLease(zhangSan, "2026-12-16 08:00:00");
    addLease(zhangSan, "2026-12-15 18:00:00");
    liSi = addOwner("李四", 0, "22222222");
    addLease(liSi, "2026-12-16 18:00:00");
    wangWu = addOwner("王五", 0, "33333333");
    addLease(wangWu, "2026-11-01 00:00:00", 1);
    addLease(wangWu, "2026-12-01 00:00:00", 1);
    zhaoLiu = addOwner("赵六", 0, "44444444");
  }

  // The four groups are children of the single root item, in a fixed order from index 0 to 3.
  static QTreeWidgetItem *group(QTreeWidget &tree, int index) { return tree.topLevelItem(0)->child(index); }
  static QStringList captions(const QTreeWidgetItem *parent) {
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
      texts << parent->child(i)->text(0);
    return texts;
  }
  // Searches every level for an exact caption and returns the first match, or null.
  static QTreeWidgetItem *find(QTreeWidget &tree, const QString &caption) {
    const auto found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  TestHome home;
  std::unique_ptr<Db> db;
  qint64 zhangSan = 0, liSi = 0, wangWu = 0, zhaoLiu = 0;
};

// With no owners, the first two groups show no count while the last two show (0). The root is
// expanded, and the root and groups are folder nodes with no owner ID.
TEST_F(OwnerTreeTest, AnEmptyOwnerTableCountsOnlyTheLastTwoGroups) {
  QTreeWidget tree;
  FillGeZhuTree(*db, &tree);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem *root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "格主列表");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_EQ(captions(root), QStringList({"在租格主", "未租格主", "到期格主(0)", "欠款格主(0)"}));
  for (const QTreeWidgetItem *node : {root, root->child(0), root->child(3)}) {
    EXPECT_FALSE(GeZhuNodeID(node));
    EXPECT_EQ(TreeNodeImage(node), TreeImage_Folder);
  }
}

TEST_F(OwnerTreeTest, OwnersStandInTheirGroupsByName) {
  addShop();
  QTreeWidget tree;
  // The stray top-level item must be gone after filling, leaving one root.
  tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"left over"}));
  FillGeZhuTree(*db, &tree);
  ASSERT_EQ(tree.topLevelItemCount(), 1);

  struct Case {
    const char *caption;
    QStringList owners;
  } cases[] = {
      {"在租格主(2)", {"张三", "李四"}},
      {"未租格主(2)", {"王五", "赵六"}},
      {"到期格主(1)", {"张三"}},
      {"欠款格主(1)", {"张三(12.5元)"}},
  };
  // Each caption carries its owner count. An owner can appear in several groups, and the debt
  // group adds the debt formatted by MoneyFormat. Owners within a group come in name order.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(group(tree, i)->text(0), cases[i].caption);
    EXPECT_EQ(captions(group(tree, i)), cases[i].owners) << cases[i].caption;
  }

  // Each of 张三's nodes is an owner node with his ID and stored name.
  for (int i : {0, 2, 3}) {
    const QTreeWidgetItem *node = group(tree, i)->child(0);
    EXPECT_EQ(GeZhuNodeID(node), zhangSan);
    EXPECT_EQ(GeZhuNodeName(node), "张三");
    EXPECT_EQ(TreeNodeImage(node), TreeImage_Owner);
  }
  // The second child of the non-renting group is the owner who never rented.
  EXPECT_EQ(GeZhuNodeID(group(tree, 1)->child(1)), zhaoLiu);
}

// A lease counts as expired only once now is past its end. At exactly 10:00:00 it is not expired;
// one second later it is. The same tree is refilled for each case, so each fill replaces the last.
TEST_F(OwnerTreeTest, ALeaseExpiresAtItsEndTimeNotAtTheEndOfItsDay) {
  addLease(addOwner("张三"), "2026-12-16 10:00:00");
  struct Case {
    QTime now;
    const char *caption;
  } cases[] = {
      {QTime(9, 59, 59), "到期格主(0)"},
      {QTime(10, 0, 0), "到期格主(0)"},
      {QTime(10, 0, 1), "到期格主(1)"},
  };
  QTreeWidget tree;
  for (const Case &c : cases) {
    SetClockForTesting([&] { return QDateTime(QDate(2026, 12, 16), c.now); });
    FillGeZhuTree(*db, &tree);
    EXPECT_EQ(group(tree, 2)->text(0), c.caption) << c.now.toString().toStdString();
  }
}

// In the check tree, ticking a group ticks each owner under it and leaves other groups alone, so
// the root shows partly checked.
TEST_F(OwnerTreeTest, TickingAGroupOfTheCheckTreeTicksItsOwners) {
  addShop();
  QTreeWidget tree;
  FillGeZhuCheckTree(*db, &tree);
  EXPECT_EQ(captions(tree.topLevelItem(0)),
            QStringList({"在租格主(2)", "未租格主(2)", "到期格主(1)", "欠款格主(1)"}));

  group(tree, 1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(group(tree, 1)->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(group(tree, 1)->child(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(group(tree, 0)->child(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(tree.topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(GeZhuNodeID(group(tree, 1)->child(0)), wangWu);
}

TEST_F(OwnerTreeTest, EveryTreeSharesPicturesMadeOnce) {
  // A picture made afresh for each node is decoded again for each, which over
  // a shop's owners took most of a second; the nodes share one instead.
  addShop();
  QTreeWidget picker, mailList;
  FillGeZhuTree(*db, &picker);
  FillGeZhuCheckTree(*db, &mailList);
  QSet<qint64> ownerPictures, folderPictures;
  // Equal cacheKeys mean the same icon is shared. Across both trees, all owner nodes share one
  // icon, and all folder nodes share the one TreeImageIcon gives.
  for (QTreeWidget *tree : {&picker, &mailList})
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      (GeZhuNodeID(*it) ? ownerPictures : folderPictures) << (*it)->icon(0).cacheKey();
  EXPECT_EQ(ownerPictures.size(), 1);
  EXPECT_EQ(folderPictures.size(), 1);
  EXPECT_EQ(folderPictures, QSet<qint64>{TreeImageIcon(TreeImage_Folder, TreeImage_OpenFolder).cacheKey()});

  // A folder still opens while it is chosen.
  const QIcon folder = TreeImageIcon(TreeImage_Folder, TreeImage_OpenFolder);
  // The selected pixmap differs from the normal one, so a chosen folder shows its open picture.
  EXPECT_NE(folder.pixmap(16, QIcon::Selected).toImage(), folder.pixmap(16, QIcon::Normal).toImage());
}

// Picker tests begin with the shop's four owners already stored.
class SelectGeZhuTest : public OwnerTreeTest {
protected:
  void SetUp() override {
    OwnerTreeTest::SetUp();
    addShop();
  }
};

// OK on the root or a group rejects and leaves ID 0. On an owner node it accepts and gives his
// stored name, without the debt suffix.
TEST_F(SelectGeZhuTest, OnlyAnOwnerNodeIsPicked) {
  TForm_SelectGeZhu picker(*db);
  EXPECT_EQ(picker.windowTitle(), "选择格主");
  QTreeWidget &tree = *picker.tree();

  for (const char *notAnOwner : {"格主列表", "欠款格主(1)"}) {
    tree.setCurrentItem(find(tree, notAnOwner));
    picker.okButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Rejected) << notAnOwner;
    EXPECT_EQ(picker.GeZhuID(), 0);
  }

  tree.setCurrentItem(find(tree, "张三(12.5元)"));
  picker.okButton()->click();
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.GeZhuID(), zhangSan);
  EXPECT_EQ(picker.GeZhuName(), "张三");
}

TEST_F(SelectGeZhuTest, RightClickSelectsAndDoubleClickPicks) {
  TForm_SelectGeZhu picker(*db);
  picker.show();
  QTreeWidget &tree = *picker.tree();
  tree.expandAll();
  QTreeWidgetItem *liSiNode = find(tree, "李四");
  const QPoint at = tree.visualItemRect(liSiNode).center();

  // A right click only moves the current item; the dialog stays open until the double click
  // accepts.
  QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(tree.currentItem(), liSiNode);
  EXPECT_TRUE(picker.isVisible());

  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.GeZhuID(), liSi);
}

// Enter picks the highlighted owner as a double click does; on a group it
// opens or closes the group, picks nobody, and the tree keeps the focus so
// the arrow keys go on from there.
TEST_F(SelectGeZhuTest, EnterPicksTheHighlightedOwnerAndOpensOrClosesAGroup) {
  TForm_SelectGeZhu picker(*db);
  picker.show();
  // Makes the picker the active window so the focus checks against QApplication::focusWidget can
  // pass. Each key is pressed twice on the group, opening it and then closing it.
  QApplication::setActiveWindow(&picker);
  QTreeWidget &tree = *picker.tree();
  tree.setFocus();
  QTreeWidgetItem *debt = find(tree, "欠款格主(1)");
  ASSERT_FALSE(debt->isExpanded());
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    for (const bool opened : {true, false}) {
      tree.setCurrentItem(debt);
      QTest::keyClick(&tree, key);
      EXPECT_EQ(debt->isExpanded(), opened) << key;
      EXPECT_TRUE(picker.isVisible());
      EXPECT_EQ(picker.GeZhuID(), 0);
      EXPECT_EQ(QApplication::focusWidget(), &tree) << key;
    }
  }
  // Opened by Enter, the group's owner is one arrow key away and Enter
  // picks him.
  tree.setCurrentItem(debt);
  QTest::keyClick(&tree, Qt::Key_Return);
  QTest::keyClick(&tree, Qt::Key_Down);
  ASSERT_EQ(tree.currentItem(), debt->child(0));
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.GeZhuID(), zhangSan);
}

// Escape and the close button both reject, and the highlighted owner is not taken.
TEST_F(SelectGeZhuTest, EscAndCloseLeaveWithoutAnOwner) {
  for (bool esc : {true, false}) {
    TForm_SelectGeZhu picker(*db);
    picker.show();
    picker.tree()->setCurrentItem(find(*picker.tree(), "李四"));
    if (esc)
      QTest::keyClick(picker.tree(), Qt::Key_Escape);
    else
      picker.closeButton()->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(picker.GeZhuID(), 0);
  }
}

// Acts on the picker once its modal loop runs.
void whenPickerShows(std::function<void(TForm_SelectGeZhu &)> act) {
  // A zero-delay single shot runs once an event loop turns, which is inside PickOwner's modal
  // loop. It acts on the visible picker among the top-level widgets, or records a failure if there
  // is none.
  QTimer::singleShot(0, [act = std::move(act)] {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *picker = qobject_cast<TForm_SelectGeZhu *>(top); picker && picker->isVisible())
        return act(*picker);
    ADD_FAILURE() << "the owner picker is not shown";
  });
}

// PickOwner gives the chosen owner's ID, stored name and key.
TEST_F(SelectGeZhuTest, PickingGivesTheOwnersIdNameAndKey) {
  whenPickerShows([](TForm_SelectGeZhu &picker) {
    picker.tree()->setCurrentItem(find(*picker.tree(), "张三(12.5元)"));
    picker.okButton()->click();
  });
  const auto owner = PickOwner(*db);
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->id, zhangSan);
  EXPECT_EQ(owner->name, "张三");
  EXPECT_EQ(owner->pwd, "11111111");
}

// Closing gives no owner. Deleting the highlighted owner's row before OK also gives none, so the
// result depends on the row still existing when OK is pressed.
TEST_F(SelectGeZhuTest, NoOwnerWhenClosedOrDeletedMeanwhile) {
  whenPickerShows([](TForm_SelectGeZhu &picker) { picker.closeButton()->click(); });
  EXPECT_FALSE(PickOwner(*db));

  whenPickerShows([this](TForm_SelectGeZhu &picker) {
    picker.tree()->setCurrentItem(find(*picker.tree(), "李四"));
    Query(*db, "Delete from KeHu where ID = :ID").bind(":ID", liSi).exec();
    picker.okButton()->click();
  });
  EXPECT_FALSE(PickOwner(*db));
}

} // namespace
