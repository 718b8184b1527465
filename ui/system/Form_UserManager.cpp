/*
 * Manages users in one dialog: user names on the left, and on the right a details page and a tree
 * of checkable rights. Picking a user reads his details and rights into the page. "添加" clears the
 * fields and sets adding_, so "保存" adds; otherwise it edits the selected user. The rights tree is
 * built once; tree_ and nodes_ are parallel lists, entry i of one matching entry i of the other. A
 * user's rights string becomes ticks through RightsTicks and goes back through RightsString. After
 * a store or delete the list is read again and the same user reselected by ID.
 */
#include "ui/system/Form_UserManager.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/Tree.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Db &db() { return MyDataModule->db(); }

// Each row keeps the user's ID in this role on column 0; selection and reselection read it back
// from there.
constexpr int kUserIdRole = Qt::UserRole;

QToolButton *toolButton(QWidget *parent, const char *name, const char *caption) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(QString::fromUtf8(caption));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  return button;
}

QLineEdit *field(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

} // namespace

TForm_UserManager::TForm_UserManager(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_UserManager"));
  setWindowTitle(QStringLiteral("用户管理"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  buildLayout();

  connect(ToolButton_Add, &QToolButton::clicked, this, &TForm_UserManager::ToolButton_AddClick);
  connect(ToolButton_Save, &QToolButton::clicked, this, &TForm_UserManager::ToolButton_SaveClick);
  connect(ToolButton_Delete, &QToolButton::clicked, this, &TForm_UserManager::ToolButton_DeleteClick);
  connect(ToolButton_Refresh, &QToolButton::clicked, this, &TForm_UserManager::ToolButton_RefreshClick);
  connect(ToolButton_Quit, &QToolButton::clicked, this, &QDialog::reject);
  setCancelButton(ToolButton_Quit);
  connect(ListView_Users, &QTreeWidget::itemSelectionChanged, this, &TForm_UserManager::pickUser);
  // Both signals are needed: clicking a row that is already selected changes no selection, yet
  // must bring the user back, for example after "添加" cleared the fields.
  connect(ListView_Users, &QTreeWidget::itemClicked, this, &TForm_UserManager::pickUser);

  // If the list cannot be read, the tree is not built either; the window still opens, with empty
  // controls.
  try {
    fillUserList();
    buildRightsTree();
  } catch (const std::exception &error) {
    ShowCommandError(error, "opening the user manager:");
  }
  // Starting in adding mode means "保存" with no user picked adds a new one.
  adding_ = true;
  PageControl_User->setCurrentIndex(0);
}

void TForm_UserManager::buildLayout() {
  auto *bar = new QHBoxLayout;
  ToolButton_Add = toolButton(this, "ToolButton_Add", "添加");
  ToolButton_Save = toolButton(this, "ToolButton_Save", "保存");
  ToolButton_Delete = toolButton(this, "ToolButton_Delete", "删除");
  ToolButton_Refresh = toolButton(this, "ToolButton_Refresh", "刷新");
  ToolButton_Quit = toolButton(this, "ToolButton_Quit", "退出");
  for (QToolButton *button :
       {ToolButton_Add, ToolButton_Save, ToolButton_Delete, ToolButton_Refresh, ToolButton_Quit})
    bar->addWidget(button);
  bar->addStretch();

  ListView_Users = new QTreeWidget(this);
  ListView_Users->setObjectName(QStringLiteral("ListView_Users"));
  ListView_Users->setHeaderLabels({QStringLiteral("用户名")});
  ListView_Users->setRootIsDecorated(false);
  ListView_Users->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView_Users->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView_Users->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView_Users->setMinimumWidth(150);

  RzCheckTree_QuanXian = new QTreeWidget(this);
  RzCheckTree_QuanXian->setObjectName(QStringLiteral("RzCheckTree_QuanXian"));
  RzCheckTree_QuanXian->setHeaderHidden(true);
  RzCheckTree_QuanXian->setEditTriggers(QAbstractItemView::NoEditTriggers);

  PageControl_User = new QTabWidget(this);
  PageControl_User->setObjectName(QStringLiteral("PageControl_User"));
  PageControl_User->addTab(buildInfoPage(), QStringLiteral("用户基本信息"));
  PageControl_User->addTab(RzCheckTree_QuanXian, QStringLiteral("用户权限分配"));

  auto *split = new QSplitter(this);
  split->addWidget(ListView_Users);
  split->addWidget(PageControl_User);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(bar);
  outer->addWidget(split, 1);
  fitToScreen();
}

void TForm_UserManager::fitToScreen() {
  // The rights tree runs to some eighty lines: the window is as tall as the
  // screen leaves room for with its frame, so the operator ticks rights
  // without maximising it first.
  constexpr int kFrameRoom = 80;
  constexpr QSize kSmallest(620, 460);
  // The widget may have no screen before it is shown, so the primary screen is used; with no
  // screen at all the height is 0 and the smallest size applies.
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int height = screen ? screen->availableGeometry().height() - kFrameRoom : 0;
  // Example: 1080 pixels available gives 620 × 1000; 500 available gives 420, which is raised to
  // 460.
  resize(kSmallest.width(), std::max(kSmallest.height(), height));
}

QWidget *TForm_UserManager::buildInfoPage() {
  auto *page = new QWidget(this);
  LabeledEdit_UID = field(page, "LabeledEdit_UID");
  LabeledEdit_Phone = field(page, "LabeledEdit_Phone");
  LabeledEdit_QQ = field(page, "LabeledEdit_QQ");
  LabeledEdit_MSN = field(page, "LabeledEdit_MSN");
  LabeledEdit_EMail = field(page, "LabeledEdit_EMail");
  Memo_BeiZhu = new QPlainTextEdit(page);
  Memo_BeiZhu->setObjectName(QStringLiteral("Memo_BeiZhu"));
  // Tab moves to the next control instead of typing a tab into the note.
  Memo_BeiZhu->setTabChangesFocus(true);

  auto *form = new QFormLayout(page);
  form->addRow(QStringLiteral("用户名："), LabeledEdit_UID);
  form->addRow(QStringLiteral("电话："), LabeledEdit_Phone);
  form->addRow(QStringLiteral("QQ："), LabeledEdit_QQ);
  form->addRow(QStringLiteral("MSN："), LabeledEdit_MSN);
  form->addRow(QStringLiteral("电子邮件："), LabeledEdit_EMail);
  form->addRow(QStringLiteral("备注："), Memo_BeiZhu);
  return page;
}

// ---------------------------------------------------------------- the list

void TForm_UserManager::fillUserList() {
  // Clearing also drops the selection, so callers that want the same user again reselect him by
  // ID.
  ListView_Users->clear();
  for (const UserListRow &user : ListUsers(db())) {
    auto *row = new QTreeWidgetItem(ListView_Users, {user.uid});
    row->setData(0, kUserIdRole, user.id);
  }
}

qint64 TForm_UserManager::selectedUserId() const {
  const QList<QTreeWidgetItem *> rows = ListView_Users->selectedItems();
  // -1 stands for no selection, and callers test for it with < 0.
  return rows.isEmpty() ? -1 : rows.first()->data(0, kUserIdRole).toLongLong();
}

QString TForm_UserManager::selectedUserName() const {
  const QList<QTreeWidgetItem *> rows = ListView_Users->selectedItems();
  return rows.isEmpty() ? QString() : rows.first()->text(0);
}

void TForm_UserManager::selectUser(qint64 id) {
  for (int i = 0; i < ListView_Users->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = ListView_Users->topLevelItem(i);
    if (row->data(0, kUserIdRole).toLongLong() == id) {
      ListView_Users->setCurrentItem(row);
      ListView_Users->setFocus();
      return;
    }
  }
}

void TForm_UserManager::pickUser() {
  const qint64 id = selectedUserId();
  if (id < 0)
    return;
  // Editing mode is set before the read, so even a failed read leaves the window editing, with
  // cleared fields.
  adding_ = false;
  clearFields();
  std::optional<UserDetails> user;
  try {
    user = ReadUser(db(), id);
  } catch (const std::exception &error) {
    ShowCommandError(error, "reading a user:");
  }
  // With no details read, the fields stay empty and the rights tree keeps the previous user's
  // ticks.
  if (!user)
    return;
  LabeledEdit_UID->setText(user->uid);
  LabeledEdit_Phone->setText(user->phone);
  LabeledEdit_QQ->setText(user->qq);
  LabeledEdit_MSN->setText(user->msn);
  LabeledEdit_EMail->setText(user->email);
  Memo_BeiZhu->setPlainText(user->beiZhu);
  showTicks(user->quanXian);
}

void TForm_UserManager::clearFields() {
  for (QLineEdit *edit :
       {LabeledEdit_UID, LabeledEdit_Phone, LabeledEdit_QQ, LabeledEdit_MSN, LabeledEdit_EMail})
    edit->clear();
  Memo_BeiZhu->clear();
}

// ---------------------------------------------------------------- the rights tree

void TForm_UserManager::buildRightsTree() {
  RzCheckTree_QuanXian->clear();
  nodes_.clear();
  tree_ = ReadRightsTree(db());
  // Children are counted first, so that only nodes with children become tristate groups.
  QList<int> children(tree_.size(), 0);
  for (const RightsNode &node : tree_)
    if (node.parent >= 0)
      ++children[node.parent];
  for (int i = 0; i < tree_.size(); ++i) {
    const RightsNode &right = tree_[i];
    // A parent must come earlier in tree_ than its children, since nodes_[right.parent] must
    // already exist when the child is made.
    auto *node = right.parent < 0 ? new QTreeWidgetItem(RzCheckTree_QuanXian, {right.text})
                                  : new QTreeWidgetItem(nodes_[right.parent], {right.text});
    // A group's tick follows its rights, and ticking it ticks them all.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Qt derives a group's tick from its children: all ticked gives checked, some give partly
    // checked, and ticking the group ticks them all.
    if (children[i] > 0)
      flags |= Qt::ItemIsAutoTristate;
    node->setFlags(flags);
    node->setCheckState(0, Qt::Unchecked);
    node->setIcon(0, TreeNodeIcon());
    SetNodeInfo(node, {QString::number(right.id), QString::number(right.pid), {}, {}, right.code});
    nodes_.append(node);
  }
  RzCheckTree_QuanXian->expandAll();
}

// A linear search over the parallel lists; it returns null for an ID that is not in the tree.
QTreeWidgetItem *TForm_UserManager::rightsNode(qint64 quanXianId) const {
  for (int i = 0; i < tree_.size(); ++i)
    if (tree_[i].id == quanXianId)
      return nodes_[i];
  return nullptr;
}

void TForm_UserManager::showTicks(const QString &rights) {
  // The ticks are indexed like tree_ and nodes_; a Tick is cast to Qt::CheckState here and back in
  // tickedRights, so their values must match.
  const QList<Tick> ticks = RightsTicks(tree_, rights);
  // Only the rights themselves: a group shows the ticks of what it holds.
  for (int i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->childCount() == 0)
      nodes_[i]->setCheckState(0, Qt::CheckState(ticks[i]));
}

// Every node is collected, groups included and partly checked ones as such; RightsString decides
// what the groups contribute.
QString TForm_UserManager::tickedRights() const {
  QList<Tick> ticks;
  for (const QTreeWidgetItem *node : nodes_)
    ticks.append(Tick(node->checkState(0)));
  return RightsString(tree_, ticks);
}

// ---------------------------------------------------------------- commands

UserDetails TForm_UserManager::typedDetails() const {
  // A new user gets ID 0; when editing, the selected ID or -1 if none is selected.
  return {adding_ ? 0 : selectedUserId(), LabeledEdit_UID->text(), LabeledEdit_Phone->text(),
          LabeledEdit_QQ->text(),         LabeledEdit_MSN->text(), LabeledEdit_EMail->text(),
          Memo_BeiZhu->toPlainText(),     tickedRights()};
}

void TForm_UserManager::ToolButton_AddClick() {
  clearFields();
  adding_ = true;
  PageControl_User->setCurrentIndex(0);
  LabeledEdit_UID->setFocus();
}

void TForm_UserManager::ToolButton_SaveClick() {
  const UserDetails details = typedDetails();
  try {
    if (adding_) {
      // Selection and fields are cleared and adding_ stays set, so the refresh below reselects
      // nobody and the next save adds another user.
      AddUser(db(), details);
      ShowTiShi(kUserAdded);
      ListView_Users->clearSelection();
      clearFields();
    } else if (details.id >= 0) {
      // The name is read before the store, so the message names the user as the list showed him;
      // it appears only when EditUser reports a change.
      const QString listedName = selectedUserName();
      if (EditUser(db(), details))
        ShowTiShi(UserEditedMessage(listedName));
    } else {
      // Nothing is selected outside adding mode: only the checks run, a refusal from them reaches
      // the handler below, and there is no refresh.
      CheckUserDetails(details); // the checks come first, even when nothing is to be stored
      return;
    }
  } catch (const Refusal &refusal) {
    // The details page is brought forward so the refused field, mapped to its control below, can
    // be seen.
    PageControl_User->setCurrentIndex(0);
    ShowRefusal(refusal, {{UserField::UID, LabeledEdit_UID},
                          {UserField::Phone, LabeledEdit_Phone},
                          {UserField::QQ, LabeledEdit_QQ},
                          {UserField::MSN, LabeledEdit_MSN},
                          {UserField::EMail, LabeledEdit_EMail},
                          {UserField::BeiZhu, Memo_BeiZhu}});
    return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "storing a user:");
    return;
  }
  // Reached only after a store succeeded.
  ToolButton_RefreshClick();
}

void TForm_UserManager::ToolButton_RefreshClick() {
  // The same user again, by his ID: his name may just have changed.
  const qint64 id = selectedUserId();
  try {
    fillUserList();
  } catch (const std::exception &error) {
    ShowCommandError(error, "listing the users:");
    return;
  }
  if (id >= 0)
    selectUser(id);
}

void TForm_UserManager::ToolButton_DeleteClick() {
  // With one user left, the delete is refused before any question, even when no row is selected.
  if (ListView_Users->topLevelItemCount() == 1) {
    ShowTiShiIcon(kLastUser, TiShi_IconError);
    return;
  }
  // The question comes before the selection check, so with nothing selected the operator is told
  // so only after answering Yes.
  if (AskTiShi(kAskDeleteUser, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  const qint64 id = selectedUserId();
  if (id < 0) {
    ShowTiShi(kNoUserChosen);
    return;
  }
  try {
    // When DeleteUser returns false there is no message, but the list is still read again.
    if (DeleteUser(db(), id))
      ShowTiShi(kUserDeleted);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "deleting a user:");
    return;
  }
  // The deleted ID is no longer listed, so selectUser finds nothing and the list is left without a
  // selection.
  ToolButton_RefreshClick();
}
