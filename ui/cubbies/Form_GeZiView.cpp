/*
 * Manages cubbies in a child window. A shelf tree decides which cubbies fill the icon list.
 * Selecting a cubby shows its details, lease lines, owner and goods in the tabs below. Toolbar
 * actions add, edit, delete and copy cubbies and raise rents in bulk. The list's context menu
 * handles leases, offering each command only for the selected cubby's state and the operator's
 * rights. Most commands run a modal dialog and then call RefreshView, which refills the tree and
 * the list and selects the same shelf and cubby again. The splitter sizes, the shown tab and the
 * icon size are stored on destruction; the tab and icon size are read back on the first show.
 */
#include "ui/cubbies/Form_GeZiView.h"

#include "common/Rights.h"
#include "common/Util.h"
#include "common/WindowMessages.h"
#include "cubbies/BaseData.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Settings.h"
#include "ui/common/CommandError.h"
#include "ui/common/DesktopOpen.h"
#include "ui/common/MainStatus.h"
#include "ui/common/RememberedSizes.h"
#include "ui/common/RightsControls.h"
#include "ui/common/Tree.h"
#include "ui/common/WindowLookup.h"
#include "ui/cubbies/Form_AddZuJin.h"
#include "ui/cubbies/Form_ChangeBox.h"
#include "ui/cubbies/Form_ChangeZuQi.h"
#include "ui/cubbies/Form_FuZhiGeZi.h"
#include "ui/cubbies/Form_GeZiEdit.h"
#include "ui/cubbies/Form_TuiGeZi.h"
#include "ui/cubbies/Form_XuZu.h"
#include "ui/cubbies/Form_ZuGeZi.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/GeZiListModel.h"
#include "ui/cubbies/OwnerCardBox.h"
#include "ui/cubbies/PickOwner.h"
#include "ui/cubbies/ViewGoodsList.h"
#include "ui/goods/Form_DaZhe.h"

#include <QActionGroup>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A shorthand for the data module's connection. Code that may run after the window is gone must
// check MyDataModule first, as the status-bar callback does.
Db &db() { return MyDataModule->db(); }

// The stored sizes and their defaults.
const QString kInfoHeightKey = QStringLiteral("PageControl_GeZiInfo_Height");
// The choices are stored in the configuration under these keys.
const QString kInfoIndexKey = QStringLiteral("PageControl_GeZiInfo_Index");
const QString kGeZiPanelWidthKey = QStringLiteral("Panel_GeZiInfo_Width");
const QString kKeHuPanelWidthKey = QStringLiteral("Panel_KeHuInfo_Width");
const QString kBigIconsKey = QStringLiteral("N_Big");
// Default sizes in pixels (info tabs' height, cubby and owner panels' widths), used when nothing
// is stored.
constexpr int kInfoHeightDefault = 420;
constexpr int kGeZiPanelWidthDefault = 464;
constexpr int kKeHuPanelWidthDefault = 454;

// Icon edge lengths in pixels for the large and small views.
constexpr int kBigIcon = 32;
constexpr int kSmallIcon = 16;

// Creates an action owned by parent, with an object name so that it can be looked up by name.
QAction *namedAction(QObject *parent, const char *name, const QString &caption) {
  auto *action = new QAction(caption, parent);
  action->setObjectName(QLatin1String(name));
  return action;
}

} // namespace

