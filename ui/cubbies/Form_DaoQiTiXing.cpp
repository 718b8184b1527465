/*
 * Opens a non-modal, always-on-top window, deleted when closed, with two lists built from the same
 * columns. The upper list holds leases already run out and the lower one leases ending within the
 * shop's advance-days setting. The toolbar is built from kCommands in order, with handlers paired
 * by position, and applyRights walks the same order to hide commands and separators. Every command
 * that can change leases queries both lists again afterwards. An event filter records which list
 * last had focus, and renewal acts on that list. Window size, splitter height and grid layouts are
 * remembered between openings.
 */
#include "ui/cubbies/Form_DaoQiTiXing.h"

#include "common/WindowMessages.h"
#include "cubbies/LeaseReminder.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "members/OwnerMailJobs.h"
#include "ui/common/CommandBoard.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/RememberedSizes.h"
#include "ui/common/RightsControls.h"
#include "ui/cubbies/Form_KeHuEdit.h"
#include "ui/cubbies/Form_XuZu.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Keys under which RememberedSizes keeps the window size and the upper panel's height.
const QString kWidthKey = QStringLiteral("Form_DaoQiTiXing_Width");
const QString kHeightKey = QStringLiteral("Form_DaoQiTiXing_Height");
const QString kPanelHeightKey = QStringLiteral("Panel_DaoQi_Height");

Db &db() { return MyDataModule->db(); }

// Commands also read 序号, KeHuID and Pwd from the model by name, although none of them is among
// these columns.
QList<GridColumn> leaseColumns() {
  return {
      {.field = "格子号", .title = QStringLiteral("格子号"), .width = 70},
      {.field = "客户姓名", .title = QStringLiteral("格主姓名"), .width = 90},
      {.field = "出租时间",
       .title = QStringLiteral("出租时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "到期时间",
       .title = QStringLiteral("到期时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "租赁时间", .title = QStringLiteral("租赁时间(月)"), .width = 90},
      {.field = "租金", .title = QStringLiteral("租金"), .kind = GridColumnKind::Money, .width = 80},
      {.field = "操作员", .title = QStringLiteral("操作员"), .width = 70},
      {.field = "备注", .title = QStringLiteral("备注"), .width = 160},
  };
}

// The commands in groups, each group followed by its separator.
struct Command {
  const char *name;
  const char *caption;
  int right; // 0: everyone
};
// The order here must match the handlers array in buildLayout and the action order that
// applyRights walks: six commands in four groups.
const std::vector<std::vector<Command>> kCommands = {
    {{"ToolButton_ShouHui", "收回格子", Right::TakeBackCubby},
     {"ToolButton_ShouHuiAll", "收回全部", Right::TakeBackCubby}},
    {{"ToolButton_XuZu", "续租格子", Right::Rent}},
    {{"ToolButton_Email", "邮件通知", Right::Notify}, {"ToolButton_DuanXin", "短信通知", Right::Notify}},
    {{"ToolButton_Quit", "退出", 0}},
};

QString layoutSection(const QWidget &form, const DataGrid &grid) {
  // The same section key is used to load in showEvent and to save in the destructor.
  return form.objectName() + "_" + grid.objectName();
}

} // namespace

TForm_DaoQiTiXing::TForm_DaoQiTiXing(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form_DaoQiTiXing"));
  setWindowTitle(QStringLiteral("到期提醒"));
  // On close the window is deleted, so the destructor runs and saves both grid layouts, after
  // closeEvent has stored the sizes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  buildLayout();
  QueryLists();
}

TForm_DaoQiTiXing::~TForm_DaoQiTiXing() {
  for (const DataGrid *grid : {DBGridEh_ZuLinDaoQi, DBGridEh_TiXing})
    SaveGridLayout(*grid, layoutSection(*this, *grid));
}

DataGrid *TForm_DaoQiTiXing::makeList(const char *name) {
  auto *grid = new DataGrid(this);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setColumns(leaseColumns());
  // The filter sees focus entering each list's view; eventFilter uses this to set lastFocused_.
  grid->view()->installEventFilter(this);
  connect(grid, &DataGrid::rowActivated, this, [this, grid](int row) { openOwner(*grid, row); });
  return grid;
}

void TForm_DaoQiTiXing::buildLayout() {
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Consumed by next++ in kCommands order, so a new command needs a handler at the same position.
  const std::function<void()> handlers[] = {
      [this] { ToolButton_ShouHuiClick(); }, [this] { ToolButton_ShouHuiAllClick(); },
      [this] { ToolButton_XuZuClick(); },    [this] { ToolButton_EmailClick(); },
      [this] { ToolButton_DuanXinClick(); }, [this] { close(); }};
  int next = 0;
  for (const auto &group : kCommands) {
    for (const Command &c : group) {
      QAction *action = ToolBar->addAction(QString::fromUtf8(c.caption));
      action->setObjectName(QString::fromLatin1(c.name));
      connect(action, &QAction::triggered, this, handlers[next++]);
    }
    // A separator follows every group except the last. The toolbar then holds 2, separator, 1,
    // separator, 2, separator, 1: nine actions.
    if (&group != &kCommands.back())
      ToolBar->addSeparator();
  }

  Panel_DaoQi = new QWidget(this);
  Panel_DaoQi->setObjectName(QStringLiteral("Panel_DaoQi"));
  Label_DaoQi = new QLabel(kDaoQiHeading, Panel_DaoQi);
  DBGridEh_ZuLinDaoQi = makeList("DBGridEh_ZuLinDaoQi");
  auto *top = new QVBoxLayout(Panel_DaoQi);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(Label_DaoQi);
  top->addWidget(DBGridEh_ZuLinDaoQi, 1);

  auto *bottom = new QWidget(this);
  Label_TiXing = new QLabel(kTiXingHeading, bottom);
  DBGridEh_TiXing = makeList("DBGridEh_TiXing");
  auto *lower = new QVBoxLayout(bottom);
  lower->setContentsMargins(0, 0, 0, 0);
  lower->addWidget(Label_TiXing);
  lower->addWidget(DBGridEh_TiXing, 1);

  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->addWidget(Panel_DaoQi);
  Splitter->addWidget(bottom);
  Splitter->setStretchFactor(1, 1);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ToolBar);
  layout->addWidget(Splitter, 1);

  sizes_ = new RememberedSizes(this);
  sizes_->windowSize(kWidthKey, 845, kHeightKey, 601);
  sizes_->panel(kPanelHeightKey, 262, Panel_DaoQi, Qt::Vertical, [this](int panel) {
    // The upper panel gets the remembered height and the lower list the rest, at least 1.
    Splitter->setSizes({panel, qMax(1, height() - panel)});
  });
}

QAction *TForm_DaoQiTiXing::command(const QString &name) const { return ToolBar->findChild<QAction *>(name); }

void TForm_DaoQiTiXing::applyRights() {
  // This relies on the toolbar holding exactly the actions and separators that buildLayout added,
  // in that order.
  const QList<QAction *> actions = ToolBar->actions();
  int at = 0;
  for (const auto &group : kCommands) {
    bool anyShown = false;
    for (const Command &c : group) {
      QAction *action = actions.at(at++);
      // A command counts as shown when it needs no right or HideWithoutRight reports that it was
      // not hidden. For example, an operator without Right::Rent loses 续租格子 and the separator
      // after it.
      if (c.right == 0 || !HideWithoutRight(action, c.right))
        anyShown = true;
    }
    // The last group has no separator, so the index runs out there.
    if (at < actions.size()) {
      QAction *separator = actions.at(at++);
      if (!anyShown)
        separator->setVisible(false);
    }
  }
}

void TForm_DaoQiTiXing::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The setup below runs on the first show only.
  if (shown_)
    return;
  shown_ = true;
  applyRights();
  // The remembered sizes are the window's by now: centre it.
  for (DataGrid *grid : {DBGridEh_ZuLinDaoQi, DBGridEh_TiXing})
    LoadGridLayout(*grid, layoutSection(*this, *grid));
  // Falls back to the primary screen when the window has no screen yet.
  if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Focusing the upper list's view fires FocusIn, so lastFocused_ starts as the upper list.
  DBGridEh_ZuLinDaoQi->view()->setFocus();
}

