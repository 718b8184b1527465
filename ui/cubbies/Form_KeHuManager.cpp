// The owner view's parts: tool bar, trees and search, owner panel, lease
// grid with its menu, the goods list, rights, sizes and layouts.
#include "ui/cubbies/Form_KeHuManager.h"

#include "common/GridFormat.h"
#include "common/Rights.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Settings.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/RightsControls.h"
#include "ui/common/Tree.h"
#include "ui/common/WindowLookup.h"
#include "ui/cubbies/OwnerTree.h"
#include "ui/cubbies/ViewGoodsList.h"

#include <QAction>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Config keys for the left panel's width and the upper right panel's height; the defaults, 217 and
// 380 pixels, apply until a size has been stored.
const QString kPanelLeftKey = QStringLiteral("KeHu_Panelleft");
const QString kPanelMainTopKey = QStringLiteral("KeHu_PanelMainTop");
constexpr int kPanelLeftDefault = 217;
constexpr int kPanelMainTopDefault = 380;

// The lease grid's column layout is loaded under this section in the constructor and saved under
// it in the destructor.
QString leaseLayoutSection() { return QStringLiteral("Form_KeHuManager_DBGridEh_ZuLin"); }

// Fields name the lease query's columns; 租金 has a sum footer, so the grid shows the rent total of
// the listed leases, and 到期时间 is also read by the row colour rule in buildLeasePanel.
QList<GridColumn> leaseColumns() {
  return {
      {.field = QStringLiteral("格子号"), .width = 70},
      {.field = QStringLiteral("出租时间"), .kind = GridColumnKind::DateTime, .width = 130},
      {.field = QStringLiteral("到期时间"), .kind = GridColumnKind::DateTime, .width = 130},
      {.field = QStringLiteral("租赁时间"), .title = QStringLiteral("租赁时间(月)"), .width = 90},
      {.field = QStringLiteral("租金"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 80},
      {.field = QStringLiteral("操作员"), .width = 70},
      {.field = QStringLiteral("备注"), .width = 160},
  };
}

// autoDefault is off, so a focused button does not become the default button.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

} // namespace

// Order matters: the grid must exist before its layout is loaded, the actions before applyRights
// looks them up by name, and the splitters before loadPanelSizes connects to them; a failure to
// fill the owner tree is reported and the window opens with the tree empty.
TForm_KeHuManager::TForm_KeHuManager(QWidget *parent) : TForm_ChildFormTemplate(parent) {
  setObjectName(QStringLiteral("Form_KeHuManager"));
  setWindowTitle(QStringLiteral("客户管理"));
  // The main window passes on WM_DATACHANGED of the stock and goods windows.
  ReceiveDataChanged(this);
  buildLayout();
  LoadGridLayout(*DBGridEh_ZuLin, leaseLayoutSection());
  goods_->Prepare(objectName());
  applyRights();
  loadPanelSizes();
  try {
    FillGeZhuTree(MyDataModule->db(), TreeView_KeHu);
  } catch (const std::exception &e) {
    ShowCommandError(e, "owner view: owner tree:");
  }
  PageControl_KeHu->setCurrentIndex(0);
}

// Splitter sizes are stored only if the window was ever shown (see savePanelSizes); the grid's
// columns and the goods list's layout are stored in every case.
TForm_KeHuManager::~TForm_KeHuManager() {
  savePanelSizes();
  SaveGridLayout(*DBGridEh_ZuLin, leaseLayoutSection());
  goods_->SaveLayout();
}

// Each command is an action owned by and added to its tool bar or menu, under the object name that
// applyRights and command() look it up by; a null handler leaves it unconnected, which is how 退出
// gets wired to QWidget::close, a bool slot that this member pointer type cannot hold.
QAction *TForm_KeHuManager::addCommand(QWidget *owner, const char *name, const char *caption,
                                       void (TForm_KeHuManager::*handler)()) {
  auto *action = new QAction(QString::fromUtf8(caption), owner);
  action->setObjectName(QString::fromLatin1(name));
  if (handler)
    connect(action, &QAction::triggered, this, handler);
  owner->addAction(action);
  return action;
}

