/*
 * Opens a separate goods picker window next to a till. A tree of rented cubbies grouped by shelf
 * and a key-word search both fill one goods grid through openGoods. Activating a row sends that
 * goods item's ID to the till as a WM_ADDSELLWUPIN event. The grid's column layout is loaded under
 * layoutSection() in the constructor and saved under the same key in the destructor; the
 * cost-column rule is applied again after each load or column setup. The window deletes itself
 * when closed, and showEvent centres it over the parent's window the first time it is shown.
 */
#include "ui/goods/Form_SelectShangPin.h"

#include "common/WindowMessages.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "goods/GoodsPicker.h"
#include "goods/GoodsSearch.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/Tree.h"
#include "ui/goods/SearchRows.h"
#include "ui/goods/WindowParts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each node stores its kind and database id under two item data roles. chooseNode reads only the
// kind, and a cubby's caption, not its id, selects its goods.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

QTreeWidgetItem *treeNode(QTreeWidgetItem *parent, const QString &caption, int kind, qint64 id,
                          QStyle::StandardPixmap icon) {
  auto *node = new QTreeWidgetItem(parent, {caption});
  node->setData(0, kKindRole, kind);
  node->setData(0, kIdRole, id);
  node->setIcon(0, StandardNodeIcon(icon));
  return node;
}

} // namespace

// The till that receives goods and the parent used for placement are separate arguments; only
// parent becomes the Qt parent.
TForm_SelectShangPin::TForm_SelectShangPin(QWidget *till, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      till_(till) {
  setObjectName(QStringLiteral("Form_SelectShangPin"));
  setWindowTitle(QStringLiteral("选择商品"));
  // Because of WA_DeleteOnClose, closing destroys the picker, and the destructor then saves the
  // grid layout.
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(FormFont());
  buildLayout();
  resize(900, 520);

  // The member-price and cost rules run after the saved layout is loaded, so they are applied on
  // top of it.
  LoadGridLayout(*DBGridEh_WuPin, layoutSection());
  SetMemberPriceColumns(*DBGridEh_WuPin);
  HideCostColumns(*DBGridEh_WuPin);
  try {
    fillTree();
  } catch (const DbError &error) {
    ShowCommandError(error);
  }
}

TForm_SelectShangPin::~TForm_SelectShangPin() { SaveGridLayout(*DBGridEh_WuPin, layoutSection()); }

QString TForm_SelectShangPin::layoutSection() const {
  // For example "Form_SelectShangPin_DBGridEh_WuPin"; setObjectName must run before the first
  // call, because the constructor, the destructor and configColumns all use this key.
  return objectName() + "_" + DBGridEh_WuPin->objectName();
}

void TForm_SelectShangPin::buildLayout() {
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  TreeView_GeZi = ChoiceTree(PageControl, QStringLiteral("TreeView_GeZi"),
                             [this](QTreeWidgetItem *node) { chooseNode(node); });
  PageControl->addTab(TreeView_GeZi, QStringLiteral("分类"));

  auto *searchPage = new QWidget;
  auto *quickFind = new QGroupBox(QStringLiteral("快速查询"), searchPage);
  Edit_Key = new QLineEdit(quickFind);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  connect(Edit_Key, &QLineEdit::textChanged, this, &TForm_SelectShangPin::searchKeyword);
  auto *findColumn = new QVBoxLayout(quickFind);
  findColumn->addWidget(new QLabel(QStringLiteral("输入查询关键字：  "), quickFind));
  findColumn->addWidget(Edit_Key);
  auto *searchColumn = new QVBoxLayout(searchPage);
  searchColumn->addWidget(quickFind);
  searchColumn->addStretch();
  PageControl->addTab(searchPage, QStringLiteral("查询"));

  DBGridEh_WuPin = new DataGrid;
  DBGridEh_WuPin->setObjectName(QStringLiteral("DBGridEh_WuPin"));
  // Builds a Money column with no width given and an optional footer.
  const auto money = [](const char *field, const QString &title,
                        GridFooterKind footer = GridFooterKind::None) {
    return GridColumn{
        .field = QString::fromLatin1(field), .title = title, .kind = GridColumnKind::Money, .footer = footer};
  };
  DBGridEh_WuPin->setColumns({
      {.field = "WuPin", .title = QStringLiteral("商品名称"), .footer = GridFooterKind::Count, .width = 140},
      {.field = "WuPinNum", .title = QStringLiteral("编号/条码"), .width = 100},
      {.field = "GeZi", .title = QStringLiteral("所放格子"), .width = 70},
      {.field = "KeHu", .title = QStringLiteral("格主姓名"), .width = 80},
      {.field = "LeiBie", .title = QStringLiteral("类别"), .width = 70},
      money("DanJia", QStringLiteral("零售价")),
      money("ChengBenJia", QStringLiteral("成本价")),
      money("DanJia1", QStringLiteral("DanJia1")),
      money("DanJia2", QStringLiteral("DanJia2")),
      money("DanJia3", QStringLiteral("DanJia3")),
      money("DanJia4", QStringLiteral("DanJia4")),
      {.field = "ShuLiang",
       .title = QStringLiteral("数量"),
       .kind = GridColumnKind::Quantity,
       .footer = GridFooterKind::Sum},
      money("KuCunChengBen", QStringLiteral("库存成本"), GridFooterKind::Sum),
  });
  connect(DBGridEh_WuPin, &DataGrid::rowActivated, this, [this] { sendCurrentGoods(); });
  DBGridEh_WuPin->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built on the stack at each right click and shown at the click point, mapped from
  // the viewport to screen coordinates.
  connect(DBGridEh_WuPin->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu;
    menu.addAction(QStringLiteral("配置当前客户显示内容"), this, [this] { configColumns(); });
    menu.exec(DBGridEh_WuPin->view()->viewport()->mapToGlobal(at));
  });

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  Label_More = MoreRowsLabel(this);
  outer->addWidget(SideBySide(this, PageControl, GridWithMoreRows(DBGridEh_WuPin, Label_More), 200, 700));
}