TForm_GeZiView::TForm_GeZiView(QWidget *parent) : TForm_ChildFormTemplate(parent) {
  setObjectName(QStringLiteral("Form_GeZiView"));
  setWindowTitle(QStringLiteral("格子管理"));
  // Paired with customEvent, which acts on WM_DATACHANGED messages.
  ReceiveDataChanged(this);

  buildToolBar();

  TreeView_GeZi = new QTreeWidget;
  TreeView_GeZi->setObjectName(QStringLiteral("TreeView_GeZi"));
  TreeView_GeZi->setHeaderHidden(true);
  auto *shelfPages = new QTabWidget;
  shelfPages->addTab(TreeView_GeZi, QStringLiteral("分货架查看"));

  ListView_GeZi = new QListView;
  ListView_GeZi->setObjectName(QStringLiteral("ListView_GeZi"));
  // The model is owned by the window and holds the rows that selectedRow, selectedGeZiId and
  // selectGeZi read.
  geZiList = new GeZiListModel(this);
  ListView_GeZi->setModel(geZiList);
  // Every cubby's item has the first one's size: thousands of cubbies are
  // laid out without measuring each.
  ListView_GeZi->setUniformItemSizes(true);
  ListView_GeZi->setSelectionMode(QAbstractItemView::SingleSelection);
  // Adjust lays the items out again whenever the view is resized, so the rows rewrap to the new
  // width.
  ListView_GeZi->setResizeMode(QListView::Adjust);
  ListView_GeZi->setMovement(QListView::Static);
  ListView_GeZi->setWordWrap(false);
  // The menu is popped up by the lambda connected below, at the click point mapped from the
  // viewport.
  ListView_GeZi->setContextMenuPolicy(Qt::CustomContextMenu);

  auto *top = new QSplitter(Qt::Horizontal);
  top->addWidget(shelfPages);
  top->addWidget(ListView_GeZi);
  // The list takes all extra width; 200 and 800 only set the starting proportion.
  top->setStretchFactor(1, 1);
  top->setSizes({200, 800});

  PageControl_GeZiInfo = new QTabWidget;
  PageControl_GeZiInfo->setObjectName(QStringLiteral("PageControl_GeZiInfo"));
  goodsList = new ViewGoodsList(GoodsListHost::GeZiView);
  PageControl_GeZiInfo->addTab(goodsList, QStringLiteral("物品列表"));
  PageControl_GeZiInfo->addTab(buildInfoPage(), QStringLiteral("相关信息"));

  Splitter_Main = new QSplitter(Qt::Vertical);
  Splitter_Main->setObjectName(QStringLiteral("Splitter_Main"));
  Splitter_Main->addWidget(top);
  Splitter_Main->addWidget(PageControl_GeZiInfo);
  // Extra height goes to the list; the info tabs keep the height that rememberSizes gives them.
  Splitter_Main->setStretchFactor(0, 1);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(ToolBar_GeZi);
  outer->addWidget(Splitter_Main, 1);
  // This must come after both splitters and both panels exist, because it registers the panels and
  // its callbacks resize the splitters.
  rememberSizes();

  buildPopupMenu();
  // Big icons are set before any stored choice is read, so the view has a mode and a checked menu
  // item even when reading the stored choices fails.
  setBigIcons(true);

  // Choosing another shelf node reads that shelf's cubbies; FillShelfTree blocks this signal while
  // it rebuilds the tree.
  connect(TreeView_GeZi, &QTreeWidget::currentItemChanged, this, [this] { FillGeZiList(); });
  // A new selection fills the panels below; FillGeZiList silences this signal while it swaps the
  // rows and empties the panels itself.
  connect(ListView_GeZi->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm_GeZiView::ShowSelectedGeZi);
  // Pressing an item puts the rental hint back on the status bar, in case another window has
  // replaced it meanwhile.
  connect(ListView_GeZi, &QListView::pressed, this, &TForm_GeZiView::putHintOnStatusBar);
  connect(ListView_GeZi, &QListView::doubleClicked, this, [this] {
    // A double click edits only when the operator holds the edit right, the same right that shows
    // the edit action.
    if (HasQuanXian(Right::EditCubby))
      EditGeZiClick();
  });
  connect(ListView_GeZi, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu_GeZi->popup(ListView_GeZi->viewport()->mapToGlobal(at)); });
  connect(Panel_KeHuInfo, &OwnerCardBox::qqChatRequested, this, &TForm_GeZiView::QQChatClick);

  // The tree's signals are blocked while it is filled, so the list must be filled explicitly on
  // the next line.
  FillShelfTree();
  // The list is read for whatever selectedShelf returns at this point; it returns std::nullopt
  // when no shelf node is current.
  FillGeZiList();
  PageControl_GeZiInfo->setCurrentIndex(0);
}

TForm_GeZiView::~TForm_GeZiView() {
  // The sizes are stored here, while every splitter and panel still exists.
  storeSizes();
  goodsList->SaveLayout();
}

