// The main window over a real database: what each operator is offered, the
// window messages, the reminders of the first activation, the closing
// question and the commands that work without another window.
#include "app/Form_Main.h"
#include "app/NavigationBar.h"
#include "app/WindowCommands.h"
#include "common/Restart.h"
#include "common/SyncState.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "members/MailJob.h"
#include "members/OwnerMailJobs.h"
#include "tests/support/LoggedInWindow.h"
#include "tests/support/LoopbackSmtpServer.h"
#include "tests/support/WindowTestTools.h"
#include "ui/common/MainCommandTable.h"
#include "ui/common/MainStatus.h"
#include "ui/common/WindowLookup.h"
#include "ui/cubbies/Form_TiXing.h"
#include "ui/members/Form_QQList.h"
#include "ui/settlement/Form_JieSuanQuery.h"
#include "ui/system/Skins.h"
#include "ui/system/TrayIcon.h"
#include "ui/till/Form_Pos.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// This has to be defined before the include, because the preprocessor only sees it there. The only
// call made through the header is sqlite3_commit_hook.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// A rights string with no right number in it. Rights are written as numbers between underscores,
// such as "_13_".
const QString kNoRights = QStringLiteral("_");

// The lunar new year 2024: solar 2-10 is lunar 1-1.
const QDateTime kNow(QDate(2024, 2, 10), QTime(10, 0));

// What an operator without any right is offered.
const QSet<QString> kUnguardedCommands = {
    "N_JiaoBan",      "N_ReLogin",     "N_Lock",      "N_ChangePwd",    "N_BeiFenData",      "N_Skins",
    "N_Quit",         "N_DaoRuGeZhu",  "N_DaoRuGeZi", "N_DaoRuHuiYuan", "N_DaoRuWuPin",      "N_GeZiMoBan",
    "N_HuiYuanMoBan", "N_DaoChuMoBan", "N_TongJi",    "N_TiXing",       "N_LanguagesConfig", "N_NetQuery",
    "N_Pad",          "N_JiSuanQi",    "N_MinAll",    "N_MaxAll",       "N_CloseAll",        "N_HomePage",
    "N_Help",         "N_AboutSoft",
};
// Navigation items written as "group/index", the same form visibleItems() builds.
const QSet<QString> kUnguardedItems = {"0/7", "0/9", "1/0", "1/1", "1/4", "2/0", "2/1", "2/2", "2/3"};

// Collects only visible reminder popups, so a popup that was closed but not yet deleted does not
// count.
QList<TForm_TiXing *> openPopups() {
  QList<TForm_TiXing *> popups;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *popup = qobject_cast<TForm_TiXing *>(top); popup && popup->isVisible())
      popups << popup;
  return popups;
}

void deliverPostedEvents() {
  // Twice: the main window passes some messages on by posting them again.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
}

// Each test opens the main window with the rights it is about.
class MainWindowTest : public LoggedInWindowTest {
protected:
  MainWindowTest() {
    now = kNow;
    operatorName = QStringLiteral("收银员");
    // Rights are cleared because each test passes its own rights to open().
    rights.clear();
  }

  void SetUp() override {
    LoggedInWindowTest::SetUp();
    ChangeSettings([&](ShopSettings &s) { s.UseNetQuery = false; });
    // Restart and quit are replaced by counters, so closing and re-login can be checked without
    // ending the process. TearDown sets both back to nullptr.
    SetRestartActionForTesting([this] { ++restarts; });
    SetQuitActionForTesting([this] { ++quits; });
    tray = std::make_unique<TrayIcon>();
  }

  void TearDown() override {
    for (TForm_TiXing *popup : openPopups())
      popup->close();
    // Closed popups are deleted before the window and the tray are destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window was built with the tray's pointer, so it is destroyed before the tray.
    window.reset();
    tray.reset();
    // Puts back the default skin, -1, which SkinChoiceIsAppliedAndStored shows as the "默认" item.
    // Without this, a skin chosen in one test would carry over into the next.
    ApplySkin(-1);
    SetRestartActionForTesting(nullptr);
    SetQuitActionForTesting(nullptr);
    LoggedInWindowTest::TearDown();
  }

