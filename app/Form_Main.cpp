/*
 * Builds and runs the main window. The constructor assembles the menus, tool bar, navigation bar
 * and status bar around the MDI area, fills the command board, wires the commands, and creates the
 * upload thread suspended. FormShow runs only on the first show: it applies the stored navigation
 * toggle, the rights and the background, and may start the upload. The first activation shows the
 * daily reminders, closing asks about a backup, and FormDestroy saves the toggle and stops the
 * upload thread and the mail jobs. Window messages posted to the window update the status bar, the
 * tray and the open list windows.
 */
#include "app/Form_Main.h"

#include "app/CommandBoardFill.h"
#include "app/MainBackground.h"
#include "app/NavigationBar.h"
#include "app/Reminders.h"
#include "app/SellSumsUpkeep.h"
#include "app/SyncThreadControl.h"
#include "app/UpdateCheck.h"
#include "common/Restart.h"
#include "common/SyncState.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "members/MailJob.h"
#include "sync/ShopAccount.h"
#include "ui/common/MainStatus.h"
#include "ui/common/MaintenanceCommands.h"
#include "ui/common/RightsControls.h"
#include "ui/common/WindowLookup.h"
#include "ui/system/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>

namespace {

// How long closing waits for the mail jobs: a send under way is broken off
// within about a second.
constexpr int kMailJobsStopLimitMs = 5000;

} // namespace

TForm_Main::TForm_Main(TrayIcon *tray, QWidget *parent)
    : QMainWindow(parent), tray_(tray), SyncThread(std::make_unique<SyncThreadControl>()) {
  setObjectName("Form_Main");
  setWindowTitle(CurrentSettings()->MainTitle);

  RzBackground_Main = new MainMdiArea;
  buildMenus();
  buildToolBar();
  buildNavigation();
  buildStatusBar();
  fillSkinsMenu();

  auto *client = new QWidget;
  auto *layout = new QHBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(RzPanel_left);
  layout->addWidget(RzBackground_Main, 1);
  setCentralWidget(client);

  FillCommandBoard();
  wireCommands();
  if (tray_)
    connect(tray_, &TrayIcon::connectRequested, this, [this] { SyncThread->run(); });

  // The thread stays suspended until connectOnlineAccount or the tray's connect request runs it.
  SyncThread->createSuspended();
  // From here on, window messages can be posted to this window; FormDestroy withdraws it again.
  SetMessageMainWindow(this);
  InstallMainStatusPanel([this](const QString &text) { setStatusText(text); });
  new SellSumsUpkeep(this);
  resize(1024, 700);
}

// FormDestroy guards itself with destroyed_, so a second call does nothing.
TForm_Main::~TForm_Main() { FormDestroy(); }

QMdiArea *TForm_Main::mdiArea() const { return RzBackground_Main; }

QAction *TForm_Main::command(const QString &name) const { return findChild<QAction *>(name); }

// panel indexes the three status labels, 0 to 2.
QString TForm_Main::statusText(int panel) const { return statusPanels_[panel]->text(); }

void TForm_Main::setStatusText(const QString &text) { statusPanels_[2]->setText(text); }

// ---- life of the window

void TForm_Main::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Qt sends a show event every time the window is shown again; shown_ limits FormShow to the
  // first one.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TForm_Main::FormShow() {
  setWindowTitle(CurrentSettings()->MainTitle);

  // Panel 0 shows the program name with its version and panel 1 the user; panel 2 is left for
  // setStatusText.
  statusPanels_[0]->setText(QStringLiteral("Tessaly经营管理系统") + QString::fromLatin1(kProgramVersion));
  statusPanels_[1]->setText(QStringLiteral("当前用户：") + CurrentSession().userName);

  QAction *show = command("ToolButton_Show");
  // Read without storing the default: the first opening writes nothing.
  show->setChecked(ReadConfigBool(MyDataModule->db(), SettingKey::ShowNavigation.name,
                                  SettingKey::ShowNavigation.defaultValue));
  RzPanel_left->setVisible(show->isChecked());

  ApplyRights();
  RzBackground_Main->loadBackground(CurrentSettings()->BGPIC);
  connectOnlineAccount();
  StartUpdateCheck(this);
}

// With the online query on and the shop's account known, the upload runs;
// otherwise it stays paused.
void TForm_Main::connectOnlineAccount() {
  if (!CurrentSettings()->UseNetQuery)
    return;
  try {
    Query versions(MyDataModule->db(), "Select BianHao, QueryPwd From Versions");
    if (!versions.next())
      return;
    const QVariant bianHao = versions.value("BianHao");
    const QString queryPwd = versions.value("QueryPwd").toString();
    versions.reset();
    // A Versions row without a shop number publishes an empty account and leaves the upload
    // paused.
    if (bianHao.isNull())
      PublishShopAccount({});
    else
      PublishShopAccount({bianHao.toString(), MyDataModule->unprotectSecret(queryPwd)});
    if (!bianHao.isNull())
      SyncThread->run();
  } catch (const std::exception &e) {
    qWarning() << "online account:" << e.what();
    SyncThread->stopAndJoin();
  }
}