// Before buildLayout has made the goods list, only this window's own commands are found.
QAction *TForm_KeHuManager::command(const QString &name) const {
  // The goods list's own commands have names of their own.
  if (auto *action = findChild<QAction *>(name))
    return action;
  return goods_ ? goods_->command(name) : nullptr;
}

void TForm_KeHuManager::buildLayout() {
  buildToolBar();
  Splitter_Main = new QSplitter(Qt::Horizontal, this);
  // Neither pane of either splitter can be dragged down to nothing.
  Splitter_Main->setChildrenCollapsible(false);
  Splitter_Main->addWidget(buildLeftPanel());

  Splitter_Right = new QSplitter(Qt::Vertical, Splitter_Main);
  Splitter_Right->setChildrenCollapsible(false);
  Panel_MainTop = new QWidget(Splitter_Right);
  Panel_MainTop->setObjectName(QStringLiteral("Panel_MainTop"));
  auto *top = new QHBoxLayout(Panel_MainTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(buildOwnerPanel());
  top->addWidget(buildLeasePanel(), 1);
  Splitter_Right->addWidget(Panel_MainTop);

  // The goods list is told it is hosted by the owner view and lies below the owner and lease
  // panels.
  goods_ = new ViewGoodsList(GoodsListHost::KeHuManager, Splitter_Right);
  goods_->setObjectName(QStringLiteral("ViewGoodsList_WuPin"));
  // A label window opened or fed for the goods comes to the front.
  connect(goods_, &ViewGoodsList::labelWindowShown, this, [](QWidget *window) {
    if (window) {
      window->raise();
      window->activateWindow();
    }
  });
  Splitter_Right->addWidget(goods_);
  // On a resize the goods list and the right side take the extra room; applyPanelSizes then sets
  // the recorded panel sizes again.
  Splitter_Right->setStretchFactor(0, 0);
  Splitter_Right->setStretchFactor(1, 1);

  Splitter_Main->addWidget(Splitter_Right);
  Splitter_Main->setStretchFactor(0, 0);
  Splitter_Main->setStretchFactor(1, 1);

  // The tool bar sits above the main splitter, which takes all the extra height.
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(Splitter_Main, 1);
}

void TForm_KeHuManager::buildToolBar() {
  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addCommand(ToolBar, "ToolButton_Add", "添加", &TForm_KeHuManager::ToolButton_AddClick);
  addCommand(ToolBar, "ToolButton_Edit", "编辑", &TForm_KeHuManager::ToolButton_EditClick);
  addCommand(ToolBar, "ToolButton_Delete", "删除", &TForm_KeHuManager::ToolButton_DeleteClick);
  addCommand(ToolBar, "ToolButton_Refresh", "刷新", &TForm_KeHuManager::ToolButton_RefreshClick);
  ToolBar->addSeparator()->setObjectName(QStringLiteral("ToolButton_Sep1"));
  addCommand(ToolBar, "ToolButton_ZuGeZi", "租格子", &TForm_KeHuManager::ToolButton_ZuGeZiClick);
  addCommand(ToolBar, "ToolButton_JieSuan", "销售款结算", &TForm_KeHuManager::ToolButton_JieSuanClick);
  addCommand(ToolBar, "ToolButton_SendMsg", "发送短信", &TForm_KeHuManager::ToolButton_SendMsgClick);
  QAction *quit = addCommand(ToolBar, "ToolButton_Quit", "退出", nullptr);
  connect(quit, &QAction::triggered, this, &QWidget::close);
}

// Both trees share this setup: one node at a time, the owner menu at the click point, and an event
// filter on the viewport so eventFilter can choose the node under a right click.
QTreeWidget *TForm_KeHuManager::newTree(const char *name) {
  auto *tree = new QTreeWidget(this);
  tree->setObjectName(QString::fromLatin1(name));
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->viewport()->installEventFilter(this);
  connect(tree, &QTreeWidget::customContextMenuRequested, this,
          [this, tree](const QPoint &at) { PopupMenu_KeHu->popup(tree->viewport()->mapToGlobal(at)); });
  // Chosen by a click, the right button or the arrow keys alike.
  connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree](QTreeWidgetItem *node) {
    // A tree on the hidden page can change its current node without replacing the owner shown from
    // the page on top.
    if (tree == activeTree())
      ShowGeZhuNode(node);
  });
  connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
    // Only an operator with the edit right opens the editor, and only on a node for which
    // GeZhuNodeID gives a non-zero ID.
    if (canEdit_ && GeZhuNodeID(node))
      ToolButton_EditClick();
  });
  return tree;
}