void TForm_DaoQiTiXing::closeEvent(QCloseEvent *event) {
  sizes_->store();
  QWidget::closeEvent(event);
}

void TForm_DaoQiTiXing::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TForm_DaoQiTiXing::eventFilter(QObject *watched, QEvent *event) {
  // Only the two list views are watched; every event is still passed on.
  if (event->type() == QEvent::FocusIn) {
    if (watched == DBGridEh_ZuLinDaoQi->view())
      lastFocused_ = DBGridEh_ZuLinDaoQi;
    else if (watched == DBGridEh_TiXing->view())
      lastFocused_ = DBGridEh_TiXing;
  }
  return QWidget::eventFilter(watched, event);
}

DataGrid *TForm_DaoQiTiXing::focusedList() const {
  // Any value other than the upper list means the lower list.
  return lastFocused_ == DBGridEh_ZuLinDaoQi ? DBGridEh_ZuLinDaoQi : DBGridEh_TiXing;
}

void TForm_DaoQiTiXing::queryList(DataGrid &grid, const Statement &statement) {
  try {
    // A failed query shows its error, and the other list is still queried.
    grid.setQuery(db(), statement.sql, statement.bindings);
  } catch (const DbError &error) {
    ShowCommandError(error, "querying the expiring leases:");
  }
}

void TForm_DaoQiTiXing::QueryLists() {
  // One Now() serves both statements, so the two lists are split at the same moment.
  const QDateTime now = Now();
  queryList(*DBGridEh_ZuLinDaoQi, ExpiredLeasesStatement(now));
  queryList(*DBGridEh_TiXing, ExpiringLeasesStatement(now, TiQianDaysOf(CurrentSettings()->TiQianDays)));
}