bool TForm_Main::event(QEvent *event) {
  // FormActivate sets ReminderShown before anything else, so later activations skip it even when
  // there is no data module or the reminders failed.
  if (event->type() == QEvent::WindowActivate && !ReminderShown)
    FormActivate();
  return QMainWindow::event(event);
}

// The reminders are looked up once per run, at the first activation.
void TForm_Main::FormActivate() {
  ReminderShown = true;
  if (!MyDataModule)
    return;
  try {
    ShowDailyReminders(MyDataModule->db(), Now(), this);
  } catch (const std::exception &e) {
    qWarning() << "reminders:" << e.what();
  }
}

void TForm_Main::closeEvent(QCloseEvent *event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  QuitProgramNow();
}

bool TForm_Main::FormCloseQuery() {
  // The update check ends the program itself once its files are in place.
  if (UpgradePending == 100) {
    SyncThread->pause();
    return true;
  }
  // Cancel, or closing the box, lands in default and keeps the window open. On Yes the upload is
  // paused before the backup runs.
  switch (AskTiShi(QStringLiteral("关闭前是否备份数据？"), TiShi_ButtonsYesNoCancel, TiShi_IconQuestion)) {
  case TiShi_No:
    return true;
  case TiShi_Yes:
    if (!MyDataModule)
      return false;
    SyncThread->pause();
    if (N_BeiFenDataClick(*MyDataModule))
      return true;
    // Abandoned or failed: the operator stays, and so does the upload.
    SyncThread->run();
    return false;
  default:
    return false;
  }
}

void TForm_Main::FormDestroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  // Nothing may be posted to a window that is going.
  WithdrawMessageMainWindow(this);
  // Installing an empty callback detaches the status panel that the constructor installed.
  InstallMainStatusPanel({});
  try {
    // Saving is skipped when there is no data module; a failure is logged and destruction
    // continues.
    if (MyDataModule)
      SetConfigBool(SettingKey::ShowNavigation.name, command("ToolButton_Show")->isChecked());
  } catch (const std::exception &e) {
    qWarning() << "ToolButton_Show not saved:" << e.what();
  }
  // Before the data module closes the connections.
  SyncThread->stopAndJoin();
  StopMailJobs(kMailJobsStopLimitMs);
}

// ---- window messages

void TForm_Main::customEvent(QEvent *event) {
  // Each sync state message refreshes panel 2 from SyncStateText.
  if (AsWindowMessage(event, WM_SYNCSTATE)) {
    setStatusText(SyncStateText());
  } else if (const auto *changed = AsWindowMessage(event, WM_DATACHANGED)) {
    // A change to the cubbies also recounts the main status text. Every change is passed on to the
    // list windows.
    if (changed->wParam() == DataChanged_Cubbies)
      RecountMainStatusText();
    BroadcastToChildren(WM_DATACHANGED, changed->wParam());
  } else if (const auto *net = AsWindowMessage(event, WM_NETSTATE)) {
    if (!tray_)
      return;
    // lParam 1 means connected and 0 disconnected; other values are ignored.
    if (net->lParam() == 1)
      tray_->onServerConnected();
    else if (net->lParam() == 0)
      tray_->onServerDisconnected();
  } else if (AsWindowMessage(event, WM_UPGRADEDONE)) {
    // Marks the upgrade as ready, so the next close skips the backup question.
    UpgradePending = 100;
  } else {
    QMainWindow::customEvent(event);
  }
}

void TForm_Main::BroadcastToChildren(int message, qintptr wParam) {
  for (QMdiSubWindow *sub : RzBackground_Main->subWindowList())
    if (ReceivesDataChanged(sub->widget()))
      PostWindowMessage(sub->widget(), message, wParam);
}

bool TForm_Main::HasChildForm(const QString &name) const {
  for (QMdiSubWindow *sub : RzBackground_Main->subWindowList())
    if (sub->widget() && sub->widget()->objectName() == name)
      return true;
  return false;
}

// ---- status bar

bool TForm_Main::eventFilter(QObject *watched, QEvent *event) {
  // For the status bar and its three labels, a double-click copies panel 2's text and is consumed;
  // all other events go on as usual.
  const bool onStatusBar =
      watched == statusBar() ||
      std::find(std::begin(statusPanels_), std::end(statusPanels_), watched) != std::end(statusPanels_);
  if (onStatusBar && event->type() == QEvent::MouseButtonDblClick) {
    QApplication::clipboard()->setText(statusPanels_[2]->text());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm_Main::hideEmptyMenus() {
  // A menu whose every item is hidden would open as an empty box.
  for (QAction *menuAction : menuBar()->actions()) {
    QMenu *menu = menuAction->menu();
    if (!menu)
      continue;
    bool anyVisible = false;
    for (QAction *item : menu->actions())
      anyVisible = anyVisible || (!item->isSeparator() && item->isVisible());
    if (!anyVisible)
      HideCommand(menuAction);
  }
}