QWidget *TForm_KeHuManager::buildLeftPanel() {
  Panel_Left = new QWidget(this);
  Panel_Left->setObjectName(QStringLiteral("Panel_Left"));
  PageControl_KeHu = new QTabWidget(Panel_Left);
  PageControl_KeHu->setObjectName(QStringLiteral("PageControl_KeHu"));

  TreeView_KeHu = newTree("TreeView_KeHu");
  PageControl_KeHu->addTab(TreeView_KeHu, QStringLiteral("分类"));

  auto *queryPage = new QWidget(this);
  auto *group = new QGroupBox(QStringLiteral("多字段查询"), queryPage);
  LabeledEdit_Parameter_Text = new QLineEdit(group);
  LabeledEdit_Parameter_Text->setObjectName(QStringLiteral("LabeledEdit_Parameter_Text"));
  // Enter in the keyword field runs the same query as the 查询 button.
  connect(LabeledEdit_Parameter_Text, &QLineEdit::returnPressed, this, &TForm_KeHuManager::BitBtn_QueryClick);
  RadioButton_MoHu = new QRadioButton(QStringLiteral("模糊查询"), group);
  RadioButton_MoHu->setObjectName(QStringLiteral("RadioButton_MoHu"));
  RadioButton_MoHu->setChecked(true);
  RadioButton_JingQue = new QRadioButton(QStringLiteral("精确查询"), group);
  RadioButton_JingQue->setObjectName(QStringLiteral("RadioButton_JingQue"));
  BitBtn_Query = namedButton(group, "BitBtn_Query", QStringLiteral("查询"));
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_KeHuManager::BitBtn_QueryClick);
  auto *modes = new QHBoxLayout;
  modes->addWidget(RadioButton_MoHu);
  modes->addWidget(RadioButton_JingQue);
  modes->addStretch();
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(new QLabel(QStringLiteral("输入要查询的关键字：  "), group));
  groupLayout->addWidget(LabeledEdit_Parameter_Text);
  groupLayout->addLayout(modes);
  groupLayout->addWidget(BitBtn_Query, 0, Qt::AlignRight);
  // Built by the same newTree, the result tree has the same menu, right-click selection and double
  // click as the classified tree.
  TreeView_Result = newTree("TreeView_Result");
  auto *queryLayout = new QVBoxLayout(queryPage);
  queryLayout->setContentsMargins(0, 0, 0, 0);
  queryLayout->addWidget(group);
  queryLayout->addWidget(TreeView_Result, 1);
  PageControl_KeHu->addTab(queryPage, QStringLiteral("查询"));
  // The page on top decides whose node counts: its choice fills the right side.
  connect(PageControl_KeHu, &QTabWidget::currentChanged, this,
          [this] { ShowGeZhuNode(activeTree()->currentItem()); });

  buildTreeMenu();
  auto *layout = new QVBoxLayout(Panel_Left);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl_KeHu);
  return Panel_Left;
}

void TForm_KeHuManager::buildTreeMenu() {
  PopupMenu_KeHu = new QMenu(this);
  PopupMenu_KeHu->setObjectName(QStringLiteral("PopupMenu_KeHu"));
  addCommand(PopupMenu_KeHu, "N_AddGeZhu", "添加格主", &TForm_KeHuManager::ToolButton_AddClick);
  addCommand(PopupMenu_KeHu, "N_EditGeZhu", "编辑格主", &TForm_KeHuManager::ToolButton_EditClick);
  addCommand(PopupMenu_KeHu, "N_DeleteGeZhu", "删除格主", &TForm_KeHuManager::ToolButton_DeleteClick);
  PopupMenu_KeHu->addSeparator();
  addCommand(PopupMenu_KeHu, "N_ZuGeZi", "租格子", &TForm_KeHuManager::ToolButton_ZuGeZiClick);
  addCommand(PopupMenu_KeHu, "N_XuZu", "续租", &TForm_KeHuManager::BitBtn_XuZuClick);
  addCommand(PopupMenu_KeHu, "N_JieSuan", "销售款结算", &TForm_KeHuManager::ToolButton_JieSuanClick);
  addCommand(PopupMenu_KeHu, "N_QingHuanZuJin", "清还租金", &TForm_KeHuManager::N_QingHuanZuJinClick);
  PopupMenu_KeHu->addSeparator();
  addCommand(PopupMenu_KeHu, "N_SendMail", "发送邮件", &TForm_KeHuManager::N_SendMailClick);
  addCommand(PopupMenu_KeHu, "N_QQ", "开始QQ交谈", &TForm_KeHuManager::N_QQClick);
  PopupMenu_KeHu->addSeparator();
  addCommand(PopupMenu_KeHu, "N_Refresh", "刷新列表", &TForm_KeHuManager::ToolButton_RefreshClick);
}

