/*
 * Builds the member-management window: a toolbar; on the left, tabs for the category tree and a
 * keyword search; on the right, tabs for the member list with its page note, purchases,
 * redemptions and the spending ranking. Every command is a QAction made by addCommand and named,
 * so command() can find it by name and applyRights can hide it. The constructor builds everything,
 * then applies rights, loads the tree and shows the first page of members, and only then restores
 * grid layouts; the destructor saves them. A WM_DATACHANGED custom event refreshes the window, and
 * key and mouse filters add F5, Delete and choosing a tree node with the right button.
 */
#include "ui/members/Form_HuiYuanManager.h"

#include "common/Rights.h"
#include "common/WindowMessages.h"
#include "data/ShopSettings.h"
#include "members/MemberLists.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/common/Tree.h"
#include "ui/members/MemberDialogParts.h"
#include "ui/members/MemberGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The settings key for a grid's layout, for example "Form_HuiYuanManager_DBGridEh_Sell". The
// grid's objectName must be set before it is loaded or saved, and renaming a grid orphans the
// layout saved for it.
QString layoutSection(const QWidget *grid) {
  return QStringLiteral("Form_HuiYuanManager_") + grid->objectName();
}

// The sales columns are keyed by the result set's own column names, so a field's name is also its
// title. The footers count the sales, and sum the quantity, the original amount and the amount;
// the unit price gets no total.
QList<GridColumn> sellColumns() {
  auto text = [](const char *field, int width) {
    return GridColumn{.field = QString::fromUtf8(field), .width = width};
  };
  // Money columns are 80 wide; the flag decides whether the footer sums the column or stays empty.
  auto money = [](const char *field, bool sum) {
    return GridColumn{.field = QString::fromUtf8(field),
                      .kind = GridColumnKind::Money,
                      .footer = sum ? GridFooterKind::Sum : GridFooterKind::None,
                      .width = 80};
  };
  return {
      {.field = "销售编号", .footer = GridFooterKind::Count, .footerFormat = "累计：#笔", .width = 90},
      text("格子号", 60),
      text("物品名称", 140),
      text("物品编号", 100),
      text("客户姓名", 80),
      money("单价", false),
      {.field = "数量", .kind = GridColumnKind::Quantity, .footer = GridFooterKind::Sum, .width = 60},
      money("原金额", true),
      {.field = "折扣", .kind = GridColumnKind::Number, .width = 50},
      money("金额", true),
      text("会员卡号", 100),
      text("售货员", 70),
      {.field = "销售时间", .kind = GridColumnKind::DateTime, .width = 140},
      text("备注", 160),
  };
}