void TForm_GeZiView::buildToolBar() {
  ToolBar_GeZi = new QToolBar(this);
  ToolBar_GeZi->setObjectName(QStringLiteral("ToolBar_GeZi"));
  ToolBar_GeZi->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolButton_Add = namedAction(this, "ToolButton_Add", QStringLiteral("添加"));
  ToolButton_Edit = namedAction(this, "ToolButton_Edit", QStringLiteral("编辑"));
  ToolButton_Delete = namedAction(this, "ToolButton_Delete", QStringLiteral("删除"));
  ToolButton_Copy = namedAction(this, "ToolButton_Copy", QStringLiteral("复制格子"));
  ToolButton_AddZuJin = namedAction(this, "ToolButton_AddZuJin", QStringLiteral("批量增加租金"));
  QAction *refresh = namedAction(this, "ToolButton_Refresh", QStringLiteral("刷新"));
  QAction *exit = namedAction(this, "ToolButton_Exit", QStringLiteral("退出"));
  connect(ToolButton_Add, &QAction::triggered, this, &TForm_GeZiView::AddGeZiClick);
  connect(ToolButton_Edit, &QAction::triggered, this, &TForm_GeZiView::EditGeZiClick);
  connect(ToolButton_Delete, &QAction::triggered, this, &TForm_GeZiView::DeleteGeZiClick);
  connect(ToolButton_Copy, &QAction::triggered, this, &TForm_GeZiView::CopyGeZiClick);
  connect(ToolButton_AddZuJin, &QAction::triggered, this, &TForm_GeZiView::AddZuJinClick);
  connect(refresh, &QAction::triggered, this, &TForm_GeZiView::RefreshView);
  connect(exit, &QAction::triggered, this, &QWidget::close);

  // "视图": large or small icons.
  auto *viewMenu = new QMenu(this);
  N_Big = namedAction(viewMenu, "N_Big", QStringLiteral("大图标"));
  N_Small = namedAction(viewMenu, "N_Small", QStringLiteral("小图标"));
  // The action group is exclusive, so checking one size unchecks the other.
  auto *sizes = new QActionGroup(viewMenu);
  for (QAction *size : {N_Big, N_Small}) {
    size->setCheckable(true);
    sizes->addAction(size);
    viewMenu->addAction(size);
  }
  connect(N_Big, &QAction::triggered, this, [this] { setBigIcons(true); });
  connect(N_Small, &QAction::triggered, this, [this] { setBigIcons(false); });
  auto *view = new QToolButton(ToolBar_GeZi);
  view->setObjectName(QStringLiteral("ToolButton_View"));
  view->setText(QStringLiteral("视图"));
  // InstantPopup shows the menu as soon as the button is pressed, rather than after a hold.
  view->setPopupMode(QToolButton::InstantPopup);
  view->setMenu(viewMenu);

  for (QAction *action :
       {ToolButton_Add, ToolButton_Edit, ToolButton_Delete, ToolButton_Copy, ToolButton_AddZuJin, refresh})
    ToolBar_GeZi->addAction(action);
  ToolBar_GeZi->addWidget(view);
  ToolBar_GeZi->addAction(exit);
}

QWidget *TForm_GeZiView::buildInfoPage() {
  Panel_GeZiInfo = new GeZiDetailsBox(QStringLiteral("格子信息"), QStringLiteral("GeZi"));
  Panel_GeZiInfo->setObjectName(QStringLiteral("Panel_GeZiInfo"));
  // The monthly rent reads in yuan.
  if (auto *grid = qobject_cast<QGridLayout *>(Panel_GeZiInfo->layout())) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(Panel_GeZiInfo->zuJinEdit()), &row, &column, &rowSpan, &columnSpan);
    grid->addWidget(new QLabel(QStringLiteral("元"), Panel_GeZiInfo), row, column + 1);
    // rowCount() is one past the last used row, so the stretch falls on a new empty row.
    grid->setRowStretch(grid->rowCount(), 1);
  }
  // Owner details, filled by showLease and read back by shownOwner and QQChatClick.
  Panel_KeHuInfo = new OwnerCardBox;

  ListView_GeZiZuLinInfo = new QTreeWidget;
  ListView_GeZiZuLinInfo->setObjectName(QStringLiteral("ListView_GeZiZuLinInfo"));
  ListView_GeZiZuLinInfo->setHeaderLabels({QStringLiteral("租赁信息"), QStringLiteral("值")});
  ListView_GeZiZuLinInfo->setRootIsDecorated(false);
  // The caption column starts 90 pixels wide.
  ListView_GeZiZuLinInfo->header()->resizeSection(0, 90);

  Splitter_Info = new QSplitter(Qt::Horizontal);
  Splitter_Info->setObjectName(QStringLiteral("Splitter_Info"));
  Splitter_Info->addWidget(Panel_GeZiInfo);
  Splitter_Info->addWidget(Panel_KeHuInfo);
  Splitter_Info->addWidget(ListView_GeZiZuLinInfo);
  // The lease list takes the extra width; the two panels get their widths from rememberSizes.
  Splitter_Info->setStretchFactor(2, 1);
  return Splitter_Info;
}