// Every plain field is read-only, filtered by this window and parented to the owner panel;
// eventFilter relies on that parent to turn a key press into opening the editor.
QLineEdit *TForm_KeHuManager::addField(QWidget *panel, QFormLayout *form, const char *name,
                                       const char *label) {
  auto *field = new QLineEdit(panel);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->installEventFilter(this);
  form->addRow(QString::fromUtf8(label), field);
  return field;
}

QWidget *TForm_KeHuManager::buildOwnerPanel() {
  Panel_KeHuInfo = new QGroupBox(QStringLiteral("客户基本信息"), this);
  Panel_KeHuInfo->setObjectName(QStringLiteral("Panel_KeHuInfo"));
  auto *form = new QFormLayout;
  LabeledEdit_Name = addField(Panel_KeHuInfo, form, "LabeledEdit_Name", "格主姓名：");
  RadioButton_Nan = new QRadioButton(QStringLiteral("男"), Panel_KeHuInfo);
  RadioButton_Nan->setObjectName(QStringLiteral("RadioButton_Nan"));
  RadioButton_Nv = new QRadioButton(QStringLiteral("女"), Panel_KeHuInfo);
  RadioButton_Nv->setObjectName(QStringLiteral("RadioButton_Nv"));
  RadioButton_Nan->setChecked(true);
  for (QRadioButton *sex : {RadioButton_Nan, RadioButton_Nv}) {
    // Shown, not chosen here: the editor changes the owner.
    sex->setAttribute(Qt::WA_TransparentForMouseEvents);
    sex->setFocusPolicy(Qt::NoFocus);
  }
  auto *sexRow = new QHBoxLayout;
  sexRow->addWidget(RadioButton_Nan);
  sexRow->addWidget(RadioButton_Nv);
  sexRow->addStretch();
  form->addRow(QStringLiteral("性别："), sexRow);
  LabeledEdit_Pwd = addField(Panel_KeHuInfo, form, "LabeledEdit_Pwd", "查询密码：");
  LabeledEdit_ShenFenZheng = addField(Panel_KeHuInfo, form, "LabeledEdit_ShenFenZheng", "身份证号：");
  LabeledEdit_Phone = addField(Panel_KeHuInfo, form, "LabeledEdit_Phone", "联系电话：");

  // Built by hand because it shares its row with a button, but set up like addField's fields, so
  // its key presses reach eventFilter too.
  LabeledEdit_QQ = new QLineEdit(Panel_KeHuInfo);
  LabeledEdit_QQ->setObjectName(QStringLiteral("LabeledEdit_QQ"));
  LabeledEdit_QQ->setReadOnly(true);
  LabeledEdit_QQ->installEventFilter(this);
  BitBtn_QQ = namedButton(Panel_KeHuInfo, "BitBtn_QQ", QStringLiteral("QQ"));
  connect(BitBtn_QQ, &QPushButton::clicked, this, &TForm_KeHuManager::N_QQClick);
  auto *qqRow = new QHBoxLayout;
  qqRow->addWidget(LabeledEdit_QQ, 1);
  qqRow->addWidget(BitBtn_QQ);
  form->addRow(QStringLiteral("QQ号码："), qqRow);

  LabeledEdit_MSN = addField(Panel_KeHuInfo, form, "LabeledEdit_MSN", "MSN：");

  // Set up like the QQ field, beside the button that sends mail.
  LabeledEdit_EMail = new QLineEdit(Panel_KeHuInfo);
  LabeledEdit_EMail->setObjectName(QStringLiteral("LabeledEdit_EMail"));
  LabeledEdit_EMail->setReadOnly(true);
  LabeledEdit_EMail->installEventFilter(this);
  BitBtn_Email = namedButton(Panel_KeHuInfo, "BitBtn_Email", QStringLiteral("发送"));
  connect(BitBtn_Email, &QPushButton::clicked, this, &TForm_KeHuManager::N_SendMailClick);
  auto *mailRow = new QHBoxLayout;
  mailRow->addWidget(LabeledEdit_EMail, 1);
  mailRow->addWidget(BitBtn_Email);
  form->addRow(QStringLiteral("电子邮件："), mailRow);

  Memo_BeiZhu = new QPlainTextEdit(Panel_KeHuInfo);
  Memo_BeiZhu->setObjectName(QStringLiteral("Memo_BeiZhu"));
  Memo_BeiZhu->setReadOnly(true);
  Memo_BeiZhu->setMaximumHeight(60);
  Memo_BeiZhu->installEventFilter(this);
  form->addRow(QStringLiteral("备注："), Memo_BeiZhu);

  Image_KeHu = new QLabel(Panel_KeHuInfo);
  Image_KeHu->setObjectName(QStringLiteral("Image_KeHu"));
  // The photo has a fixed size; its double click goes through eventFilter to Image_KeHuDblClick,
  // and it is left out of the key rule although its parent is the owner panel.
  Image_KeHu->setFixedSize(120, 150);
  Image_KeHu->setFrameShape(QFrame::StyledPanel);
  Image_KeHu->setAlignment(Qt::AlignCenter);
  Image_KeHu->installEventFilter(this);

  // The fields are as wide as an identity card number, the longest value
  // they show; the remark follows them instead of asking for a width of its
  // own, so the lease list beside the panel keeps the room of its columns.
  LabeledEdit_ShenFenZheng->setMinimumWidth(
      LabeledEdit_ShenFenZheng->fontMetrics().horizontalAdvance(QStringLiteral("110101199003071234")) + 16);
  Memo_BeiZhu->setSizePolicy(QSizePolicy::Ignored, Memo_BeiZhu->sizePolicy().verticalPolicy());

  auto *layout = new QHBoxLayout(Panel_KeHuInfo);
  layout->addLayout(form, 1);
  layout->addWidget(Image_KeHu, 0, Qt::AlignTop);
  return Panel_KeHuInfo;
}

