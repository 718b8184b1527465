// The owner view "客户管理" on a real database, offscreen, with scripted
// answers: choosing owners in the tree and the search, the commands and their
// refusals, deleting an owner, the rent debt, refresh and WM_DATACHANGED.
#include "app/CommandBoardFill.h"
#include "common/GridFormat.h"
#include "common/LayoutFiles.h"
#include "common/WindowMessages.h"
#include "cubbies/OwnerView.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestShop.h"
#include "tests/support/WrittenSettings.h"
#include "ui/common/GridView.h"
#include "ui/cubbies/Form_ChangeZuQi.h"
#include "ui/cubbies/Form_DaoQiTiXing.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_KeHuManager.h"
#include "ui/cubbies/Form_TuiGeZi.h"
#include "ui/cubbies/Form_XuZu.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/LeaseTermFields.h"
#include "ui/cubbies/OwnerTree.h"
#include "ui/cubbies/ViewGoodsList.h"
#include "ui/members/Form_P2PEmail.h"
#include "ui/settlement/Form_XiaoShouKuan.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Fixture that builds one small shop for every test: 张晓梅 with two leases, goods and a debt, and 李娜
// with no lease. It also writes her photo file. open() then builds the view on top of that data,
// and the helpers below read its tree, grids and fields.
class KeHuManagerWindow : public LoggedInWindowTest {
protected:
  // The base SetUp must run first, because db(), home and prompts come from it and every step
  // below uses them.
  void SetUp() override {
    LoggedInWindowTest::SetUp();
    // The settlement, text message and mail commands open other subsystems'
    // windows.
    FillCommandBoard();
    // The photo saved at the end of SetUp goes under this same home folder, at Files/KeHu_Pic, so
    // AppPath and the photo's location agree.
    AppPath = home.path();
    TestShop shop(db());
    // 张晓梅 rents A01 (its lease ran out) and A02, owes rent and has a photo:
    // she stands in "在租格主", "到期格主" and "欠款格主".
    zhang = shop.addOwner("张晓梅", "K1");
    // Her Sex is set to '男' on the next line, which is why RadioButton_Nan is checked when she is
    // chosen.
    li = shop.addOwner("李娜", "K2"); // no lease
    Query(db(), "Update KeHu Set Sex = '男' where ID = :ID").bind(":ID", li.id).exec();
    // All three cubbies start in State 1. B01 is never leased, so the only leases in the shop are
    // her A01 and A02.
    for (const char *num : {"A01", "A02", "B01"})
      Query(db(), "Insert Into GeZi (Num, State) Values (:Num, 1)").bind(":Num", QString(num)).exec();
    // Each lease is given its date here. A01's date makes it the run-out lease and A02's does not,
    // until the lease-change test moves A02's EndDt to April.
    shop.lease(zhang, "A01", "2024-04-01 00:00:00");
    shop.lease(zhang, "A02", "2024-12-31 23:59:59");
    // The two rents add up for the footer: 100.25 + 50 = 150.25, which the lease grid shows as
    // "￥150.3".
    Query(db(), "Update ZuLin Set ZuJin = 100.25 where GeZi = 'A01'").exec();
    Query(db(), "Update ZuLin Set ZuJin = 50 where GeZi = 'A02'").exec();
    // QianKuan = 30 is what puts her in "欠款格主" and what the debt test later clears. PIC names the
    // file saved at the end of SetUp.
    Query(db(), "Update KeHu Set QianKuan = 30, Sex = '女', QQ = '12345', Email = 'zxm@example.com', "
                "Phone = '13812345678', PIC = 'zxm.png' where ID = :ID")
        .bind(":ID", zhang.id)
        .exec();
    // Goods are spread so a lease click can be checked: A01 holds only 围巾, A02 holds 杯子 and 帽子,
    // and 李娜's 台灯 stands in no cubby.
    scarf = shop.addGoods(
        {.num = "TSY001", .name = "围巾", .owner = zhang, .danJia = 20, .stock = 5, .geZi = "A01"});
    shop.addGoods({.num = "TSY002", .name = "杯子", .owner = zhang, .danJia = 8, .stock = 3, .geZi = "A02"});
    shop.addGoods({.num = "TSY003", .name = "帽子", .owner = zhang, .danJia = 15, .stock = 1, .geZi = "A02"});
    shop.addGoods({.num = "TSY004", .name = "台灯", .owner = li, .danJia = 60, .stock = 1});
    // The folder is created before the save, since the save fails when the folder does not exist.
    ASSERT_TRUE(QDir().mkpath(home.file("Files/KeHu_Pic")));
    // Any non-null image will do: the tests only check whether the photo label's pixmap is null.
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(home.file("Files/KeHu_Pic/zxm.png")));
  }

  // The view is destroyed before the base TearDown runs. The settlement and mail windows are
  // top-level windows that the view does not own, so they are deleted here to keep them out of the
  // next test.
  void TearDown() override {
    view.reset();
    for (QWidget *window : QApplication::topLevelWidgets())
      if (qobject_cast<TForm_XiaoShouKuan *>(window) || qobject_cast<TForm_P2PEmail *>(window))
        delete window;
    LoggedInWindowTest::TearDown();
  }

  // Each call replaces the previous view. The view is shown so that checks on visibility and on
  // panel sizes see a laid-out window.
  TForm_KeHuManager &open() {
    view = std::make_unique<TForm_KeHuManager>();
    view->resize(1200, 800);
    view->show();
    return *view;
  }

  // The first node with the caption in the tree, chosen as a click would.
  QTreeWidgetItem *choose(QTreeWidget *tree, const QString &caption) {
    // MatchRecursive reaches owner nodes nested under the group nodes. When an owner appears in
    // several groups, the first match is taken, which is how the deletion test knows which node
    // goes away.
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    // A missing caption fails the test but keeps it running, and the caller gets nullptr.
    if (found.isEmpty()) {
      ADD_FAILURE() << caption.toStdString();
      return nullptr;
    }
    // Setting the current item fires the tree's change signal, so the view reacts as it would to a
    // click.
    tree->setCurrentItem(found.first());
    return found.first();
  }
  // Matches on a prefix because the group captions carry a count, e.g. "在租格主(1)". Returns nullptr
  // when no group has that prefix.
  QTreeWidgetItem *group(const QString &prefix) {
    QTreeWidgetItem *root = view->ownerTree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0).startsWith(prefix))
        return root->child(i);
    return nullptr;
  }
  // Reads the model by field name, row by row, so the result follows the grid's current filter and
  // order.
  QStringList column(DataGrid *grid, const QString &field) {
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
      values << grid->model().value(row, field).toString();
    return values;
  }
  QStringList goodsNames() { return column(view->goodsList()->grid(), "WuPin"); }
  // Returns the first column of the first row, or an invalid QVariant when there is no row. :V is
  // bound only when a value is passed, so SQL without a parameter works with the default.
  QVariant one(const QString &sql, const QVariant &value = {}) {
    Query q(db(), sql);
    if (value.isValid())
      q.bind(":V", value);
    return q.next() ? q.value(0) : QVariant();
  }
  bool ownerStored(const ShopOwner &owner) {
    return one("Select count(*) from KeHu where ID = :V", owner.id).toInt() == 1;
  }
  // Looks the edit up by object name and would dereference null if no such edit exists.
  QString field(const char *name) { return view->findChild<QLineEdit *>(QString::fromLatin1(name))->text(); }

  ShopOwner zhang, li;
  qint64 scarf = 0;
  // Owns the form under test; open() and TearDown are its only writers.
  std::unique_ptr<TForm_KeHuManager> view;
};