void TForm_GeZiView::buildPopupMenu() {
  PopupMenu_GeZi = new QMenu(this);
  PopupMenu_GeZi->setObjectName(QStringLiteral("PopupMenu_GeZi"));
  N_ZuGeZi = namedAction(PopupMenu_GeZi, "N_ZuGeZi", QStringLiteral("租格子"));
  N_QQ = namedAction(PopupMenu_GeZi, "N_QQ", QStringLiteral("QQ交谈"));
  N_ChangeBox = namedAction(PopupMenu_GeZi, "N_ChangeBox", QStringLiteral("换格子"));
  N_TuiGeZi = namedAction(PopupMenu_GeZi, "N_TuiGeZi", QStringLiteral("退格子"));
  N_XuZu = namedAction(PopupMenu_GeZi, "N_XuZu", QStringLiteral("续租格子"));
  N_ChangeZuQi = namedAction(PopupMenu_GeZi, "N_ChangeZuQi", QStringLiteral("修改租赁信息"));
  N_DaZhe = namedAction(PopupMenu_GeZi, "N_DaZhe", QStringLiteral("当前格子物品批量打折"));
  N_RefreshGeZi = namedAction(PopupMenu_GeZi, "N_RefreshGeZi", QStringLiteral("刷新格子"));
  N_CopyGeZi = namedAction(PopupMenu_GeZi, "N_CopyGeZi", QStringLiteral("复制格子"));

  PopupMenu_GeZi->addAction(N_ZuGeZi);
  // The separator is kept so that PreparePopupMenu can hide it when no lease is shown.
  N_Separator = PopupMenu_GeZi->addSeparator();
  for (QAction *item : {N_QQ, N_ChangeBox, N_TuiGeZi, N_XuZu, N_ChangeZuQi, N_DaZhe})
    PopupMenu_GeZi->addAction(item);
  PopupMenu_GeZi->addSeparator();
  PopupMenu_GeZi->addAction(N_RefreshGeZi);
  PopupMenu_GeZi->addAction(N_CopyGeZi);

  connect(N_ZuGeZi, &QAction::triggered, this, &TForm_GeZiView::ZuGeZiClick);
  connect(N_QQ, &QAction::triggered, this, &TForm_GeZiView::QQChatClick);
  connect(N_ChangeBox, &QAction::triggered, this, &TForm_GeZiView::ChangeBoxClick);
  connect(N_TuiGeZi, &QAction::triggered, this, &TForm_GeZiView::TuiGeZiClick);
  connect(N_XuZu, &QAction::triggered, this, &TForm_GeZiView::XuZuClick);
  connect(N_ChangeZuQi, &QAction::triggered, this, &TForm_GeZiView::ChangeZuQiClick);
  connect(N_DaZhe, &QAction::triggered, this, &TForm_GeZiView::DaZheClick);
  connect(N_RefreshGeZi, &QAction::triggered, this, &TForm_GeZiView::RefreshView);
  connect(N_CopyGeZi, &QAction::triggered, this, &TForm_GeZiView::CopyGeZiClick);
  connect(PopupMenu_GeZi, &QMenu::aboutToShow, this, &TForm_GeZiView::PreparePopupMenu);
}

void TForm_GeZiView::PreparePopupMenu() {
  // A cubby counts as rented when the lease list has lines. showLease fills them only for a cubby
  // in the rented state whose lease was found.
  const bool rented = ListView_GeZiZuLinInfo->topLevelItemCount() > 0;
  N_ZuGeZi->setVisible(!rented && HasQuanXian(Right::Rent));
  N_Separator->setVisible(rented);
  N_QQ->setVisible(rented);
  N_ChangeBox->setVisible(rented && HasQuanXian(Right::MoveCubby));
  N_TuiGeZi->setVisible(rented && HasQuanXian(Right::EndLease));
  N_XuZu->setVisible(rented && HasQuanXian(Right::Rent));
  N_ChangeZuQi->setVisible(rented && HasQuanXian(Right::ChangeLease));
  N_DaZhe->setVisible(rented && HasQuanXian(Right::BatchDiscount));
  // Copy is offered whatever the lease state; CopyGeZiClick itself checks that a cubby is
  // selected. The refresh item is always visible.
  N_CopyGeZi->setVisible(HasQuanXian(Right::AddCubby));
}