QWidget *TForm_KeHuManager::buildLeasePanel() {
  auto *panel = new QWidget(this);
  auto *title = new QLabel(QStringLiteral("租赁信息"), panel);
  title->setObjectName(QStringLiteral("Label_ZuLin"));
  BitBtn_Change = namedButton(panel, "BitBtn_Change", QStringLiteral("修改"));
  connect(BitBtn_Change, &QPushButton::clicked, this, &TForm_KeHuManager::BitBtn_ChangeClick);
  BitBtn_XuZu = namedButton(panel, "BitBtn_XuZu", QStringLiteral("续租"));
  connect(BitBtn_XuZu, &QPushButton::clicked, this, &TForm_KeHuManager::BitBtn_XuZuClick);
  // The label stays over the grid's left edge, "修改" just left of "续租".
  auto *head = new QHBoxLayout;
  head->addWidget(title);
  head->addStretch();
  head->addWidget(BitBtn_Change);
  head->addWidget(BitBtn_XuZu);

  DBGridEh_ZuLin = new DataGrid(panel);
  DBGridEh_ZuLin->setObjectName(QStringLiteral("DBGridEh_ZuLin"));
  DBGridEh_ZuLin->setColumns(leaseColumns());
  // A lease whose end has passed needs the operator's attention.
  DBGridEh_ZuLin->model().setRowColorRule([](const GridModel &model, int row) {
    const QDateTime end = QDateTime::fromString(model.value(row, QStringLiteral("到期时间")).toString(),
                                                QString::fromLatin1(kDbDateTimeFormat));
    return end.isValid() && end < Now() ? WarnColor() : QColor();
  });
  connect(DBGridEh_ZuLin->view(), &QAbstractItemView::clicked, this,
          &TForm_KeHuManager::DBGridEh_ZuLinCellClick);
  DBGridEh_ZuLin->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  buildLeaseMenu();
  // For an item view the requested point is in viewport coordinates, hence the mapping through the
  // viewport.
  connect(DBGridEh_ZuLin->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PopupMenu_ZuLin->popup(DBGridEh_ZuLin->view()->viewport()->mapToGlobal(at));
  });

  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(head);
  layout->addWidget(DBGridEh_ZuLin, 1);
  return panel;
}

