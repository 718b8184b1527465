/*
 * Runs the stock-take window on top of TScanSheetWindow: owner and cubby trees on a tab at the
 * left, and on the right the batch number, the scan field and the worksheet grid. Choosing a tree
 * node loads that owner's or cubby's goods into the current user's worksheet in the database, and
 * the grid is reopened from sheetStatement. Scans and typed counts (checkCell, storeRow) change
 * the worksheet. computed_ is set by computing and cleared by loading or zeroing, and it gates
 * applying, printing and both exports. piHao_ is fixed once, when the window is built.
 */
#include "ui/goods/Form_PanDian.h"

#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "goods/GoodsPicker.h"
#include "goods/StockMovements.h"
#include "goods/StockTake.h"
#include "till/SaleLines.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridEditing.h"
#include "ui/common/ListWindowParts.h"
#include "ui/goods/StockTakeWindowParts.h"
#include "ui/goods/WindowParts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The count column: checkCell matches it case-insensitively, and storeRow reads it when writing a
// row.
const QString kCountField = QStringLiteral("PanDianShuLiang");
// Shared by printing and the web export, so both use the same report layout and labels.
const StockTakeReport kReport{QStringLiteral("Files/baobiao/PanDianJieGuo.fr3"),
                              QStringLiteral("frxDBDataset_PanDianJieGuo"), QStringLiteral("盘点人：")};

// What a node of the trees loads: an owner's goods or a cubby's.
enum NodeKind { OtherNode = 0, OwnerNode = 1, CubbyNode = 2 };
// Qt::UserRole holds an owner's id, so the kind sits one role above it. Nodes that never set it,
// such as the list roots and shelves, read back as 0, which is OtherNode.
constexpr int kKindRole = Qt::UserRole + 1;

Db &db() { return MyDataModule->db(); }

} // namespace