void TForm_GeZiView::applyRights() {
  // This runs once, from the first show event, whereas the context menu checks the rights each
  // time it opens.
  HideWithoutRight(ToolButton_Add, Right::AddCubby);
  HideWithoutRight(ToolButton_Copy, Right::AddCubby);
  HideWithoutRight(ToolButton_Edit, Right::EditCubby);
  HideWithoutRight(ToolButton_Delete, Right::DeleteCubby);
  HideWithoutRight(ToolButton_AddZuJin, Right::BulkRentIncrease);
}

void TForm_GeZiView::showEvent(QShowEvent *event) {
  TForm_ChildFormTemplate::showEvent(event);
  // Only the first show prepares the goods list, applies the rights and reads the stored choices;
  // later shows, such as after restoring, do nothing more.
  if (shown_)
    return;
  shown_ = true;
  // The goods list is prepared with this window's object name, Form_GeZiView.
  goodsList->Prepare(objectName());
  applyRights();
  applyStoredChoices();
}

void TForm_GeZiView::rememberSizes() {
  sizes_ = new RememberedSizes(this);
  // The callback gets the stored info height and sizes both parts of the main splitter. The total
  // is at least that height plus 100, so the list keeps at least 100 pixels before the window has
  // its final height. Example: a splitter 300 pixels tall with 420 stored gives a total of
  // max(300, 520) = 520 and sizes of 100 and 420.
  sizes_->panel(kInfoHeightKey, kInfoHeightDefault, PageControl_GeZiInfo, Qt::Vertical,
                [this](int infoHeight) {
                  const int total = std::max(Splitter_Main->height(), infoHeight + 100);
                  Splitter_Main->setSizes({total - infoHeight, infoHeight});
                });
  // The two panels' widths are given to their splitter together.
  auto geZiWidth = std::make_shared<int>(kGeZiPanelWidthDefault);
  // The cubby panel's callback only records its width. The owner panel's callback then sets all
  // three parts, so the result is right only if this width was recorded first.
  sizes_->panel(kGeZiPanelWidthKey, kGeZiPanelWidthDefault, Panel_GeZiInfo, Qt::Horizontal,
                [geZiWidth](int width) { *geZiWidth = width; });
  sizes_->panel(kKeHuPanelWidthKey, kKeHuPanelWidthDefault, Panel_KeHuInfo, Qt::Horizontal,
                [this, geZiWidth](int keHuWidth) {
                  // Example: Splitter_Info 600 wide with widths 464 and 454 gives infoWidth =
                  // max(600, 1018) = 1018 and sizes of 464, 454 and 100 for the lease list.
                  const int infoWidth = std::max(Splitter_Info->width(), *geZiWidth + keHuWidth + 100);
                  Splitter_Info->setSizes({*geZiWidth, keHuWidth, infoWidth - *geZiWidth - keHuWidth});
                });
}

void TForm_GeZiView::applyStoredChoices() {
  RunCommand("reading the cubby view's choices:", [this] {
    // Read without storing the defaults: the first opening writes nothing.
    const int page = ReadConfigInt(db(), kInfoIndexKey, 0);
    const bool big = ReadConfigBool(db(), kBigIconsKey, true);

    // A stored page outside the tab range is ignored, and the first tab set by the constructor
    // stays.
    if (page >= 0 && page < PageControl_GeZiInfo->count())
      PageControl_GeZiInfo->setCurrentIndex(page);
    setBigIcons(big);
  });
}

void TForm_GeZiView::storeSizes() {
  // Panel sizes are stored even if the window was never shown. The page and the icon size are
  // stored only after a first show, and only while the data module still exists.
  sizes_->store();
  if (!shown_ || !MyDataModule)
    return;
  // No error may escape a destructor; the page shown is no work of the
  // operator's, and a failure to keep it is logged.
  try {
    SetConfigInt(db(), kInfoIndexKey, PageControl_GeZiInfo->currentIndex());
  } catch (const std::exception &e) {
    qWarning() << "cubby view: page shown:" << e.what();
  }
  // bigIcons_ holds the last setBigIcons call, whether it came from the view menu or from the
  // stored choice.
  RunCommand("storing the icon size:", [this] { SetConfigBool(db(), kBigIconsKey, bigIcons_); });
}

void TForm_GeZiView::customEvent(QEvent *event) {
  // AsWindowMessage gives a non-null pointer only for a WM_DATACHANGED event. Any other data
  // change only reloads the goods list, keeping its row, and only while that list is open.
  if (const auto *changed = AsWindowMessage(event, WM_DATACHANGED)) {
    // Cubbies rented, given back or moved elsewhere change the map too.
    if (changed->wParam() == DataChanged_Cubbies)
      RefreshView();
    else if (goodsList->isListOpen())
      goodsList->ReloadKeepRow();
    return;
  }
  // All other custom events go to the base class.
  TForm_ChildFormTemplate::customEvent(event);
}