  TForm_Main &open(const QString &rights) {
    // The rights are stored in the session before the window is built, and the tests expect the
    // window to apply them as it is constructed.
    CurrentSession().quanXian = rights;
    // The old window is destroyed first, so only one main window exists at a time. Posted messages
    // go to the one open now.
    window.reset();
    window = std::make_unique<TForm_Main>(tray.get());
    window->show();
    return *window;
  }

  // Activates the window as the desktop does, once more than it has been.
  void activate() {
    // The activation is sent synchronously, so it is handled before activate() returns.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activation);
  }

  QSet<QString> visibleCommands() const {
    QSet<QString> names;
    // Items of a hidden menu are skipped altogether, and separators are never counted.
    for (QAction *menuAction : window->menuBar()->actions()) {
      if (!menuAction->isVisible())
        continue;
      for (QAction *item : menuAction->menu()->actions())
        if (!item->isSeparator() && item->isVisible())
          names << item->objectName();
    }
    return names;
  }

  QSet<QString> visibleItems() const {
    QSet<QString> items;
    NavigationBar *bar = window->navigationBar();
    for (int g = 0; g < bar->groupCount(); ++g)
      for (int i = 0; i < bar->itemCount(g); ++i)
        if (!bar->item(g, i)->isHidden())
          items << QStringLiteral("%1/%2").arg(g).arg(i);
    return items;
  }

  void addMember(const QVariant &birthday, const QString &calendar, const QString &remind = "是",
                 int state = 0) {
    // remind defaults to "是" and state to 0. These are the values the reminder tests treat as due.
    Query insert(db(), "Insert Into HuiYuan (Name, HBirthday, RiLi, TiXing, State) "
                       "Values ('会员', :B, :RiLi, :TiXing, :State)");
    insert.bind(":B", birthday).bind(":RiLi", calendar).bind(":TiXing", remind).bind(":State", state).exec();
  }

  void addLease(const QDateTime &end, int state = 0) {
    // Every lease uses the same cubby and customer. Only the end time and the state vary.
    Query insert(db(), "Insert Into ZuLin (GeZi, KeHu, EndDt, State) Values ('A01', '格主', :End, :State)");
    insert.bind(":End", end).bind(":State", state).exec();
  }

  std::unique_ptr<TrayIcon> tray;
  std::unique_ptr<TForm_Main> window;
  int restarts = 0;
  int quits = 0;
};

// ---- what each operator is offered