// These fields are the table's own names, so each is given a title. The points format is the
// shop's money format followed by "分". It is read when the columns are built, so a changed setting
// shows only in a window built afterwards.
QList<GridColumn> duiHuanColumns() {
  auto points = [](const char *field, const char *title) {
    return GridColumn{.field = QString::fromLatin1(field),
                      .title = QString::fromUtf8(title),
                      .kind = GridColumnKind::Number,
                      .displayFormat = CurrentSettings()->MoneyFormat + QStringLiteral("分"),
                      .width = 90};
  };
  return {
      {.field = "CID",
       .title = QStringLiteral("卡号"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#次"),
       .width = 110},
      points("YuanShiJiFen", "原始积分"),
      points("DuiHuanJiFen", "本次使用积分"),
      points("ShengYuJiFen", "剩余积分"),
      {.field = "CaoZuoRen", .title = QStringLiteral("操作人"), .width = 80},
      {.field = "CreateDt",
       .title = QStringLiteral("操作时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 160},
  };
}

// One row per member; the footer counts the members and sums their spending.
QList<GridColumn> rankingColumns() {
  return {
      {.field = "会员名", .footer = GridFooterKind::Count, .footerFormat = "累计：#人", .width = 120},
      {.field = "会员卡号", .width = 120},
      {.field = "累计消费金额", .kind = GridColumnKind::Money, .footer = GridFooterKind::Sum, .width = 120},
  };
}

// The name is set before the columns, and layoutSection later reads it.
DataGrid *newGrid(QWidget *parent, const char *name, const QList<GridColumn> &columns) {
  auto *grid = new DataGrid(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setColumns(columns);
  return grid;
}

} // namespace

// applyRights must come after buildLayout because it finds the actions by name. canEditMembers_ is
// set there before any list can be activated. Only the member, sales and redemption grids have
// their layouts loaded and saved; the ranking grid is in neither list.
TForm_HuiYuanManager::TForm_HuiYuanManager(QWidget *parent) : TForm_ChildFormTemplate(parent) {
  setObjectName(QStringLiteral("Form_HuiYuanManager"));
  setWindowTitle(QStringLiteral("会员管理"));
  buildLayout();
  applyRights();
  loadTree();
  showFirstPage();
  for (DataGrid *grid : {DBGridEh_HuiYuan, DBGridEh_Sell, DBGridEh_DuiHuan})
    LoadGridLayout(*grid, layoutSection(grid));
}

TForm_HuiYuanManager::~TForm_HuiYuanManager() {
  for (DataGrid *grid : {DBGridEh_HuiYuan, DBGridEh_Sell, DBGridEh_DuiHuan})
    SaveGridLayout(*grid, layoutSection(grid));
}

// The action's parent is its owner, a toolbar or a menu; both are children of this window, so
// command() finds it. A null handler leaves the action unconnected for the caller to connect.
QAction *TForm_HuiYuanManager::addCommand(QWidget *owner, const char *name, const char *caption,
                                          void (TForm_HuiYuanManager::*handler)()) {
  auto *action = new QAction(QString::fromUtf8(caption), owner);
  action->setObjectName(QString::fromLatin1(name));
  if (handler)
    connect(action, &QAction::triggered, this, handler);
  owner->addAction(action);
  return action;
}

// findChild searches every descendant, so it reaches the toolbar and both menus. It returns
// nullptr for an unknown name. Toolbar and menu copies of a command, such as "ToolButton_Print"
// and "N_Print", have separate names.
QAction *TForm_HuiYuanManager::command(const QString &name) const { return findChild<QAction *>(name); }

void TForm_HuiYuanManager::buildLayout() {
  buildToolBar();
  auto *split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(buildLeftPages());
  split->addWidget(buildRightPages());
  // Extra width on resize goes to the lists on the right; the tree side starts at 200 of 1000.
  split->setStretchFactor(1, 1);
  split->setSizes({200, 800});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(split, 1);
}

void TForm_HuiYuanManager::buildToolBar() {
  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addCommand(ToolBar, "ToolButton_FaXinKa", "发新卡", &TForm_HuiYuanManager::ToolButton_FaXinKaClick);
  addCommand(ToolBar, "ToolButton_Edit", "编辑", &TForm_HuiYuanManager::ToolButton_EditClick);
  addCommand(ToolBar, "ToolButton_Delete", "删除", &TForm_HuiYuanManager::ToolButton_DeleteClick);
  addCommand(ToolBar, "ToolButton_Refresh", "刷新", &TForm_HuiYuanManager::ToolButton_RefreshClick);
  addCommand(ToolBar, "ToolButton_Print", "打印会员信息", &TForm_HuiYuanManager::ToolButton_PrintClick);
  addCommand(ToolBar, "ToolButton_Excel", "导出到Excel", &TForm_HuiYuanManager::N_ExportExcelClick);
  addCommand(ToolBar, "ToolButton_SendMsg", "短信群发", &TForm_HuiYuanManager::ToolButton_SendMsgClick);
  addCommand(ToolBar, "ToolButton_ChongZhi", "充值", &TForm_HuiYuanManager::ToolButton_ChongZhiClick);
  // QWidget::close returns bool, so it does not fit the handler type and is connected here
  // instead.
  QAction *quit = addCommand(ToolBar, "ToolButton_Quit", "退出", nullptr);
  connect(quit, &QAction::triggered, this, &QWidget::close);
}

QWidget *TForm_HuiYuanManager::buildLeftPages() {
  PageControl_Left = new QTabWidget(this);
  PageControl_Left->setObjectName(QStringLiteral("PageControl_Left"));

  TreeView_FenLei = new QTreeWidget(this);
  TreeView_FenLei->setObjectName(QStringLiteral("TreeView_FenLei"));
  TreeView_FenLei->setHeaderHidden(true);
  TreeView_FenLei->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView_FenLei->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events reach the viewport, not the tree itself, so the filter is installed there;
  // eventFilter uses it to choose the node under a right click.
  TreeView_FenLei->viewport()->installEventFilter(this);
  PopupMenu_FenLei = buildTreeMenu();
  // The requested position is in viewport coordinates, so it is mapped from the viewport to the
  // screen.
  connect(TreeView_FenLei, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PopupMenu_FenLei->popup(TreeView_FenLei->viewport()->mapToGlobal(at));
  });
  // Chosen by a click, the right button's click or the arrow keys alike.
  connect(TreeView_FenLei, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *node) { treeNodeChosen(node); });
  PageControl_Left->addTab(TreeView_FenLei, QStringLiteral("分类"));

  auto *queryPage = new QWidget(this);
  auto *group = new QGroupBox(QStringLiteral("多字段模糊"), queryPage);
  Edit_Key = new QLineEdit(group);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Every keystroke runs a new member search.
  connect(Edit_Key, &QLineEdit::textChanged, this, &TForm_HuiYuanManager::searchMembers);
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(new QLabel(QStringLiteral("输入查询关键字：  "), group));
  groupLayout->addWidget(Edit_Key);
  auto *queryLayout = new QVBoxLayout(queryPage);
  queryLayout->addWidget(group);
  queryLayout->addStretch();
  PageControl_Left->addTab(queryPage, QStringLiteral("查询"));
  return PageControl_Left;
}

QMenu *TForm_HuiYuanManager::buildTreeMenu() {
  auto *menu = new QMenu(this);
  addCommand(menu, "N_AddFenLei", "添加会员分类", &TForm_HuiYuanManager::N_AddFenLeiClick);
  addCommand(menu, "N_EditFenLei", "编辑分类信息", &TForm_HuiYuanManager::N_EditFenLeiClick);
  addCommand(menu, "N_DeleteFenLei", "删除当前分类", &TForm_HuiYuanManager::N_DeleteFenLeiClick);
  addCommand(menu, "N_RefreshFenLei", "刷新客户分类", &TForm_HuiYuanManager::N_RefreshFenLeiClick);
  return menu;
}

QMenu *TForm_HuiYuanManager::buildMemberMenu() {
  auto *menu = new QMenu(this);
  addCommand(menu, "N_SelectFenLei", "选择分类", &TForm_HuiYuanManager::N_SelectFenLeiClick);
  addCommand(menu, "N_ClearJiFen", "积分清零", &TForm_HuiYuanManager::N_ClearJiFenClick);
  addCommand(menu, "N_ClearChuZhi", "储值清零", &TForm_HuiYuanManager::N_ClearChuZhiClick);
  addCommand(menu, "N_State", "停用、启用", &TForm_HuiYuanManager::N_StateClick);
  addCommand(menu, "N_Print", "打印会员信息", &TForm_HuiYuanManager::ToolButton_PrintClick);
  addCommand(menu, "N_Excel", "导出到Excel", &TForm_HuiYuanManager::N_ExportExcelClick);
  addCommand(menu, "N_Html", "导出到网页", &TForm_HuiYuanManager::N_ExportHtmlClick);
  // The caption is refreshed just before the menu opens, so it matches the member under the menu
  // at that moment.
  connect(menu, &QMenu::aboutToShow, this, &TForm_HuiYuanManager::updateStateCaption);
  return menu;
}

QWidget *TForm_HuiYuanManager::buildRightPages() {
  PageControl_Right = new QTabWidget(this);
  PageControl_Right->setObjectName(QStringLiteral("PageControl_Right"));

  DBGridEh_HuiYuan = new DataGrid(this);
  DBGridEh_HuiYuan->setObjectName(QStringLiteral("DBGridEh_HuiYuan"));
  SetUpHuiYuanGrid(*DBGridEh_HuiYuan);
  DBGridEh_HuiYuan->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenu_HuiYuan = buildMemberMenu();
  connect(DBGridEh_HuiYuan->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // As for the tree, the position comes in the view's viewport coordinates.
    PopupMenu_HuiYuan->popup(DBGridEh_HuiYuan->view()->viewport()->mapToGlobal(at));
  });
  // The operator's choice of a member, not the first row of a new list,
  // opens its purchases and redemptions.
  connect(DBGridEh_HuiYuan->view(), &QAbstractItemView::clicked, this, &TForm_HuiYuanManager::memberChosen);
  // Row changes count only while the view has focus, that is, from the operator's keys. A reload
  // that moves the current row does not load that member's purchases and redemptions.
  connect(DBGridEh_HuiYuan, &DataGrid::currentRowChanged, this, [this] {
    if (DBGridEh_HuiYuan->view()->hasFocus())
      memberChosen();
  });
  // Double-click or Enter opens the editor only for users allowed to edit members.
  connect(DBGridEh_HuiYuan, &DataGrid::rowActivated, this, [this] {
    if (canEditMembers_)
      ToolButton_EditClick();
  });
  // The filter gives the member list F5 to refresh and Delete to delete.
  DBGridEh_HuiYuan->view()->installEventFilter(this);
  PageControl_Right->addTab(withPageNote(DBGridEh_HuiYuan), QStringLiteral("会员信息列表"));

  DBGridEh_Sell = newGrid(this, "DBGridEh_Sell", sellColumns());
  PageControl_Right->addTab(DBGridEh_Sell, QStringLiteral("会员消费明细"));
  DBGridEh_DuiHuan = newGrid(this, "DBGridEh_DuiHuan", duiHuanColumns());
  PageControl_Right->addTab(DBGridEh_DuiHuan, QStringLiteral("积分兑换记录"));

  auto *rankingPage = new QWidget(this);
  GroupBox_PaiMing =
      new TimeRangeBox({.title = QStringLiteral("时间"), .bounds = TimeRangeBounds::Strict}, rankingPage);
  Edit_PaiMingKey = new QLineEdit(rankingPage);
  Edit_PaiMingKey->setObjectName(QStringLiteral("Edit_PaiMingKey"));
  BitBtn_PaiMing = new QPushButton(QStringLiteral("查询"), rankingPage);
  BitBtn_PaiMing->setObjectName(QStringLiteral("BitBtn_PaiMing"));
  connect(BitBtn_PaiMing, &QPushButton::clicked, this, &TForm_HuiYuanManager::BitBtn_PaiMingClick);
  // Enter in the ranking keyword runs the same query as the button.
  connect(Edit_PaiMingKey, &QLineEdit::returnPressed, this, &TForm_HuiYuanManager::BitBtn_PaiMingClick);
  DBGridEh_PaiMing = newGrid(rankingPage, "DBGridEh_PaiMing", rankingColumns());
  auto *query = new QVBoxLayout;
  query->addWidget(GroupBox_PaiMing);
  auto *key = new QHBoxLayout;
  key->addWidget(new QLabel(QStringLiteral("关键字："), rankingPage));
  key->addWidget(Edit_PaiMingKey, 1);
  key->addWidget(BitBtn_PaiMing);
  query->addLayout(key);
  query->addStretch();
  auto *rankingLayout = new QHBoxLayout(rankingPage);
  rankingLayout->addLayout(query);
  rankingLayout->addWidget(DBGridEh_PaiMing, 1);
  PageControl_Right->addTab(rankingPage, QStringLiteral("会员消费排名"));
  return PageControl_Right;
}