void TForm_GeZiView::setBigIcons(bool big) {
  // Checking the chosen action lets the exclusive group uncheck the other one.
  bigIcons_ = big;
  (big ? N_Big : N_Small)->setChecked(true);
  // Large icons stand in a grid with the number below; small ones carry the
  // number beside them, row after row.
  ListView_GeZi->setViewMode(big ? QListView::IconMode : QListView::ListMode);
  // setViewMode resets flow, wrapping and movement to that mode's defaults, so all three are set
  // again after it on every call.
  ListView_GeZi->setFlow(QListView::LeftToRight);
  ListView_GeZi->setWrapping(true);
  ListView_GeZi->setIconSize(QSize(big ? kBigIcon : kSmallIcon, big ? kBigIcon : kSmallIcon));
  // Each item gets a fixed cell: 72 by 60 for a 32-pixel icon with its number below, and 96 by 22
  // for a 16-pixel icon with its number beside it.
  ListView_GeZi->setGridSize(big ? QSize(72, 60) : QSize(96, 22));
  ListView_GeZi->setMovement(QListView::Static);
}

// ---------------------------------------------------------------- shelves and cubbies

void TForm_GeZiView::FillShelfTree() {
  // If reading the shelves fails, the tree keeps its old nodes.
  QList<BaseDataItem> shelves;
  if (!RunCommand("reading the shelves:", [&] { shelves = BaseDataItems(db(), BaseDataTable::HuoJia); }))
    return;
  // While the tree is rebuilt its signals are blocked, so clearing it does not trigger
  // FillGeZiList; callers refill the list themselves.
  const QSignalBlocker quiet(TreeView_GeZi);
  TreeView_GeZi->clear();
  const QIcon closed = StandardNodeIcon(QStyle::SP_DirClosedIcon);
  // The root node carries no id; selectedShelf treats it as no shelf.
  auto *root = new QTreeWidgetItem(TreeView_GeZi, {QStringLiteral("货架列表")});
  root->setIcon(0, closed);
  for (const BaseDataItem &shelf : shelves) {
    auto *node = new QTreeWidgetItem(root, {shelf.text});
    // The shelf id is kept under Qt::UserRole, where selectedShelf and RefreshView read it.
    node->setData(0, Qt::UserRole, shelf.id);
    node->setIcon(0, closed);
  }
  root->setExpanded(true);
}

std::optional<qint64> TForm_GeZiView::selectedShelf() const {
  const QTreeWidgetItem *node = TreeView_GeZi->currentItem();
  // No current node, or the root (the only node without a parent), both mean no shelf,
  // std::nullopt.
  if (!node || !node->parent())
    return std::nullopt;
  return node->data(0, Qt::UserRole).toLongLong();
}

void TForm_GeZiView::FillGeZiList() {
  GeZiList list;
  // If the read fails, the list and the panels keep what they showed.
  if (!RunCommand("reading the cubbies:", [&] { list = ReadGeZiList(db(), selectedShelf()); }))
    return;
  {
    // The selection model stays silent while the rows are replaced, so ShowSelectedGeZi does not
    // run for rows that are going away; clearShown empties the panels instead.
    const QSignalBlocker quiet(ListView_GeZi->selectionModel());
    geZiList->setRows(list.rows);
  }
  clearShown();

  const QString hint = GeZiRentalHint(list.rows.size(), list.rented);
  // An empty hint leaves the previous hint in rentalHint_ and in the tooltip.
  if (!hint.isEmpty()) {
    rentalHint_ = hint;
    ListView_GeZi->setToolTip(hint);
    putHintOnStatusBar();
  }
}

void TForm_GeZiView::putHintOnStatusBar() {
  if (rentalHint_.isEmpty())
    return;
  // Counted again for the same shelf after a change anywhere, even once
  // this view has closed.
  SetMainStatusText(rentalHint_, [shelf = selectedShelf()] {
    // The lambda captures only the shelf id, not this, and checks MyDataModule before each read.
    return MyDataModule ? ReadGeZiRentalHint(db(), shelf) : QString();
  });
}