void TForm_KeHuManager::buildLeaseMenu() {
  PopupMenu_ZuLin = new QMenu(this);
  PopupMenu_ZuLin->setObjectName(QStringLiteral("PopupMenu_ZuLin"));
  addCommand(PopupMenu_ZuLin, "N_ZuLinXuZu", "续租", &TForm_KeHuManager::BitBtn_XuZuClick);
  addCommand(PopupMenu_ZuLin, "N_ChangeZuLin", "修改租赁信息", &TForm_KeHuManager::BitBtn_ChangeClick);
  addCommand(PopupMenu_ZuLin, "N_ZuLinChangeBox", "换格子", &TForm_KeHuManager::N_ChangeBoxClick);
  addCommand(PopupMenu_ZuLin, "N_TuiGeZi", "退格子", &TForm_KeHuManager::N_TuiGeZiClick);
  // The separator is named so that applyRights can hide it together with 批量打折.
  PopupMenu_ZuLin->addSeparator()->setObjectName(QStringLiteral("N_ZuLinDaZheSep"));
  addCommand(PopupMenu_ZuLin, "N_ZuLinDaZhe", "批量打折", &TForm_KeHuManager::N_DaZheClick);
  PopupMenu_ZuLin->addSeparator();
  addCommand(PopupMenu_ZuLin, "N_ZuLinConfig", "配置当前客户显示内容", &TForm_KeHuManager::N_GridConfigClick);
}

// Commands are hidden by object name, so an action renamed in the build functions must be renamed
// here too; canEdit_ also keeps a double click on a node from opening the editor.
void TForm_KeHuManager::applyRights() {
  const auto hideAll = [this](std::initializer_list<const char *> names, int code) {
    if (HasQuanXian(code))
      return;
    for (const char *name : names)
      HideCommand(findChild<QAction *>(QString::fromLatin1(name)));
  };
  hideAll({"ToolButton_Add", "N_AddGeZhu"}, Right::AddOwner);
  hideAll({"ToolButton_Edit", "N_EditGeZhu"}, Right::EditOwner);
  canEdit_ = HasQuanXian(Right::EditOwner);
  hideAll({"ToolButton_Delete", "N_DeleteGeZhu"}, Right::DeleteOwner);
  // Renting and renewing, from the owner menu and from the lease menu, share the renting right.
  hideAll({"ToolButton_ZuGeZi", "N_ZuGeZi", "N_XuZu", "N_ZuLinXuZu"}, Right::Rent);
  // The lease panel's buttons are widgets, not actions, so they are hidden through
  // HideWithoutRight with the matching right.
  HideWithoutRight(BitBtn_XuZu, Right::Rent);
  hideAll({"ToolButton_JieSuan", "N_JieSuan"}, Right::Settle);
  hideAll({"N_ChangeZuLin"}, Right::ChangeLease);
  HideWithoutRight(BitBtn_Change, Right::ChangeLease);
  hideAll({"N_ZuLinChangeBox"}, Right::MoveCubby);
  hideAll({"N_TuiGeZi"}, Right::EndLease);
  hideAll({"N_SendMail"}, Right::Notify);
  HideWithoutRight(BitBtn_Email, Right::Notify);
  hideAll({"N_ZuLinDaZhe", "N_ZuLinDaZheSep"}, Right::BatchDiscount);
  hideAll({"N_QingHuanZuJin"}, Right::SettleRentDebt);
  hideAll({"N_ZuLinConfig"}, Right::ConfigColumns);
}