TForm_PanDian::TForm_PanDian(QWidget *parent) : TScanSheetWindow(parent) {
  setObjectName(QStringLiteral("Form_PanDian"));
  setWindowTitle(QStringLiteral("库存盘点"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint);

  DBGridEh_WuPin = makeSheet(QStringLiteral("DBGridEh_WuPin"), StockTakeColumns(), StockTakeRowColor);
  auto *right = new QWidget;
  auto *rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  auto *fields = new QHBoxLayout;
  Edit_PiHao = new QLineEdit;
  Edit_PiHao->setObjectName(QStringLiteral("Edit_PiHao"));
  // The batch number is only displayed and never edited or focused.
  Edit_PiHao->setReadOnly(true);
  Edit_PiHao->setFocusPolicy(Qt::NoFocus);
  fields->addWidget(new QLabel(QStringLiteral("盘点批号：")));
  fields->addWidget(Edit_PiHao);
  fields->addSpacing(16);
  fields->addWidget(new QLabel(QStringLiteral("扫描盘点：")));
  fields->addWidget(Edit_TiaoMa, 1);
  rightColumn->addLayout(fields);
  rightColumn->addWidget(DBGridEh_WuPin, 1);

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(buildToolBar());
  outer->addWidget(SideBySide(this, buildTrees(), right, 210, 790), 1);
  buildPopupMenu();
  resize(1000, 600);

  // A failed owner read shows the error but still opens the window, with an empty owner tree.
  try {
    fillOwnerTree();
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: owner tree:");
  }
  piHao_ = StockTakePiHao(Now());
  Edit_PiHao->setText(piHao_);
}

TForm_PanDian::~TForm_PanDian() = default;

QWidget *TForm_PanDian::buildToolBar() {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  // A null handler leaves the button unconnected, which is how "关闭" is wired to reject on its own.
  auto add = [this, row, bar](const char *name, const char *caption, void (TForm_PanDian::*handler)()) {
    QToolButton *button = TextToolButton(bar, QString::fromLatin1(name), QString::fromUtf8(caption));
    if (handler)
      connect(button, &QToolButton::clicked, this, handler);
    row->addWidget(button);
    return button;
  };
  Button_JiSuan = add("Button_JiSuan", "计算盘盈盘亏", &TForm_PanDian::Button_JiSuanClick);
  add("Button_XiuGai", "修改实际库存", &TForm_PanDian::Button_XiuGaiClick);
  add("Button_QingKong", "清空盘点结果", &TForm_PanDian::Button_QingKongClick);
  add("Button_Print", "打印盘点结果", &TForm_PanDian::Button_PrintClick);
  Button_ExportExcel = add("Button_ExportExcel", "导出到Excel", &TForm_PanDian::Button_ExportExcelClick);
  add("Button_ExportWeb", "导出到Web", &TForm_PanDian::Button_ExportWebClick);
  row->addStretch();
  QToolButton *close = add("Button_Close", "关闭", nullptr);
  connect(close, &QToolButton::clicked, this, &TForm_PanDian::reject);
  setCancelButton(close);
  return bar;
}

QWidget *TForm_PanDian::buildTrees() {
  PageControl_Left = new QTabWidget;
  PageControl_Left->setObjectName(QStringLiteral("PageControl_Left"));
  auto chosen = [this](QTreeWidgetItem *node) { nodeChosen(node); };
  TreeView_GeZhu = ChoiceTree(PageControl_Left, QStringLiteral("TreeView_GeZhu"), chosen);
  TreeView_GeZi = ChoiceTree(PageControl_Left, QStringLiteral("TreeView_GeZi"), chosen);
  PageControl_Left->addTab(TreeView_GeZhu, QStringLiteral("格主"));
  PageControl_Left->addTab(TreeView_GeZi, QStringLiteral("格子"));
  // The cubby tree is filled when its page is first shown.
  connect(PageControl_Left, &QTabWidget::currentChanged, this, [this](int index) {
    if (!cubbiesFilled_ && PageControl_Left->widget(index) == TreeView_GeZi)
      RunCommand("stock-take: cubby tree:", [this] { fillCubbyTree(); });
  });
  return PageControl_Left;
}

void TForm_PanDian::buildPopupMenu() {
  PopupMenu_WuPin = new QMenu(this);
  auto add = [this](const char *caption, void (TForm_PanDian::*handler)()) {
    QAction *item = PopupMenu_WuPin->addAction(QString::fromUtf8(caption));
    if (handler)
      connect(item, &QAction::triggered, this, handler);
    return item;
  };
  add("盘点数量置零", &TForm_PanDian::N_ZhiLingClick)->setObjectName(QStringLiteral("N_ZhiLing"));
  add("清空盘点记录", &TForm_PanDian::Button_QingKongClick);
  PopupMenu_WuPin->addSeparator();
  add("打印报表", &TForm_PanDian::Button_PrintClick);
  N_ExportExcel = add("导出到Excel", &TForm_PanDian::Button_ExportExcelClick);
  add("导出到Web", &TForm_PanDian::Button_ExportWebClick);
  PopupMenu_WuPin->addSeparator();
  // "退出" is added without a handler and then closes the dialog through reject.
  connect(add("退出", nullptr), &QAction::triggered, this, &TForm_PanDian::reject);

  PopUpOnGrid(*DBGridEh_WuPin, PopupMenu_WuPin);
}

void TForm_PanDian::fillOwnerTree() {
  TreeView_GeZhu->clear();
  auto *owners = new QTreeWidgetItem(TreeView_GeZhu, {QStringLiteral("格主列表")});
  QList<QTreeWidgetItem *> ownerNodes;
  // Each owner node carries its customer id for loadOwner and the OwnerNode kind. The root node
  // carries neither.
  for (const auto &[name, id] : OwnerChoices(db())) {
    auto *node = new QTreeWidgetItem({name});
    node->setData(0, Qt::UserRole, id);
    node->setData(0, kKindRole, OwnerNode);
    ownerNodes.append(node);
  }
  // Thousands of owners go into the tree in one insertion, not one by one.
  owners->addChildren(ownerNodes);
  owners->setExpanded(true);
}

void TForm_PanDian::fillCubbyTree() {
  cubbiesFilled_ = true;
  TreeView_GeZi->clear();
  auto *cubbies = new QTreeWidgetItem(TreeView_GeZi, {QStringLiteral("格子列表")});
  QList<QTreeWidgetItem *> shelfNodes;
  // Shelves become second-level nodes with no kind, so choosing a shelf loads nothing. Cubby nodes
  // carry only their number text, which loadCubby receives as geZi.
  for (const PickerShelf &shelf : RentedCubbiesByShelf(db())) {
    auto *shelfNode = new QTreeWidgetItem({shelf.text});
    QList<QTreeWidgetItem *> cubbyNodes;
    for (const RentedCubby &cubby : shelf.cubbies) {
      auto *node = new QTreeWidgetItem({cubby.num});
      node->setData(0, kKindRole, CubbyNode);
      cubbyNodes.append(node);
    }
    shelfNode->addChildren(cubbyNodes);
    shelfNodes.append(shelfNode);
  }
  cubbies->addChildren(shelfNodes);
  cubbies->setExpanded(true);
}

// Dispatches on the kind role. The roots, the shelves and a null node are ignored.
void TForm_PanDian::nodeChosen(QTreeWidgetItem *node) {
  if (!node)
    return;
  switch (node->data(0, kKindRole).toInt()) {
  case OwnerNode:
    loadOwner(node->data(0, Qt::UserRole).toLongLong());
    break;
  case CubbyNode:
    loadCubby(node->text(0));
    break;
  default:
    break;
  }
}

// The worksheet is kept between openings, so it is shown again at once, with the owner page in
// front.
void TForm_PanDian::firstShown() {
  reopenSheet();
  PageControl_Left->setCurrentWidget(TreeView_GeZhu);
}

// Every worksheet call passes CurrentSession().userId, so each operator has a worksheet of his
// own.
Statement TForm_PanDian::sheetStatement() const { return WorksheetStatement(CurrentSession().userId); }

// When nothing has been computed, tells the operator to compute first and moves focus to "计算盘盈盘亏".
bool TForm_PanDian::needsComputed() {
  if (computed_)
    return true;
  ShowTiShi(kStockTakeComputeFirst);
  Button_JiSuan->setFocus();
  return false;
}

void TForm_PanDian::loadOwner(qint64 keHuId) {
  // A new load invalidates any earlier computation. The grid's unposted row is dropped before the
  // worksheet under it is replaced.
  computed_ = false;
  DBGridEh_WuPin->model().cancelRow();
  try {
    LoadOwnerWorksheet(db(), CurrentSession().userId, keHuId);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: loading an owner:");
  }
  // The sheet is reopened even after a failed load, so the grid shows whatever the database now
  // holds.
  reopenSheet();
}

void TForm_PanDian::loadCubby(const QString &geZi) {
  computed_ = false;
  DBGridEh_WuPin->model().cancelRow();
  try {
    LoadCubbyWorksheet(db(), CurrentSession().userId, geZi);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: loading a cubby:");
  }
  reopenSheet();
}

// A typed count still being edited must be posted before the scan changes the worksheet. If
// posting fails, the scan is dropped, but focus still returns to the scan field.
void TForm_PanDian::ScanTiaoMa() {
  const QString number = takeScan();
  // Enter on an empty field counts nothing: a goods item without a number
  // is never counted by accident.
  if (!number.isEmpty() && postPendingEdit()) {
    try {
      // A false result means no goods item matches the scanned number.
      if (!ScanStockTake(db(), CurrentSession().userId, number))
        ShowTiShi(kStockTakeNoSuchGoods);
    } catch (const DbError &error) {
      ShowCommandError(error, "stock-take: scan:", kStockTakeScanError);
    }
    reopenSheet();
  }
  focusScanField();
}

// Only the count column is handled here. Its value is replaced by CheckStockTakeCount's result,
// and every other field returns false.
bool TForm_PanDian::checkCell(int, const QString &field, QVariant &value) {
  if (field.compare(kCountField, Qt::CaseInsensitive) != 0)
    return false;
  value = CheckStockTakeCount(value.toString());
  return true;
}

// Writes the edited count to the worksheet row with that ID, as a double.
void TForm_PanDian::storeRow(const GridRowEdit &edit) {
  SetWorksheetCount(db(), CurrentSession().userId, edit.value(QStringLiteral("ID")).toLongLong(),
                    edit.value(kCountField).toDouble());
}

void TForm_PanDian::Button_JiSuanClick() {
  computed_ = true;
  if (!postPendingEdit())
    return;
  try {
    // The sheet is reopened whether or not the computation went through.
    ComputeYingKui(db(), CurrentSession().userId);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: computing:");
  }
  reopenSheet();
}

void TForm_PanDian::N_ZhiLingClick() {
  // Zeroing the counts clears the computed mark, so applying, printing and exporting need a new
  // computation.
  computed_ = false;
  if (!postPendingEdit())
    return;
  try {
    ZeroWorksheetCounts(db(), CurrentSession().userId);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: zeroing:");
  }
  reopenSheet();
}

void TForm_PanDian::Button_XiuGaiClick() {
  if (!needsComputed() || !postPendingEdit())
    return;
  StockTakeApplied applied;
  try {
    // The batch number piHao_ and the current time go with the operator's id and name. The result
    // gives the number of rows applied and the failures.
    applied = ApplyStockTake(db(), {CurrentSession().userId, CurrentSession().userName, piHao_, Now()});
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: applying:");
    return;
  }
  reopenSheet();
  // The main window is told of changed data only when at least one row was applied.
  if (applied.applied > 0)
    PostToMainWindow(WM_DATACHANGED);
  const QStringList lines = StockTakeDoneLines(applied);
  // With no failures, only the first line is shown as a prompt. For example, 3 applied and 1
  // failed shows every line as an error list.
  if (applied.failed.isEmpty())
    ShowTiShi(lines.first());
  else
    ShowTiShiList(lines, TiShi_ButtonsOK, TiShi_IconError);
}

void TForm_PanDian::Button_QingKongClick() {
  // Only an explicit No stops the clearing; any other answer goes on.
  if (AskTiShi(kStockTakeClearQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_No)
    return;
  DBGridEh_WuPin->model().cancelRow();
  try {
    ClearWorksheet(db(), CurrentSession().userId);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take: clearing:", kStockTakeClearError);
  }
  reopenSheet();
  focusScanField();
}

// Printing and both exports need a computed worksheet. Otherwise needsComputed prompts the
// operator and nothing is produced.
void TForm_PanDian::Button_PrintClick() {
  if (needsComputed())
    PrintStockTakeReport(kReport, *DBGridEh_WuPin, this);
}

void TForm_PanDian::Button_ExportExcelClick() {
  if (needsComputed())
    ExportStockTakeWorkbook(*DBGridEh_WuPin);
}

void TForm_PanDian::Button_ExportWebClick() {
  if (needsComputed())
    ExportStockTakeHtml(kReport, *DBGridEh_WuPin);
}