void TForm_GeZiView::RefreshView() {
  // The shelf and the cubby are taken first, because the refills below replace the items they are
  // read from.
  const std::optional<qint64> shelf = selectedShelf();
  const qint64 geZi = selectedGeZiId();
  // The list is read while the old tree's current node still names the shelf; the tree is rebuilt
  // afterwards.
  FillGeZiList();
  FillShelfTree();
  if (shelf) {
    // The shelf is selected again with signals blocked, which avoids a second read of the list,
    // since the list already holds that shelf's cubbies.
    const QSignalBlocker quiet(TreeView_GeZi);
    QTreeWidgetItem *root = TreeView_GeZi->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
      if (root->child(i)->data(0, Qt::UserRole).toLongLong() == *shelf)
        TreeView_GeZi->setCurrentItem(root->child(i));
  }
  // An id of 0 means nothing was selected. A cubby no longer in the list is simply left
  // unselected, because selectGeZi returns false.
  if (geZi)
    selectGeZi(geZi);
}

int TForm_GeZiView::selectedRow() const {
  const QModelIndexList chosen = ListView_GeZi->selectionModel()->selectedIndexes();
  // Returns -1 when nothing is selected; with single selection the first index is the only one.
  return chosen.isEmpty() ? -1 : chosen.first().row();
}

qint64 TForm_GeZiView::selectedGeZiId() const {
  const int row = selectedRow();
  // Returns 0 for no selection; the cubby commands test for it before opening a dialog.
  return row < 0 ? 0 : geZiList->row(row).id;
}

QString TForm_GeZiView::selectedGeZiNum() const {
  const int row = selectedRow();
  return row < 0 ? QString() : geZiList->row(row).num;
}

bool TForm_GeZiView::selectGeZi(qint64 geZiId) {
  // A negative row means the id is not among the current rows.
  const int row = geZiList->rowOfId(geZiId);
  if (row < 0)
    return false;
  const QModelIndex index = geZiList->index(row);
  // ClearAndSelect emits selectionChanged, so ShowSelectedGeZi fills the panels for the newly
  // selected cubby.
  ListView_GeZi->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  ListView_GeZi->scrollTo(index);
  return true;
}

void TForm_GeZiView::clearShown() {
  // Resets everything ShowSelectedGeZi fills, including shownLease_, which the lease commands
  // check before they act.
  ListView_GeZiZuLinInfo->clear();
  shownLease_.reset();
  Panel_KeHuInfo->clearOwner();
  Panel_GeZiInfo->clearDetails();
  goodsList->SetContext({}, {});
  goodsList->CloseList();
}

void TForm_GeZiView::ShowSelectedGeZi() {
  clearShown();
  const int row = selectedRow();
  if (row < 0)
    return;
  const GeZiListRow cubby = geZiList->row(row);
  RunCommand("showing a cubby:", [&] {
    if (const auto details = ReadGeZiDetails(db(), cubby.id))
      Panel_GeZiInfo->showDetails(*details);
    // The lease is read by the cubby's number, and only for cubbies in the rented state.
    if (cubby.state == kGeZiRented)
      showLease(cubby.num);
  });
}

void TForm_GeZiView::showLease(const QString &geZiNum) {
  // When no lease is found, shownLease_ and the lease list stay empty, so the context menu treats
  // the cubby as free.
  shownLease_ = ReadShownLease(db(), geZiNum);
  if (!shownLease_)
    return;
  for (const LeaseInfoLine &line : shownLease_->lines)
    new QTreeWidgetItem(ListView_GeZiZuLinInfo, {line.caption, line.value});
  const auto owner = ReadOwnerByPwd(db(), shownLease_->pwd);
  // If no owner is read, the owner panel stays as clearShown left it.
  if (owner)
    Panel_KeHuInfo->showOwner(*owner);
  // The key is the lease's, also when its owner is no longer stored.
  Panel_KeHuInfo->pwdEdit()->setText(shownLease_->pwd);
  // -1 marks an owner with no stored record; the name is then empty, because clearShown emptied
  // the panel.
  goodsList->SetContext(WuPinOwner{Panel_KeHuInfo->name(), shownLease_->pwd, owner ? owner->id : -1},
                        geZiNum);
  goodsList->ShowCubbyGoods(geZiNum);
}

GeZhu TForm_GeZiView::shownOwner() const {
  // Built from the owner panel, so it holds whatever showLease put there.
  return GeZhu{Panel_KeHuInfo->ownerId(), Panel_KeHuInfo->name(), Panel_KeHuInfo->pwd()};
}

// Reads the selected cubby's panels again without refilling the list.
void TForm_GeZiView::showCubbyAgain() { ShowSelectedGeZi(); }

// ---------------------------------------------------------------- cubby commands