// The member list with the line under it that says when it shows only the
// newest members.
QWidget *TForm_HuiYuanManager::withPageNote(DataGrid *grid) {
  // %1 is filled with kHuiYuanPageRows. The label starts hidden.
  Label_Page =
      new QLabel(QStringLiteral("只列出了最新的%1名会员。选择左边的分类列出其会员（最上面一项列出全部会员），"
                                "或在“查询”页输入关键字查找。")
                     .arg(kHuiYuanPageRows),
                 this);
  Label_Page->setObjectName(QStringLiteral("Label_Page"));
  Label_Page->setStyleSheet(
      QStringLiteral("QLabel { color: #c00000; background: palette(base); padding: 2px 4px; }"));
  Label_Page->hide();
  auto *page = new QWidget(this);
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(grid, 1);
  column->addWidget(Label_Page);
  return page;
}

// Hides each command the user lacks the right for. Without the right to edit members, the
// new-card, edit and delete buttons are hidden, and canEditMembers_ also blocks double-click
// editing and the Delete key.
void TForm_HuiYuanManager::applyRights() {
  HideWithoutRight(command("ToolButton_Excel"), Right::Export);
  HideWithoutRight(command("ToolButton_Print"), Right::Print);
  canEditMembers_ = HasQuanXian(Right::EditMembers);
  if (!canEditMembers_)
    for (const char *name : {"ToolButton_FaXinKa", "ToolButton_Edit", "ToolButton_Delete"})
      HideCommand(command(QString::fromLatin1(name)));
  HideWithoutRight(command("ToolButton_ChongZhi"), Right::TopUp);
  HideWithoutRight(command("N_State"), Right::StopCard);
  HideWithoutRight(command("N_ClearJiFen"), Right::ClearPoints);
  HideWithoutRight(command("N_ClearChuZhi"), Right::ClearStoredValue);
}

// Other windows post WM_DATACHANGED after they change members, as the points-redemption dialog
// does, and the window refreshes itself. Every other custom event goes to the base class.
void TForm_HuiYuanManager::customEvent(QEvent *event) {
  if (AsWindowMessage(event, WM_DATACHANGED)) {
    ToolButton_RefreshClick();
    return;
  }
  TForm_ChildFormTemplate::customEvent(event);
}

// SelectNodeOnRightClick sees every filtered event and never consumes one. DBGridEh_HuiYuan is
// checked for null because the tree's viewport filter is installed before the right-hand pages are
// built.
bool TForm_HuiYuanManager::eventFilter(QObject *watched, QEvent *event) {
  // A right click chooses the node under the mouse before its menu opens.
  SelectNodeOnRightClick(TreeView_FenLei, watched, event);
  if (DBGridEh_HuiYuan && watched == DBGridEh_HuiYuan->view() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_F5) {
      ToolButton_RefreshClick();
      return true;
    }
    // Delete is swallowed even without the right, so the view never acts on it.
    if (key == Qt::Key_Delete) {
      if (canEditMembers_)
        ToolButton_DeleteClick();
      return true;
    }
  }
  return TForm_ChildFormTemplate::eventFilter(watched, event);
}