TEST_F(MainWindowTest, AnOperatorWithoutRightsSeesExactlyTheUnguardedCommands) {
  open(kNoRights);
  // The sets are compared for exact equality, so an extra command fails just as a missing one
  // does.
  EXPECT_EQ(visibleCommands(), kUnguardedCommands);
  EXPECT_EQ(visibleItems(), kUnguardedItems);
  // Menus whose items all need a right must themselves be hidden.
  for (const char *menu : {"N_Query", "N_HuiYuanKa"})
    EXPECT_FALSE(window->command(menu)->isVisible()) << menu << ": a menu with nothing in it";
  for (QAction *button : window->toolBar()->actions())
    EXPECT_TRUE(button->isSeparator() || button->isVisible()) << button->objectName().toStdString();

  // Whatever the rights hid can no longer be triggered, by shortcut either.
  for (QAction *action : window->findChildren<QAction *>())
    if (!action->isVisible() && !action->isSeparator())
      EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(MainWindowTest, EachRightShowsItsOwnCommandsOnly) {
  struct Case {
    const char *rights;
    QSet<QString> extraCommands;
    QSet<QString> extraItems;
  } cases[] = {
      {"_13_", {"N_DaYinTiaoMa"}, {"0/13"}},
      {"_1_3_", {"N_UserManager"}, {}},
      {"_27_", {"N_KuaiSuShangHuo", "N_KuaiSuCheHuo", "N_ImportNetData"}, {"0/5", "0/6"}},
      {"_41_", {"N_RiZhi"}, {}},
      {"_0_", {"N_ExeSQL", "N_CRDB"}, {}},
      {"_2_", {"N_Config", "N_HuiFuData", "N_Clear"}, {"0/14", "1/5"}},
  };
  // Each case opens a fresh window with that one right, and expects the unguarded sets plus
  // exactly its extras. For example, "_27_" adds three commands and the items 0/5 and 0/6, and
  // nothing else.
  for (const Case &c : cases) {
    open(QString::fromLatin1(c.rights));
    EXPECT_EQ(visibleCommands(), kUnguardedCommands | c.extraCommands) << c.rights;
    EXPECT_EQ(visibleItems(), kUnguardedItems | c.extraItems) << c.rights;
  }
}

TEST_F(MainWindowTest, TheAdministratorSeesEverything) {
  open(AllRightsString());
  for (QAction *action : window->findChildren<QAction *>())
    EXPECT_TRUE(action->isVisible()) << action->objectName().toStdString();
  // The sum of three counts, 27 visible navigation items in all.
  EXPECT_EQ(visibleItems().size(), 17 + 6 + 4);
}

// A cashier with the till's and the members' rights may back the data up,
// but neither wipe it nor put an older file in its place.
TEST_F(MainWindowTest, ACashierCanNeitherClearNorRestore) {
  // None of these rights is 2, the right that showed N_Clear, N_HuiFuData and item 1/5 in
  // EachRightShowsItsOwnCommandsOnly. Item 1/5 is the Tools item checked below.
  open(QStringLiteral("_22_37_43_69_"));
  for (const char *name : {"N_Clear", "N1", "N_HuiFuData"}) {
    EXPECT_FALSE(window->command(name)->isVisible()) << name;
    EXPECT_FALSE(window->command(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(window->navigationBar()->item(TForm_Main::RzGroup_Tools, 5)->isHidden());
  EXPECT_TRUE(window->command("N_BeiFenData")->isVisible());
}

TEST_F(MainWindowTest, OnceClearedTheClearingCommandsAreHiddenForEveryone) {
  // The stored flag hides the clearing commands even with every right.
  SetConfigStr("HasClearTestData", "true");
  open(AllRightsString());
  for (const char *name : {"N_Clear", "N1"}) {
    EXPECT_FALSE(window->command(name)->isVisible()) << name;
    EXPECT_FALSE(window->command(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(window->navigationBar()->item(TForm_Main::RzGroup_Tools, 5)->isHidden());
}

TEST_F(MainWindowTest, MemberPricesAreHiddenInTheCategoryDiscountMode) {
  // Category-discount mode, HuiYuanYouHui = 1, hides member prices even with every right.
  ChangeSettings([&](ShopSettings &s) { s.HuiYuanYouHui = 1; });
  open(AllRightsString());
  EXPECT_FALSE(window->command("N_JiaGeSheZhi")->isVisible());
}

TEST_F(MainWindowTest, RecordListsOfTheBooksOpenOnceEach) {
  open(AllRightsString());
  QMdiArea *area = window->mdiArea();
  // Each command is triggered twice, yet exactly three titles are expected, so a second use brings
  // back the open window.
  for (const char *name : {"N_TuiHuoQuery", "N_JiaoBanQuery", "N_ZhangWuManager"}) {
    window->command(name)->trigger();
    window->command(name)->trigger();
  }
  QStringList titles;
  for (QMdiSubWindow *sub : area->subWindowList())
    titles << sub->widget()->windowTitle();
  titles.sort();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("交班记录查询"), QStringLiteral("账务管理"),
                                 QStringLiteral("退货记录")}));
  // The subwindows are closed so none outlive the test's window.
  for (QMdiSubWindow *sub : area->subWindowList())
    sub->close();
}

TEST_F(MainWindowTest, TheSalesWindowsOpenOnceEachAndSalesManagementMaximised) {
  open(AllRightsString());
  QMdiArea *area = window->mdiArea();
  window->command("ToolButton_Sell")->trigger();
  window->command("ToolButton_Sell")->trigger();
  ASSERT_EQ(area->subWindowList().size(), 1);
  // Only the first sales window is checked for maximisation. The statistics window is checked only
  // by its title.
  EXPECT_TRUE(area->subWindowList().constFirst()->isMaximized());
  window->command("N_DaoGouTongJi")->trigger();
  window->command("N_DaoGouTongJi")->trigger();
  QStringList titles;
  for (QMdiSubWindow *sub : area->subWindowList())
    titles << sub->widget()->windowTitle();
  titles.sort();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("导购销售统计"), QStringLiteral("销售管理")}));
  for (QMdiSubWindow *sub : area->subWindowList())
    sub->close();
}

// ---- window messages

TEST_F(MainWindowTest, NetStateFollowsTheSecondParameterOnly) {
  open(AllRightsString());
  // The cases run in order on one tray, so an unknown value keeps the previous state. Only lParam
  // decides: 0 gives Failed, 1 gives Connected, and 2 leaves the state unchanged. For example,
  // {2,2} after {1,0} stays Failed, and {0,2} after {1,1} stays Connected, each with the previous
  // balloon text.
  const QString failed = QStringLiteral("网络数据库连接失败，请点击网络测试检查网络连接是否正常");
  const QString app = QStringLiteral("OrvaneTessaly经营管理系统");
  struct Case {
    qintptr wParam, lParam;
    TrayIcon::State state;
    QString hint, balloon;
  } cases[] = {
      {0, 0, TrayIcon::Failed, failed, failed},
      {0, 1, TrayIcon::Connected, app, QStringLiteral("网络数据连接成功！")},
      {1, 0, TrayIcon::Failed, failed, failed},
      {2, 2, TrayIcon::Failed, failed, failed}, // anything else changes nothing
      {1, 1, TrayIcon::Connected, app, QStringLiteral("网络数据连接成功！")},
      {0, 2, TrayIcon::Connected, app, QStringLiteral("网络数据连接成功！")},
  };
  for (const Case &c : cases) {
    // PostToMainWindow returns true only while a main window exists.
    ASSERT_TRUE(PostToMainWindow(WM_NETSTATE, c.wParam, c.lParam));
    deliverPostedEvents();
    EXPECT_EQ(tray->state(), c.state) << c.wParam << "," << c.lParam;
    EXPECT_EQ(tray->hint(), c.hint) << c.wParam << "," << c.lParam;
    EXPECT_EQ(tray->lastBalloonTitle(), QStringLiteral("Orvane提示"));
    EXPECT_EQ(tray->lastBalloonText(), c.balloon) << c.wParam << "," << c.lParam;
  }
}

TEST_F(MainWindowTest, MessagesReachTheWindowThatIsOpenNow) {
  open(AllRightsString());
  // With no window open, the post is refused instead of being queued for a later window.
  window.reset();
  EXPECT_FALSE(PostToMainWindow(WM_UPGRADEDONE));

  open(AllRightsString());
  ASSERT_TRUE(PostToMainWindow(WM_UPGRADEDONE));
  deliverPostedEvents();
  // The upgrade message is handled only once the posted events are delivered, after which
  // upgradePending() reads 100.
  EXPECT_EQ(window->upgradePending(), 100);
}

TEST_F(MainWindowTest, StatusTextPostedFromAnotherThreadIsShown) {
  open(AllRightsString());
  // The text is set on another thread and only shows after the posted events are delivered on this
  // one.
  std::thread job([] { SetSyncStateText(QStringLiteral("正在发送到期提醒邮件~")); });
  job.join();
  deliverPostedEvents();
  EXPECT_EQ(window->statusText(2), QStringLiteral("正在发送到期提醒邮件~"));
  // Panels 0 and 1 keep their own texts.
  EXPECT_EQ(window->statusText(0), QStringLiteral("Tessaly经营管理系统9.43"));
  EXPECT_EQ(window->statusText(1), QStringLiteral("当前用户：收银员"));

  // A window writes the same panel directly; once the main window is gone
  // the text is only kept.
  SetMainStatusText(QStringLiteral("格子总数：10   累积出租：3   出租率为：30%"));
  EXPECT_EQ(window->statusText(2), QStringLiteral("格子总数：10   累积出租：3   出租率为：30%"));
  window.reset();
  SetMainStatusText(QStringLiteral("格子总数：1   累积出租：0   出租率为：0%"));
  EXPECT_EQ(MainStatusText(), QStringLiteral("格子总数：1   累积出租：0   出租率为：0%"));
}

TEST_F(MainWindowTest, DataChangesArePassedOnToTheOpenListsThatFollowThem) {
  open(AllRightsString());
  auto *follows = new CountingList;
  ReceiveDataChanged(follows);
  auto *other = new CountingList;
  window->mdiArea()->addSubWindow(follows)->show();
  window->mdiArea()->addSubWindow(other)->show();

  PostToMainWindow(WM_DATACHANGED);
  deliverPostedEvents();
  EXPECT_EQ(follows->received, 1);
  EXPECT_EQ(other->received, 0);

  // A list closed meanwhile is simply not there any more.
  delete follows->parentWidget();
  PostToMainWindow(WM_DATACHANGED);
  deliverPostedEvents();
  EXPECT_EQ(other->received, 0);
}

// ---- reminders of the first activation

TEST_F(MainWindowTest, RemindersShowOnceWithBothCounts) {
  // Both members are due: one by the solar date of kNow, the other by the lunar new year that kNow
  // falls on. The lease ended an hour before kNow. So the popup shows 1 expired lease and 2
  // birthdays.
  addMember("1990-02-10 00:00:00", "阳历");
  addMember("1985-01-01", "农历");
  addLease(kNow.addSecs(-3600));
  open(AllRightsString());
  // The reminder may already appear while posted events are delivered. If not, one activation
  // brings it, and the check below covers both paths.
  deliverPostedEvents();
  if (!window->reminderShown())
    activate();

  QList<TForm_TiXing *> popups = openPopups();
  ASSERT_EQ(popups.size(), 1);
  EXPECT_EQ(popups[0]->expiredCount(), "1");
  EXPECT_EQ(popups[0]->birthdayCount(), "2");
  popups[0]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A second activation must show nothing, because the reminder belongs only to the first.
  activate();
  EXPECT_TRUE(openPopups().isEmpty());
}

TEST_F(MainWindowTest, OnlyExpiredLeasesLeaveTheBirthdayCountAtItsStart) {
  // A lease ending exactly at kNow counts as expired. A state-1 lease three days past does not,
  // and neither does one ending in two days, so the expired count is 1.
  addLease(kNow);
  addLease(kNow.addDays(-3), /*state=*/1);
  addLease(kNow.addDays(2));
  open(AllRightsString());
  deliverPostedEvents();
  if (!window->reminderShown())
    activate();
  QList<TForm_TiXing *> popups = openPopups();
  ASSERT_EQ(popups.size(), 1);
  EXPECT_EQ(popups[0]->expiredCount(), "1");
  EXPECT_EQ(popups[0]->birthdayCount(), "0");
}

TEST_F(MainWindowTest, NothingDueShowsNoPopup) {
  // A lease ending tomorrow and a birthday tomorrow are not due. The reminder still counts as
  // shown, but no popup opens.
  addLease(kNow.addDays(1));
  addMember("1990-02-11", "阳历");
  open(AllRightsString());
  activate();
  EXPECT_TRUE(window->reminderShown());
  EXPECT_TRUE(openPopups().isEmpty());
}

// ---- closing

TEST_F(MainWindowTest, ClosingQuestionDecidesWhetherTheWindowCloses) {
  // Target for the backup made in the "yes, backed up" case. It must exist once all the cases have
  // run.
  const QString backup = home.file("TSY-backup.mdb");
  struct Case {
    const char *what;
    QList<int> answers;
    QStringList files;
    bool closes;
  } cases[] = {
      {"no", {TiShi_No}, {}, true},
      {"cancel", {TiShi_Cancel}, {}, false},
      {"yes, backup abandoned", {TiShi_Yes}, {QString()}, false},
      {"yes, backed up", {TiShi_Yes}, {backup}, true},
  };
  for (const Case &c : cases) {
    // Each case gets its own scripted answers, and none of them may go unused or be missing.
    ScriptedPrompts local;
    for (int answer : c.answers)
      local.answer(answer);
    for (const QString &file : c.files)
      local.answerFile(file);
    quits = 0;
    open(AllRightsString());
    EXPECT_EQ(window->close(), c.closes) << c.what;
    EXPECT_EQ(window->isVisible(), !c.closes) << c.what;
    EXPECT_EQ(quits, c.closes ? 1 : 0) << c.what;
    // The backup question is always the first prompt, with yes, no and cancel buttons.
    EXPECT_EQ(local.shown().first().text, QStringLiteral("关闭前是否备份数据？")) << c.what;
    EXPECT_EQ(local.shown().first().buttons, TiShi_ButtonsYesNoCancel) << c.what;
    EXPECT_EQ(local.unexpected(), 0) << c.what;
  }
  EXPECT_TRUE(QFileInfo::exists(backup));
}

TEST_F(MainWindowTest, AfterTheUpdateDownloadClosingAsksNothing) {
  open(AllRightsString());
  // Once the update download is done, closing skips the backup question and quits directly.
  PostToMainWindow(WM_UPGRADEDONE);
  deliverPostedEvents();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_EQ(quits, 1);
}

TEST_F(MainWindowTest, ReLoginRestartsWithoutTheClosingQuestion) {
  open(AllRightsString());
  // Re-login calls the restart action once and asks nothing. Because the restart is only counted
  // here, the window stays visible.
  window->command("N_ReLogin")->trigger();
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_TRUE(window->isVisible());
}

// ---- commands of the window itself

TEST_F(MainWindowTest, SkinChoiceIsAppliedAndStored) {
  open(AllRightsString());
  QList<QAction *> items = window->skinsMenu()->actions();
  // One item per skin plus "默认", which comes last.
  ASSERT_EQ(items.size(), SkinNames().size() + 1);
  for (QAction *item : items)
    EXPECT_FALSE(item->isChecked()) << "no skin is marked before the operator picks one";
  EXPECT_EQ(items.last()->text(), QStringLiteral("默认"));

  // The first item is skin 0. The fallback 99 would only be returned if "Skins" were unset, so
  // reading 0 proves the choice was stored.
  items.first()->trigger();
  EXPECT_EQ(CurrentSkin(), 0);
  EXPECT_EQ(GetConfigInt("Skins", 99), 0);

  // The default item stores -1, and checking it unchecks the other skin items.
  items.last()->trigger();
  EXPECT_TRUE(items.last()->isChecked());
  EXPECT_FALSE(items.first()->isChecked());
  EXPECT_EQ(CurrentSkin(), -1);
  EXPECT_EQ(GetConfigInt("Skins", 99), -1);
}

TEST_F(MainWindowTest, NavigationPanelFollowsItsButtonAcrossRuns) {
  open(AllRightsString());
  QAction *show = window->command("ToolButton_Show");
  EXPECT_TRUE(show->isChecked());
  EXPECT_FALSE(window->leftPanel()->isHidden());
  // Triggering the checked button unchecks it and hides the left panel.
  show->trigger();
  EXPECT_TRUE(window->leftPanel()->isHidden());

  // Once the window is gone the state is in the config, and a new window starts with the button
  // unchecked and the panel hidden.
  window.reset();
  EXPECT_FALSE(GetConfigBool("ToolButton_Show", true));
  open(AllRightsString());
  EXPECT_FALSE(window->command("ToolButton_Show")->isChecked());
  EXPECT_TRUE(window->leftPanel()->isHidden());
}

TEST_F(MainWindowTest, NavigationGroupsOpenAsTheyShouldAtStart) {
  open(AllRightsString());
  NavigationBar *bar = window->navigationBar();
  EXPECT_TRUE(bar->isGroupOpen(TForm_Main::RzGroup_Common));
  EXPECT_TRUE(bar->isGroupOpen(TForm_Main::RzGroup_Tools));
  EXPECT_FALSE(bar->isGroupOpen(TForm_Main::RzGroup_FuZhu));
  // Clicking a closed group's header opens it.
  bar->groupHeader(TForm_Main::RzGroup_FuZhu)->click();
  EXPECT_TRUE(bar->isGroupOpen(TForm_Main::RzGroup_FuZhu));
  EXPECT_EQ(bar->item(TForm_Main::RzGroup_Common, 13)->text(), QStringLiteral("条码打印"));
}

TEST_F(MainWindowTest, ColumnChooserSaysWhatIsMissing) {
  open(AllRightsString());
  // Two cases give different messages: no subwindow at all, and an active subwindow holding a
  // plain QWidget that is not a configurable list.
  QAction *chooser = window->command("RzGroup_Common_15");
  chooser->trigger();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("没有可配置的列表。"));

  auto *list = new QWidget;
  window->mdiArea()->setActiveSubWindow(window->mdiArea()->addSubWindow(list));
  list->show();
  chooser->trigger();
  EXPECT_EQ(prompts.texts().last(), QStringLiteral("请【先点击一下】要配置的列表然后再配置。"));
}