// In each of the three groups, a group node shows nothing and her node shows the same panel,
// leases and goods. Both a photo and one lease's goods are checked.
TEST_F(KeHuManagerWindow, AnOwnerNodeFillsThePanelLeasesAndGoodsTheSameFromEachOfHisGroups) {
  open();
  EXPECT_EQ(view->windowTitle(), "客户管理");
  EXPECT_EQ(view->leftPanel()->width(), 217);
  EXPECT_EQ(view->topPanel()->height(), 380);
  EXPECT_EQ(view->pages()->currentIndex(), 0);
  EXPECT_EQ(view->ownerTree()->topLevelItem(0)->text(0), "格主列表");

  // She stands in all three groups, and each group holds one node, so each pass checks a different
  // copy of her.
  for (const QString &groupName :
       {QStringLiteral("在租格主"), QStringLiteral("到期格主"), QStringLiteral("欠款格主")}) {
    SCOPED_TRACE(groupName.toStdString());
    QTreeWidgetItem *groupNode = group(groupName);
    ASSERT_TRUE(groupNode);
    ASSERT_EQ(groupNode->childCount(), 1);
    // Choosing a group node clears the shown owner: id 0 and both lists closed.
    view->ownerTree()->setCurrentItem(groupNode);
    EXPECT_EQ(view->shownOwnerId(), 0);
    EXPECT_FALSE(view->leaseGrid()->isOpen());
    EXPECT_FALSE(view->goodsList()->isListOpen());

    view->ownerTree()->setCurrentItem(groupNode->child(0));
    EXPECT_EQ(view->shownOwnerId(), zhang.id);
    EXPECT_EQ(field("LabeledEdit_Name"), "张晓梅");
    EXPECT_EQ(field("LabeledEdit_Pwd"), "K1");
    EXPECT_EQ(field("LabeledEdit_Phone"), "13812345678");
    EXPECT_EQ(field("LabeledEdit_QQ"), "12345");
    EXPECT_TRUE(view->findChild<QRadioButton *>("RadioButton_Nv")->isChecked());
    EXPECT_FALSE(view->photo()->pixmap().isNull());
    EXPECT_EQ(column(view->leaseGrid(), "格子号"), (QStringList{"A01", "A02"}));
    EXPECT_EQ(goodsNames(), (QStringList{"围巾", "杯子", "帽子"}));
  }

  // The lease that ran out is drawn in the warning colour; the rent sums up.
  GridModel &leases = view->leaseGrid()->model();
  // Row 0 is A01, the lease that ran out, so only that row takes WarnColor.
  EXPECT_EQ(leases.data(leases.index(0, 0), Qt::BackgroundRole).value<QColor>(), WarnColor());
  EXPECT_NE(leases.data(leases.index(1, 0), Qt::BackgroundRole).value<QColor>(), WarnColor());
  const int zuJin = view->leaseGrid()->columnOfField("租金");
  EXPECT_EQ(view->leaseGrid()->footerText(zuJin), "￥150.3");
  // The stored title 租赁时间 is shown with "(月)" appended.
  EXPECT_EQ(leases.columnTitle(view->leaseGrid()->columnOfField("租赁时间")), "租赁时间(月)");

  // A lease row clicked: the goods of that cubby.
  view->leaseGrid()->setCurrentRow(1);
  view->DBGridEh_ZuLinCellClick();
  EXPECT_EQ(goodsNames(), (QStringList{"杯子", "帽子"}));

  // An owner without a photo or leases empties what the last one showed.
  choose(view->ownerTree(), "李娜");
  EXPECT_EQ(field("LabeledEdit_Name"), "李娜");
  EXPECT_TRUE(view->findChild<QRadioButton *>("RadioButton_Nan")->isChecked());
  EXPECT_TRUE(view->photo()->pixmap().isNull());
  EXPECT_EQ(view->leaseGrid()->rowCount(), 0);
  EXPECT_EQ(goodsNames(), QStringList{"台灯"});
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Runs the search on page 1. An empty keyword is refused; "A0" matches both of her cubbies yet
// lists her once; exact mode needs the full number "A02".
TEST_F(KeHuManagerWindow, TheSearchListsRentingOwnersOnceAndItsNodeCountsOnItsPage) {
  open();
  view->pages()->setCurrentIndex(1);
  view->BitBtn_QueryClick();
  EXPECT_EQ(prompts.texts(), QStringList{"请输入要搜索的关键字！"});

  view->keywordEdit()->setText("A0"); // both of her cubbies
  // Return in the keyword field runs the same search as the button.
  QTest::keyClick(view->keywordEdit(), Qt::Key_Return);
  QTreeWidgetItem *root = view->resultTree()->topLevelItem(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(0), "查询结果");
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "张晓梅");
  EXPECT_EQ(TreeNodeImage(root->child(0)), TreeImage_Owner);

  // In exact mode "A0" no longer matches A01 or A02, so the result root is left with no children.
  view->exactButton()->setChecked(true);
  view->BitBtn_QueryClick();
  EXPECT_EQ(view->resultTree()->topLevelItem(0)->childCount(), 0);
  view->keywordEdit()->setText("A02");
  view->BitBtn_QueryClick();
  choose(view->resultTree(), "张晓梅");
  EXPECT_EQ(view->shownOwnerId(), zhang.id);

  // Back on the tree page its own (empty) choice counts again.
  view->pages()->setCurrentIndex(0);
  EXPECT_EQ(view->shownOwnerId(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Every owner command is tried with nothing chosen and then with a group node chosen. Each must
// add exactly one prompt, with its own refusal text.
TEST_F(KeHuManagerWindow, CommandsWithoutAnOwnerOrLeaseAreRefused) {
  open();
  // Pairs a member-function pointer with the refusal it must show, so one loop can run all five
  // commands.
  struct Case {
    void (TForm_KeHuManager::*command)();
    const char *message;
  } cases[] = {
      {&TForm_KeHuManager::ToolButton_EditClick, "请输选择您要编辑的格主！"},
      {&TForm_KeHuManager::ToolButton_DeleteClick, "请选择要删除的格主！"},
      {&TForm_KeHuManager::ToolButton_ZuGeZiClick, "请输选择要租格子的格主！"},
      {&TForm_KeHuManager::BitBtn_XuZuClick, "请先选择格主！"},
      {&TForm_KeHuManager::ToolButton_JieSuanClick, "请输选择格主！"},
  };
  // Nothing chosen, then a group chosen.
  for (QTreeWidgetItem *node : {static_cast<QTreeWidgetItem *>(nullptr), group("在租格主")}) {
    // Passing nullptr clears the tree's choice. The second pass chooses the group node instead.
    view->ownerTree()->setCurrentItem(node);
    for (const Case &c : cases) {
      const qsizetype before = prompts.texts().size();
      (view.get()->*c.command)();
      ASSERT_EQ(prompts.texts().size(), before + 1);
      EXPECT_EQ(prompts.texts().last(), QString::fromUtf8(c.message));
    }
  }

  // No owner shown: the goods list has no owner to add goods for.
  view->goodsList()->AddGoods();
  EXPECT_EQ(prompts.texts().last(), "该格子不是在租状态，不能添加物品！");

  // An owner without leases: nothing to renew or end; the other lease
  // commands do nothing.
  choose(view->ownerTree(), "李娜");
  // Of the five lease commands, only renew and give-back speak. Change, change box and discount
  // add no prompt, which the two-element list checks.
  const qsizetype before = prompts.texts().size();
  view->BitBtn_XuZuClick();
  view->N_TuiGeZiClick();
  view->BitBtn_ChangeClick();
  view->N_ChangeBoxClick();
  view->N_DaZheClick();
  EXPECT_EQ(prompts.texts().mid(before), (QStringList{"请先选择格主！", "暂时没有格子可退！"}));
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Each OnModal handler runs when a modal dialog of that type opens. It records what the dialog was
// given and then rejects it, so nothing is written. Row 1, A02, is the chosen lease.
TEST_F(KeHuManagerWindow, TheCommandsOpenTheirDialogsWithTheChosenOwnerAndLease) {
  open();
  choose(view->ownerTree(), "张晓梅");
  view->leaseGrid()->setCurrentRow(1);

  QString seen;
  OnModal<TForm_ZuGeZi>([&](TForm_ZuGeZi &rent) {
    seen = rent.windowTitle();
    rent.reject();
  });
  view->command("ToolButton_ZuGeZi")->trigger();
  EXPECT_EQ(seen, "选择格子 【租格人：张晓梅】");

  OnModal<TForm_XuZu>([&](TForm_XuZu &renew) {
    seen = renew.windowTitle();
    // Renewal must load the lease of the chosen row, A02, and not her first lease.
    EXPECT_EQ(renew.loadedLeaseId(), one("Select ID from ZuLin where GeZi = 'A02'").toLongLong());
    renew.reject();
  });
  view->findChild<QPushButton *>("BitBtn_XuZu")->click();
  EXPECT_EQ(seen, "续租 [续租人：张晓梅]");

  OnModal<TForm_KeHuEdit>([&](TForm_KeHuEdit &editor) {
    EXPECT_FALSE(editor.addMode());
    seen = editor.nameEdit()->text();
    editor.reject();
  });
  view->command("ToolButton_Edit")->trigger();
  EXPECT_EQ(seen, "张晓梅");

  // A key pressed in a field of the owner panel opens the editor too.
  OnModal<TForm_KeHuEdit>([&](TForm_KeHuEdit &editor) {
    seen = editor.pwdEdit()->text();
    editor.reject();
  });
  // Any key typed into a panel field opens the owner editor, seen here through the password it
  // loads.
  QTest::keyClick(view->findChild<QLineEdit *>("LabeledEdit_Phone"), Qt::Key_A);
  EXPECT_EQ(seen, "K1");

  OnModal<TForm_P2PEmail>([&](TForm_P2PEmail &mail) {
    seen = mail.GeZhuName + " " + mail.GeZhuEMail;
    mail.reject();
  });
  view->command("N_SendMail")->trigger();
  EXPECT_EQ(seen, "张晓梅 zxm@example.com");

  // The settlement opens beside the view, without a loop of its own.
  view->command("ToolButton_JieSuan")->trigger();
  TForm_XiaoShouKuan *settlement = nullptr;
  for (QWidget *window : QApplication::topLevelWidgets())
    if (auto *found = qobject_cast<TForm_XiaoShouKuan *>(window))
      settlement = found;
  ASSERT_TRUE(settlement);
  EXPECT_TRUE(settlement->isVisible());
  EXPECT_EQ(settlement->owner().id, zhang.id);
  EXPECT_EQ(settlement->owner().pwd, "K1");
}

// One deletion scenario: what names the test, answers are fed to the prompts in order, and deleted
// is the expected result.
struct DeletionAnswers {
  const char *what;
  QList<int> answers;
  bool deleted;
};
// gtest uses this to print a parameter, giving the scenario's name instead of raw bytes.
void PrintTo(const DeletionAnswers &answers, std::ostream *out) { *out << answers.what; }

class KeHuManagerDeletion : public KeHuManagerWindow,
                            public ::testing::WithParamInterface<DeletionAnswers> {};

// With N answers given, the expected prompts are the first N questions. For example, NoToTheSecond
// gives two answers and expects ask1 and "再次确认…". Only the third answer, the one about the backup,
// still leads to the deletion, whether it is Yes or No.
TEST_P(KeHuManagerDeletion, AsksThreeTimesAndNoToTheBackupStillDeletes) {
  const DeletionAnswers &c = GetParam();
  open();
  QTreeWidgetItem *node = choose(view->ownerTree(), "张晓梅");
  for (int answer : c.answers)
    prompts.answer(answer);
  view->command("N_DeleteGeZhu")->trigger();
  QStringList expected = {kDeleteGeZhuAsk1, "再次确认是否要删除 “张晓梅” ？", kDeleteGeZhuBackupAsk};
  expected = expected.mid(0, c.answers.size());
  if (c.deleted)
    expected << "格主 张晓梅 删除成功！";
  EXPECT_EQ(prompts.texts(), expected);
  EXPECT_EQ(ownerStored(zhang), !c.deleted);
  // Deletion removes her three goods and both of her current leases (State 0) along with the owner
  // row.
  EXPECT_EQ(one("Select count(*) from WuPin where Pwd = 'K1'").toInt(), c.deleted ? 0 : 3);
  EXPECT_EQ(one("Select count(*) from ZuLin where Pwd = 'K1' and State = 0").toInt(), c.deleted ? 0 : 2);
  // choose() took her first match, the node under "在租格主". So that group drops to 0 while "欠款格主"
  // still lists her until a refresh.
  if (c.deleted) {
    // Only the chosen node goes until the next refresh; the panel empties.
    EXPECT_EQ(group("在租格主")->childCount(), 0);
    EXPECT_EQ(group("欠款格主")->childCount(), 1);
    EXPECT_EQ(view->shownOwnerId(), 0);
    EXPECT_FALSE(view->leaseGrid()->isOpen());
    EXPECT_FALSE(view->goodsList()->isListOpen());
    EXPECT_FALSE(QFile::exists(home.file("Files/KeHu_Pic/zxm.png")));
  } else {
    EXPECT_EQ(view->ownerTree()->currentItem(), node);
    EXPECT_EQ(view->shownOwnerId(), zhang.id);
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The name generator turns each scenario's what into the test name, e.g. …/NoToTheBackup.
INSTANTIATE_TEST_SUITE_P(Answers, KeHuManagerDeletion,
                         ::testing::Values(DeletionAnswers{"NoToTheFirst", {TiShi_No}, false},
                                           DeletionAnswers{"NoToTheSecond", {TiShi_Yes, TiShi_No}, false},
                                           DeletionAnswers{
                                               "NoToTheBackup", {TiShi_Yes, TiShi_Yes, TiShi_No}, true}),
                         [](const auto &info) { return std::string(info.param.what); });

// Agreeing to the backup makes it a condition of the deletion. A cancelled file dialog, given as
// an empty path, stops everything; a written backup lets the deletion go on.
TEST_F(KeHuManagerWindow, TheBackupRunsFirstAndADeletionWithoutItStops) {
  open();
  choose(view->ownerTree(), "张晓梅");
  // The file dialog cancelled: no backup, no deletion.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(QString());
  view->ToolButton_DeleteClick();
  EXPECT_EQ(prompts.texts().last(), kDeleteGeZhuNoBackup);
  EXPECT_TRUE(ownerStored(zhang));
  EXPECT_EQ(view->shownOwnerId(), zhang.id) << "the lists are shown again";
  EXPECT_TRUE(view->leaseGrid()->isOpen());

  // A backup written: then the owner goes, and the backup still has him.
  const QString backup = home.file("backup.mdb");
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(backup);
  view->ToolButton_DeleteClick();
  EXPECT_TRUE(prompts.sawText("数据库备份成功！"));
  EXPECT_EQ(prompts.texts().last(), "格主 张晓梅 删除成功！");
  EXPECT_FALSE(ownerStored(zhang));
  Db copy;
  copy.open(backup, TestHome::defaultKey(), false);
  Query inCopy(copy, "Select count(*) from KeHu where Pwd = 'K1'");
  ASSERT_TRUE(inCopy.next());
  EXPECT_EQ(inCopy.value(0).toInt(), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The trigger makes any delete on KeHu abort. Unchanged goods and lease counts show that the whole
// deletion was undone, not only the owner row. The three answers skip the backup.
TEST_F(KeHuManagerWindow, AFailedDeletionIsRolledBackAndSaysSo) {
  open();
  db().exec("CREATE TRIGGER KeepKeHu BEFORE DELETE ON KeHu BEGIN SELECT RAISE(ABORT, 'kept'); END");
  choose(view->ownerTree(), "张晓梅");
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_No);
  view->ToolButton_DeleteClick();
  EXPECT_NE(prompts.texts().last(), "格主 张晓梅 删除成功！");
  // Four prompts: the three questions plus the failure message.
  EXPECT_EQ(prompts.texts().size(), 4) << "the failure is shown";
  EXPECT_TRUE(ownerStored(zhang));
  EXPECT_EQ(one("Select count(*) from WuPin where Pwd = 'K1'").toInt(), 3);
  EXPECT_EQ(one("Select count(*) from ZuLin where Pwd = 'K1' and State = 0").toInt(), 2);
  EXPECT_TRUE(group("在租格主")->childCount());
}

// Answering No leaves the debt of 30. Yes books 30 as a 租金欠款 entry, clears QianKuan and refreshes
// the tree with her node chosen again.
TEST_F(KeHuManagerWindow, CollectingTheRentDebtBooksItAndRefreshesOnTheSameOwner) {
  open();
  choose(view->ownerTree(), "张晓梅");
  prompts.answer(TiShi_No);
  view->command("N_QingHuanZuJin")->trigger();
  EXPECT_EQ(prompts.texts(), QStringList{"确定要现金清还“张晓梅”租格欠款？"});
  EXPECT_EQ(one("Select QianKuan from KeHu where ID = :V", zhang.id).toDouble(), 30);

  prompts.answer(TiShi_Yes);
  view->command("N_QingHuanZuJin")->trigger();
  EXPECT_EQ(one("Select QianKuan from KeHu where ID = :V", zhang.id).toDouble(), 0);
  EXPECT_EQ(one("Select JinE from ZhangWu where Name = '租金欠款' and BeiZhu = :V",
                QStringLiteral("格主姓名：张晓梅，方式：现金清还"))
                .toDouble(),
            30);
  // Refreshed: she has left "欠款格主", and the node of her name is chosen again.
  EXPECT_EQ(group("欠款格主")->childCount(), 0);
  ASSERT_TRUE(view->ownerTree()->currentItem());
  EXPECT_EQ(view->ownerTree()->currentItem()->text(0), "张晓梅");
  EXPECT_EQ(view->shownOwnerId(), zhang.id);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The message is posted and then handled by processEvents. Both grids keep their rows: lease row 1
// is A02 with its new BeiZhu, and goods row 2 is 帽子 (TSY003), now 9.
TEST_F(KeHuManagerWindow, DataChangedReloadsLeasesAndGoodsOnTheirRows) {
  open();
  choose(view->ownerTree(), "张晓梅");
  view->leaseGrid()->setCurrentRow(1);
  view->goodsList()->grid()->setCurrentRow(2);
  Query(db(), "Update ZuLin Set BeiZhu = '已续' where GeZi = 'A02'").exec();
  Query(db(), "Update WuPin Set ShuLiang = 9 where WuPinNum = 'TSY003'").exec();

  PostWindowMessage(view.get(), WM_DATACHANGED);
  QCoreApplication::processEvents();

  EXPECT_EQ(view->leaseGrid()->currentRow(), 1);
  EXPECT_EQ(view->leaseGrid()->currentValue("备注").toString(), "已续");
  EXPECT_EQ(view->goodsList()->grid()->currentRow(), 2);
  EXPECT_EQ(view->goodsList()->grid()->currentValue("ShuLiang").toDouble(), 9);
}

// Stands in for the main window: hands WM_DATACHANGED on to the owner view
// as the main window hands it to its children.
class MainWindowStandIn : public QObject {
public:
  // Only WM_DATACHANGED is handled here: it is reposted to the view with the same wParam and
  // consumed. Every other event takes QObject's path.
  bool event(QEvent *e) override {
    if (const auto *changed = AsWindowMessage(e, WM_DATACHANGED)) {
      PostWindowMessage(view, WM_DATACHANGED, changed->wParam());
      return true;
    }
    return QObject::event(e);
  }
  // QPointer, so the target reads as null once the view is destroyed.
  QPointer<QObject> view;
};

class KeHuManagerLeaseChanges : public KeHuManagerWindow {
protected:
  void SetUp() override {
    KeHuManagerWindow::SetUp();
    // A01's terms as renting wrote them: a month from March, run out.
    Query(db(), "Update ZuLin Set BeginDt = '2024-03-01 00:00:00', ShiJian = 1, ZheKou = 10, YouHui = 0 "
                "where GeZi = 'A01'")
        .exec();
    SetMessageMainWindow(&mainWindow);
  }
  void TearDown() override {
    WithdrawMessageMainWindow(&mainWindow);
    KeHuManagerWindow::TearDown();
  }

  // Captions with their counts, e.g. "未租格主(1)", in tree order.
  QStringList groups() {
    QStringList captions;
    QTreeWidgetItem *root = view->ownerTree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
      captions << root->child(i)->text(0);
    return captions;
  }
  // The owner's lease of the cubby chosen, and its goods shown, as a click
  // on its row does.
  void chooseLease(const QString &geZi) {
    // indexOf gives -1 for a cubby not listed, which the ASSERT reports with its number.
    const int row = int(column(view->leaseGrid(), "格子号").indexOf(geZi));
    ASSERT_GE(row, 0) << geZi.toStdString();
    view->leaseGrid()->setCurrentRow(row);
    view->DBGridEh_ZuLinCellClick();
  }
  // What the view shows after a lease change: the groups, the owner chosen
  // and shown, his leases and the goods listed.
  void expectShown(const QStringList &groupCaptions, const QStringList &leases, const char *step) {
    QCoreApplication::sendPostedEvents(&mainWindow);
    QCoreApplication::sendPostedEvents(view.get());
    EXPECT_EQ(groups(), groupCaptions) << step;
    ASSERT_TRUE(view->ownerTree()->currentItem()) << step;
    EXPECT_EQ(view->ownerTree()->currentItem()->text(0), "张晓梅") << step;
    EXPECT_EQ(view->shownOwnerId(), zhang.id) << step;
    EXPECT_EQ(column(view->leaseGrid(), "格子号"), leases) << step;
    // His goods, whatever cubby they stood in: no longer one cubby's.
    QStringList goods = goodsNames();
    goods.sort();
    EXPECT_EQ(goods, (QStringList{"围巾", "帽子", "杯子"})) << step;
  }

  MainWindowStandIn mainWindow;
};

// Three lease changes on one owner: a new end, a give-back, and a take-back from the reminder.
// After each one the groups, the choice, the leases and the goods must be current.
TEST_F(KeHuManagerLeaseChanges, ANewEndAGivenBackCubbyAndATakeBackMoveTheOwnerAndShowHisGoods) {
  open();
  mainWindow.view = view.get();
  choose(view->ownerTree(), "张晓梅");
  // Before any change: she rents, 李娜 rents nothing, and she stands in the run-out and debt groups.
  ASSERT_EQ(groups(), (QStringList{"在租格主(1)", "未租格主(1)", "到期格主(1)", "欠款格主(1)"}));

  // 1. A01 runs to June now: she leaves "到期格主".
  chooseLease("A01");
  EXPECT_EQ(goodsNames(), QStringList{"围巾"});
  OnModal<TForm_ChangeZuQi>([&](TForm_ChangeZuQi &change) {
    change.term()->LabeledEdit_Month->setText("3");
    // The end date is set with setQuietly; OK then saves the three-month term that ends in June.
    LeaseTermFields::setQuietly(change.term()->DateTimePicker2, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    change.okButton()->click();
  });
  view->BitBtn_ChangeClick();
  EXPECT_EQ(prompts.texts().last(), "修改成功！");
  expectShown({"在租格主(1)", "未租格主(1)", "到期格主(0)", "欠款格主(1)"}, {"A01", "A02"}, "new end");

  // 2. A01 given back: she still rents A02.
  chooseLease("A01");
  OnModal<TForm_TuiGeZi>([&](TForm_TuiGeZi &end) { end.okButton()->click(); });
  view->N_TuiGeZiClick();
  EXPECT_EQ(prompts.texts().last(), "A01 退格完成！");
  expectShown({"在租格主(1)", "未租格主(1)", "到期格主(0)", "欠款格主(1)"}, {"A02"}, "given back");

  // 3. A02 ran out and 到期提醒 takes it back while the view shows it.
  Query(db(), "Update ZuLin Set EndDt = '2024-04-30 00:00:00' where GeZi = 'A02'").exec();
  chooseLease("A02");
  ASSERT_EQ(goodsNames().size(), 2);
  {
    TForm_DaoQiTiXing reminder;
    reminder.show();
    ASSERT_EQ(column(reminder.expiredGrid(), "格子号"), QStringList{"A02"});
    reminder.expiredGrid()->setCurrentRow(0);
    prompts.answer(TiShi_Yes);
    reminder.ToolButton_ShouHuiClick();
  }
  // With A02 taken back she has no lease: 未租格主 now holds both owners, and her lease list is empty.
  expectShown({"在租格主(0)", "未租格主(2)", "到期格主(0)", "欠款格主(1)"}, {}, "taken back");
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The panels' sizes read as their defaults and stay missing: the first
// opening writes nothing.
TEST_F(KeHuManagerWindow, TheFirstOpeningWritesNoSettings) {
  // Records the settings written from this point on; "" from since() means none were written.
  const WrittenSettings settings(db());
  open();
  QCoreApplication::processEvents();
  EXPECT_EQ(settings.since(), "");
  EXPECT_EQ(view->leftPanel()->width(), 217);
  EXPECT_EQ(view->topPanel()->height(), 380);
}

// Stored panel sizes are read on opening. A second ShowChildForm returns the open view. Closing
// saves the splitter width and the lease columns, and the next view restores them.
TEST_F(KeHuManagerWindow, PanelSizesAndTheLeaseLayoutAreKeptAndOneViewIsOpenAtATime) {
  CurrentSession().iniName = UserLayoutIniName(1);
  SetConfigInt(db(), "KeHu_Panelleft", 250);
  SetConfigInt(db(), "KeHu_PanelMainTop", 420);
  QMdiArea area;
  area.resize(1400, 900);
  area.show();
  // ShowChildForm returns the same form when asked again, so only one owner view lives in the
  // area.
  auto *first = ShowChildForm<TForm_KeHuManager>(&area);
  EXPECT_EQ(ShowChildForm<TForm_KeHuManager>(&area), first);
  QCoreApplication::processEvents();
  EXPECT_EQ(first->leftPanel()->width(), 250);
  EXPECT_EQ(first->topPanel()->height(), 420);

  auto *splitter = qobject_cast<QSplitter *>(first->leftPanel()->parentWidget());
  ASSERT_TRUE(splitter);
  // Moves the splitter so the left panel is 230 wide; the close must then save 230 over the stored
  // 250.
  splitter->setSizes({230, splitter->width() - 230});
  first->leaseGrid()->setColumnWidth(0, 111);
  QPointer<TForm_KeHuManager> closing(first);
  first->close();
  // Delivers the deleteLater that closing queued, so the QPointer can show that the view was
  // freed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull()) << "a closed view frees itself";
  EXPECT_EQ(GetConfigInt(db(), "KeHu_Panelleft", 0), 230);
  EXPECT_EQ(GetConfigInt(db(), "KeHu_PanelMainTop", 0), 420);

  auto *again = ShowChildForm<TForm_KeHuManager>(&area);
  EXPECT_EQ(again->leaseGrid()->columnWidth(0), 111);
}

// The rights are removed in the constructor, which runs before SetUp, so the login that SetUp
// performs never holds them.
class KeHuManagerWithoutRights : public KeHuManagerWindow {
protected:
  KeHuManagerWithoutRights() {
    for (const char *code :
         {"_62_", "_63_", "_64_", "_18_", "_19_", "_21_", "_30_", "_31_", "_40_", "_68_", "_80_", "_76_"})
      rights.remove(QString::fromLatin1(code));
  }
};

// Every command tied to a removed right is hidden, on toolbars, menus and buttons alike, while
// Refresh stays. The editor still opens from a key press, but without a usable OK button.
TEST_F(KeHuManagerWithoutRights, CommandsTheOperatorHasNoRightToAreHidden) {
  open();
  for (const char *name :
       {"ToolButton_Add", "N_AddGeZhu", "ToolButton_Edit", "N_EditGeZhu", "ToolButton_Delete",
        "N_DeleteGeZhu", "ToolButton_ZuGeZi", "N_ZuGeZi", "N_XuZu", "N_ZuLinXuZu", "ToolButton_JieSuan",
        "N_JieSuan", "N_ChangeZuLin", "N_ZuLinChangeBox", "N_TuiGeZi", "N_SendMail", "N_ZuLinDaZhe",
        "N_QingHuanZuJin", "N_ZuLinConfig"})
    EXPECT_FALSE(view->command(QString::fromLatin1(name))->isVisible()) << name;
  for (const char *name : {"BitBtn_XuZu", "BitBtn_Change", "BitBtn_Email"})
    EXPECT_TRUE(view->findChild<QPushButton *>(QString::fromLatin1(name))->isHidden()) << name;
  EXPECT_TRUE(view->command("ToolButton_Refresh")->isVisible());

  // Without the right to edit, a key in the panel still shows the owner, read-only.
  choose(view->ownerTree(), "张晓梅");
  // Starts true, so the check also fails if the editor never opens.
  bool canSave = true;
  OnModal<TForm_KeHuEdit>([&](TForm_KeHuEdit &editor) {
    canSave = editor.okButton()->isVisible() && editor.okButton()->isEnabled();
    editor.reject();
  });
  QTest::keyClick(view->findChild<QLineEdit *>("LabeledEdit_Name"), Qt::Key_A);
  EXPECT_FALSE(canSave);
}

} // namespace