// A read failure is logged, and the members keep the values they had.
void TForm_KeHuManager::loadPanelSizes() {
  try {
    // Read without storing the defaults: the first opening writes nothing.
    panelLeft_ = ReadConfigInt(MyDataModule->db(), kPanelLeftKey, kPanelLeftDefault);
    panelMainTop_ = ReadConfigInt(MyDataModule->db(), kPanelMainTopKey, kPanelMainTopDefault);
  } catch (const std::exception &e) {
    qWarning() << "owner view: panel sizes:" << e.what();
  }
  // The panels keep their sizes when the window changes its own; the
  // operator changes them with the splitters.
  connect(Splitter_Main, &QSplitter::splitterMoved, this, [this] { panelLeft_ = Panel_Left->width(); });
  connect(Splitter_Right, &QSplitter::splitterMoved, this,
          [this] { panelMainTop_ = Panel_MainTop->height(); });
}

void TForm_KeHuManager::applyPanelSizes() {
  // The left and upper panels get their recorded sizes and the other pane the rest: a main
  // splitter 900 pixels wide with panelLeft_ at 217 gets {217, 683}; qMax keeps the rest at 1 or
  // more when the window is narrower than the recorded size.
  Splitter_Main->setSizes({panelLeft_, qMax(1, Splitter_Main->width() - panelLeft_)});
  Splitter_Right->setSizes({panelMainTop_, qMax(1, Splitter_Right->height() - panelMainTop_)});
}

void TForm_KeHuManager::savePanelSizes() {
  // A window never shown has no sizes of its own to keep.
  if (!shownOnce_)
    return;
  try {
    SetConfigInt(MyDataModule->db(), kPanelLeftKey, Panel_Left->width());
    SetConfigInt(MyDataModule->db(), kPanelMainTopKey, Panel_MainTop->height());
  } catch (const std::exception &e) {
    qWarning() << "owner view: saving panel sizes:" << e.what();
  }
}

// shownOnce_ is set before the sizes are applied, so every later resize applies them too.
void TForm_KeHuManager::showEvent(QShowEvent *event) {
  TForm_ChildFormTemplate::showEvent(event);
  shownOnce_ = true;
  applyPanelSizes();
}

void TForm_KeHuManager::resizeEvent(QResizeEvent *event) {
  TForm_ChildFormTemplate::resizeEvent(event);
  // Before the first show a resize changes nothing; the show applies the sizes itself.
  if (shownOnce_) {
    // The splitters have their new sizes once the layout has run.
    layout()->activate();
    applyPanelSizes();
  }
}

void TForm_KeHuManager::customEvent(QEvent *event) {
  // Only WM_DATACHANGED is handled here; every other custom event goes on to the base class.
  if (const auto *changed = AsWindowMessage(event, WM_DATACHANGED)) {
    // A lease ended, changed or taken back in another window (到期提醒, the
    // cubby view) moves its owner between the groups and may take away the
    // cubby the goods list shows: all is read again, as after renting.
    if (changed->wParam() == DataChanged_Cubbies) {
      ToolButton_RefreshClick();
      return;
    }
    // Any other change reloads the leases with the current row kept, and the goods list only while
    // it is open.
    reloadLeasesKeepRow();
    if (goods_->isListOpen())
      goods_->ReloadKeepRow();
    return;
  }
  TForm_ChildFormTemplate::customEvent(event);
}

bool TForm_KeHuManager::eventFilter(QObject *watched, QEvent *event) {
  // A right click chooses the node under the mouse before its menu opens.
  SelectNodeOnRightClick(TreeView_KeHu, watched, event);
  SelectNodeOnRightClick(TreeView_Result, watched, event);
  if (watched == Image_KeHu && event->type() == QEvent::MouseButtonDblClick) {
    Image_KeHuDblClick();
    return true;
  }
  // A double click on the QQ field does what the QQ button does.
  if (watched == LabeledEdit_QQ && event->type() == QEvent::MouseButtonDblClick) {
    N_QQClick();
    return true;
  }
  // The photo is excluded by name because it too has the owner panel as parent; for example,
  // typing a digit in the phone field opens the editor, and the key event is consumed.
  if (event->type() == QEvent::KeyPress && watched != Image_KeHu && watched->parent() == Panel_KeHuInfo) {
    // Any key in a field of the owner panel means the operator wants to
    // change the owner; Tab still moves on.
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
      ToolButton_EditClick();
      return true;
    }
  }
  return TForm_ChildFormTemplate::eventFilter(watched, event);
}