void TForm_GeZiView::AddGeZiClick() {
  // -1 opens the editor for a new cubby. The view refreshes however the editor closes, because
  // additions are stored while it stays open.
  TForm_GeZiEdit editor(-1, this);
  editor.exec();
  RefreshView();
}

void TForm_GeZiView::EditGeZiClick() {
  const qint64 id = selectedGeZiId();
  if (!id) {
    ShowTiShi(QStringLiteral("请选择要编辑的格子！"));
    return;
  }
  TForm_GeZiEdit editor(id, this);
  // The view refreshes even on Close, because an edit that changed nothing still returns here.
  editor.exec();
  RefreshView();
}

void TForm_GeZiView::DeleteGeZiClick() {
  const qint64 id = selectedGeZiId();
  if (!id) {
    ShowTiShi(QStringLiteral("请选择要删除的格子！"));
    return;
  }
  // Both questions must be answered yes before anything is deleted.
  if (AskTiShi(kDeleteGeZiAsk, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (AskTiShi(kDeleteGeZiAskAgain, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  bool deleted = false;
  // If DeleteGeZi fails or returns false, deleted stays false and no success prompt is shown; the
  // view refreshes either way.
  RunCommand("deleting a cubby:", [&] { deleted = DeleteGeZi(db(), id); });
  if (deleted)
    ShowTiShi(QStringLiteral("删除成功！"));
  RefreshView();
}

void TForm_GeZiView::CopyGeZiClick() {
  const qint64 id = selectedGeZiId();
  if (!id) {
    ShowTiShi(QStringLiteral("请选择要复制的格子！"));
    return;
  }
  TForm_FuZhiGeZi copy(id, selectedGeZiNum(), this);
  // The copy dialog can make several copies before it closes, so the view refreshes once
  // afterwards, whatever the result.
  copy.exec();
  RefreshView();
}

void TForm_GeZiView::AddZuJinClick() {
  TForm_AddZuJin change(this);
  change.exec();
  RefreshView();
}

// ---------------------------------------------------------------- lease commands

void TForm_GeZiView::ZuGeZiClick() {
  std::optional<PickedOwner> owner;
  // The command stops when the pick could not be read or the operator picked nobody.
  if (!RunCommand("picking an owner to rent to:", [&] { owner = PickOwner(db(), this); }) || !owner)
    return;
  // The view refreshes whatever the rent dialog returns.
  TForm_ZuGeZi rent(*owner, selectedGeZiNum(), this);
  rent.exec();
  RefreshView();
}

void TForm_GeZiView::XuZuClick() {
  TForm_XuZu renew(shownOwner(), selectedGeZiNum(), this);
  // Only an accepted renewal reads the selected cubby again; the list is left as it is.
  if (renew.exec() == QDialog::Accepted)
    showCubbyAgain();
}

void TForm_GeZiView::ChangeZuQiClick() {
  // shownLease_ supplies the lease id; without a shown lease there is nothing to change.
  if (!shownLease_)
    return;
  TForm_ChangeZuQi change(shownLease_->zuLinId, selectedGeZiNum(), this);
  if (change.exec() == QDialog::Accepted)
    showCubbyAgain();
}

void TForm_GeZiView::ChangeBoxClick() {
  const QString num = selectedGeZiNum();
  if (num.isEmpty())
    return;
  TForm_ChangeBox move(num, this);
  if (move.exec() == QDialog::Accepted)
    RefreshView(); // shows the cubby again, now free
}

void TForm_GeZiView::TuiGeZiClick() {
  if (!shownLease_)
    return;
  TForm_TuiGeZi end(shownLease_->zuLinId, selectedGeZiNum(), this);
  // After a lease ends, the whole view refreshes so that the cubby's state in the list is read
  // again.
  if (end.exec() == QDialog::Accepted)
    RefreshView();
}

void TForm_GeZiView::DaZheClick() {
  if (AskTiShi(QStringLiteral("确定要为选中的格子内物品批量打折？"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (AskTiShi(QStringLiteral("再次确定要为选中的格子内物品批量打折？"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) != TiShi_Yes)
    return;
  // Both answers must be yes before the selected number is read; an empty number then ends the
  // command without opening the dialog.
  const QString num = selectedGeZiNum();
  if (num.isEmpty())
    return;
  TForm_DaZhe discount(num, this);
  discount.exec();
}

// Reached from the context menu and from the owner panel's qqChatRequested signal; both use the QQ
// number shown in the owner panel.
void TForm_GeZiView::QQChatClick() { OpenQQChat(Panel_KeHuInfo->qq()); }