TEST_F(MainWindowTest, WindowMenuActsOnEveryListWindow) {
  open(AllRightsString());
  QMdiArea *area = window->mdiArea();
  // Three plain subwindows for the window menu to act on.
  for (int i = 0; i < 3; ++i)
    area->addSubWindow(new QWidget)->show();
  window->command("N_MinAll")->trigger();
  for (QMdiSubWindow *sub : area->subWindowList())
    EXPECT_TRUE(sub->isMinimized());
  window->command("N_MaxAll")->trigger();
  for (QMdiSubWindow *sub : area->subWindowList())
    EXPECT_FALSE(sub->isMinimized());
  ASSERT_TRUE(area->currentSubWindow());
  // MaxAll restores every subwindow and leaves the current one maximised.
  EXPECT_TRUE(area->currentSubWindow()->isMaximized());
  window->command("N_CloseAll")->trigger();
  // CloseAll leaves deletions pending, and delivering them empties the list of subwindows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, MessagingCommandsOpenTheirWindows) {
  open(AllRightsString());
  for (const char *name :
       {"RzGroup_Tools_0", "RzGroup_Tools_1", "N_SendEmail", "RzGroup_Tools_3", "RzGroup_Tools_4"})
    EXPECT_TRUE(window->command(name)->isEnabled()) << name;
  // Two uses must give two windows, unlike the list windows that open once.
  window->command("RzGroup_Tools_4")->trigger();
  window->command("RzGroup_Tools_4")->trigger();
  QList<TForm_QQList *> lists;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *list = qobject_cast<TForm_QQList *>(top); list && list->isVisible())
      lists << list;
  EXPECT_EQ(lists.size(), 2) << "联系格主 opens a new list each time";
  for (TForm_QQList *list : lists)
    list->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, ClosingStopsTheMailJobsBeforeTheDatabaseCloses) {
  open(AllRightsString());
  LoopbackSmtpServer silent(LoopbackSmtpServer::Mode::Silent);
  MailJobSettings settings = CurrentMailJobSettings();
  settings.smtp.host = silent.hostText();
  settings.smtp.user = QStringLiteral("shop");
  settings.smtp.sender = QStringLiteral("shop@example.com");
  // With a response timeout this long, RunningMailJobs() can only be 0 right after the reset if
  // destroying the window stopped the job rather than waiting for it to end on its own.
  settings.smtp.responseTimeout = std::chrono::seconds(120);
  StartMailJob(std::make_unique<TThreadDanFa>(settings, QStringLiteral("张三"),
                                              QStringLiteral("a@example.com"), QStringLiteral("x"),
                                              QStringLiteral("y")));
  // The job must have connected before the window is destroyed, so that it is really running at
  // that moment.
  QTRY_COMPARE_WITH_TIMEOUT(silent.connections(), 1, 5000);
  window.reset();
  EXPECT_EQ(RunningMailJobs(), 0);
}