void TForm_DaoQiTiXing::ToolButton_ShouHuiClick() {
  // Only the upper list's leases can be taken back one at a time.
  DataGrid &grid = *DBGridEh_ZuLinDaoQi;
  if (!grid.isOpen() || grid.currentRow() < 0)
    return;
  if (AskTiShi(kAskShouHui, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  const qint64 id = grid.currentValue(QStringLiteral("序号")).toLongLong();
  const QString geZi = grid.currentValue(QStringLiteral("格子号")).toString();
  try {
    const TakeBackOutcome outcome = TakeBackGeZi(db(), id, Now(), geZi);
    // The main window is told only when the take-back was done, but the outcome's message is shown
    // either way. The lists are queried again even after an error.
    if (outcome.done())
      PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
    ShowTiShi(outcome.message());
  } catch (const std::exception &error) {
    ShowCommandError(error, "taking a cubby back:");
  }
  QueryLists();
}

void TForm_DaoQiTiXing::ToolButton_ShouHuiAllClick() {
  DataGrid &grid = *DBGridEh_ZuLinDaoQi;
  if (!grid.isOpen() || grid.rowCount() == 0)
    return;
  if (AskTiShi(kAskShouHuiAll, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  QList<QPair<qint64, QString>> leases;
  // Every row is collected first, then each is taken back; one failure does not stop the rest.
  for (int row = 0; row < grid.rowCount(); ++row)
    leases.append({grid.model().value(row, QStringLiteral("序号")).toLongLong(),
                   grid.model().value(row, QStringLiteral("格子号")).toString()});
  QList<TakeBackOutcome> outcomes;
  QStringList failed;
  for (const auto &[id, geZi] : leases) {
    try {
      outcomes << TakeBackGeZi(db(), id, Now(), geZi);
      if (outcomes.last().done())
        ShowTiShi(outcomes.last().message());
    } catch (const std::exception &error) {
      // Named with the others at the end; the detail goes to the log.
      qWarning() << "taking every run-out cubby back:" << geZi << error.what();
      // A busy database is named apart from other failures.
      failed << geZi + QStringLiteral("：") + (IsDatabaseBusy(error) ? kDatabaseBusy : kCommandFailed);
    }
  }
  if (std::any_of(outcomes.begin(), outcomes.end(), [](const TakeBackOutcome &o) { return o.done(); }))
    PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  const QStringList summary = TakeBackSummary(outcomes, failed);
  // A one-line summary is shown plainly; a longer one is shown as a list with the error icon.
  if (summary.size() == 1)
    ShowTiShi(summary.first());
  else
    ShowTiShiList(summary, TiShi_ButtonsOK, TiShi_IconError);
  QueryLists();
}

void TForm_DaoQiTiXing::ToolButton_XuZuClick() {
  // Renewal works on whichever list last had focus.
  DataGrid &grid = *focusedList();
  if (!grid.isOpen() || grid.currentRow() < 0)
    return;
  const GeZhu owner{grid.currentValue(QStringLiteral("KeHuID")).toLongLong(),
                    grid.currentValue(QStringLiteral("客户姓名")).toString(),
                    grid.currentValue(QStringLiteral("Pwd")).toString()};
  const QString geZi = grid.currentValue(QStringLiteral("格子号")).toString();
  try {
    TForm_XuZu renew(owner, geZi, this);
    renew.exec();
  } catch (const std::exception &error) {
    ShowCommandError(error, "renewing a lease:");
  }
  QueryLists();
}

void TForm_DaoQiTiXing::openOwner(const DataGrid &grid, int row) {
  // Guards against rows outside the list.
  if (row < 0 || row >= grid.rowCount())
    return;
  const QString pwd = grid.model().value(row, QStringLiteral("Pwd")).toString();
  try {
    TForm_KeHuEdit owner(pwd, true, this);
    owner.exec();
  } catch (const std::exception &error) {
    ShowCommandError(error, "showing an owner:");
  }
}

void TForm_DaoQiTiXing::ToolButton_EmailClick() {
  if (AskTiShi(kAskDaoQiMail, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  StartExpiryNotices();
}

void TForm_DaoQiTiXing::ToolButton_DuanXinClick() {
  QList<qint64> owners;
  // An owner with several rows, or rows in both lists, is added once per row.
  for (const DataGrid *grid : {DBGridEh_ZuLinDaoQi, DBGridEh_TiXing})
    for (int row = 0; row < grid->rowCount(); ++row)
      owners << grid->model().value(row, QStringLiteral("KeHuID")).toLongLong();
  Board().textOwners(kDaoQiDefaultMsg, OwnerIdList(owners), this);
}

void OpenExpiryReminder(QWidget *mainWindow) {
  // The window is parented to mainWindow and frees itself on close; a DbError raised while it is
  // being built is shown instead.
  try {
    auto *reminder = new TForm_DaoQiTiXing(mainWindow);
    reminder->show();
    reminder->raise();
    reminder->activateWindow();
  } catch (const DbError &e) {
    ShowCommandError(e, "expiry reminder:");
  }
}