void TForm_SelectShangPin::fillTree() {
  TreeView_GeZi->clear();
  auto *root = new QTreeWidgetItem(TreeView_GeZi, {QStringLiteral("已出租格子列表")});
  root->setData(0, kKindRole, RootNode);
  root->setIcon(0, StandardNodeIcon(QStyle::SP_DirOpenIcon));
  // Each shelf becomes a ShelfNode under the root, with its rented cubbies as CubbyNode leaves.
  for (const PickerShelf &shelf : RentedCubbiesByShelf(MyDataModule->db())) {
    QTreeWidgetItem *shelfNode = treeNode(root, shelf.text, ShelfNode, shelf.id, QStyle::SP_DirClosedIcon);
    for (const RentedCubby &cubby : shelf.cubbies)
      treeNode(shelfNode, cubby.num, CubbyNode, cubby.id, QStyle::SP_FileIcon);
  }
  root->setExpanded(true);
}

void TForm_SelectShangPin::chooseNode(QTreeWidgetItem *node) {
  if (!node)
    return;
  switch (node->data(0, kKindRole).toInt()) {
  case CubbyNode:
    // The node caption is the cubby number passed to CubbyGoodsStatement.
    openGoods(CubbyGoodsStatement(node->text(0)), ListRows::All);
    break;
  case RootNode:
    openGoods(GoodsWithCubbyStatement(), ListRows::All);
    break;
  default:
    break;
  }
}

void TForm_SelectShangPin::searchKeyword(const QString &keyword) {
  // The trimmed word must pass IsGoodsSearchKeyword; otherwise the grid keeps its rows.
  if (IsGoodsSearchKeyword(keyword.trimmed()))
    openGoods(PickerSearchStatement(MyDataModule->db(), keyword.trimmed()), ListRows::SearchCap);
}

void TForm_SelectShangPin::openGoods(const Statement &statement, ListRows rows) {
  try {
    ShowListRows(MyDataModule->db(), statement, *DBGridEh_WuPin, *Label_More, rows);
  } catch (const DbError &error) {
    ShowCommandError(error);
  }
}

void TForm_SelectShangPin::sendCurrentGoods() {
  const QVariant id = DBGridEh_WuPin->currentValue(QStringLiteral("ID"));
  // An invalid ID sends nothing and leaves the focus where it is.
  if (!id.isValid())
    return;
  // till_ is a QPointer, so a till that has been destroyed reads as null and nothing is sent; the
  // ID goes in both message parameters.
  if (till_) {
    // Sent, not posted: the till has added the line before the operator
    // picks the next one.
    WindowMessageEvent message(WM_ADDSELLWUPIN, id.toLongLong(), id.toLongLong());
    QCoreApplication::sendEvent(till_, &message);
  }
  // The picker is raised and the grid refocused afterwards, so the operator can go on picking.
  raise();
  activateWindow();
  DBGridEh_WuPin->view()->setFocus();
}

void TForm_SelectShangPin::configColumns(const GridConfigRunner &run) {
  ConfigGridColumns(layoutSection(), *DBGridEh_WuPin, run);
  // Cost columns are hidden again after the chooser, whatever the chooser set.
  HideCostColumns(*DBGridEh_WuPin);
}

void TForm_SelectShangPin::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Over the middle of the till, where the cashier is looking.
  if (!placed_ && parentWidget()) {
    placed_ = true;
    const QRect till = parentWidget()->window()->frameGeometry();
    move(till.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
}

void TForm_SelectShangPin::keyPressEvent(QKeyEvent *event) {
  // Esc closes the picker, which also deletes it; other keys get the default handling.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