// The member manager and the top-up records are list windows of their own:
// opening one again brings the open one back. The manager is found by its
// caption, so a card issued from the menu shows in it.
TEST_F(MainWindowTest, MemberCommandsOpenTheirWindowsOnce) {
  open(AllRightsString());
  QMdiArea *area = window->mdiArea();
  // N_CardManager is triggered twice but must appear once, followed by the top-up records in that
  // order.
  window->command("N_CardManager")->trigger();
  window->command("N_CardManager")->trigger();
  window->command("N_ChongZhiQuery")->trigger();
  QStringList titles;
  for (QMdiSubWindow *sub : area->subWindowList())
    titles << sub->widget()->windowTitle();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("会员管理"), QStringLiteral("充值记录")}));
  EXPECT_TRUE(window->HasChildForm(QStringLiteral("Form_HuiYuanManager")));
  for (const char *name : {"N_FaXinKa", "N_ChongZhi", "N_JiFenDuiHuan"})
    EXPECT_TRUE(window->command(name)->isEnabled()) << name;
}

// Opening a window the first time writes nothing the operator did not
// change: the defaults of its sizes and splits read as defaults, and no
// commit waits for the disk before the window shows. The main window, the
// till (which takes its claim, and nothing more) and a list window.
TEST_F(MainWindowTest, WindowsOpenedForTheFirstTimeWriteNoSettings) {
  // Takes a snapshot of Config as "name=value" rows. The difference from `before` is every row
  // that was added or changed.
  auto settings = [this] {
    QSet<QString> rows;
    Query all(db(), "Select CName, CValue from Config");
    while (all.next())
      rows << all.value(0).toString() + '=' + all.value(1).toString();
    return rows;
  };
  const QSet<QString> before = settings();
  auto written = [&] {
    QStringList rows = (settings() - before).values();
    rows.sort();
    return rows.join(", ").toStdString();
  };
  int commits = 0;
  // Counts each commit. Returning 0 lets every commit go ahead, since a nonzero return would turn
  // it into a rollback.
  sqlite3_commit_hook(
      db().handle(),
      [](void *count) {
        ++*static_cast<int *>(count);
        return 0;
      },
      &commits);
  open(AllRightsString());
  QApplication::processEvents();
  EXPECT_EQ(written(), "") << "the main window";
  window->command("N_JiaoBanQuery")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(written(), "") << "交班记录查询";
  const int beforeTill = commits;
  window->command("ToolButton_Pos")->trigger();
  QApplication::processEvents();
  // The hook is removed right after the till opens, so later commits, such as the till closing,
  // are not counted.
  sqlite3_commit_hook(db().handle(), nullptr, nullptr);
  TForm_Pos *till = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *one = qobject_cast<TForm_Pos *>(top); one && one->isVisible())
      till = one;
  ASSERT_TRUE(till);
  EXPECT_EQ(written(), "") << "the till";
  // Opening the main window and the list window committed nothing at all.
  EXPECT_EQ(beforeTill, 0);
  // The till may commit at most once.
  EXPECT_LE(commits - beforeTill, 1) << "the till's claim alone";
  till->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowTest, SettlementCommandsOpenTheirWindows) {
  open(AllRightsString());
  EXPECT_TRUE(window->command("RzGroup_Common_8")->isEnabled()) << "格主结算, through the owner picker";
  window->command("N_JieSuanQuery")->trigger();
  window->command("N_JieSuanQuery")->trigger();
  int records = 0;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *list = qobject_cast<TForm_JieSuanQuery *>(top); list && list->isVisible()) {
      ++records;
      list->close();
    }
  EXPECT_EQ(records, 2) << "each use opens a window of its own";
}

// ---- the commands the subsystems' windows register

TEST_F(MainWindowTest, EveryCommandTheWindowsRegisterIsOneItemOfTheMainWindowAndEnabled) {
  // It is static because qInstallMessageHandler needs a capture-less function, which cannot reach
  // a local variable. It is cleared because a static keeps its contents between runs.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
          warnings << text;
      });
  MainCommandTable table;
  RegisterWindowCommands(table);
  // The previous handler comes back right after registration, so only warnings raised while
  // registering are collected.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

  open(AllRightsString());
  for (const QString &name : table.names()) {
    // Each registered name must match exactly one QAction among the window's children, neither
    // missing nor duplicated.
    const QList<QAction *> items = window->findChildren<QAction *>(name);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    EXPECT_TRUE(items.first()->isEnabled()) << name.toStdString();
  }
}

} // namespace
