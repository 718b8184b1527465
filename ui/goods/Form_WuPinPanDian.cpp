/*
 * An inventory window: the left tabs offer a category tree and query groups (keyword, value
 * comparison, creation time), and the right tabs show one goods grid and a category pie. Each
 * query builds a Statement and goes through openList into that grid. Refresh, the data-changed
 * message and a return from the goods editor re-run the grid's current statement while keeping the
 * row position. The pie is built lazily the first time its tab is shown. shown_ links firstShown
 * to the destructor, so the splitter width is loaded and saved as a pair. Print and HTML export
 * both fill the report from the grid's model through loadReport.
 */
#include "ui/goods/Form_WuPinPanDian.h"

#include "common/GridFormat.h"
#include "cubbies/BaseData.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "goods/GoodsSearch.h"
#include "goods/InventoryStatistics.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/common/WindowLookup.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/goods/InventoryPieChart.h"
#include "ui/goods/WindowParts.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QChartView>
#include <QComboBox>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The report template and the data-set name that loadReport binds the grid's rows to.
const QString kReportTemplate = QStringLiteral("Files/baobiao/TongJiKuCun.fr3");
const QString kReportDataSet = QStringLiteral("frxDBDataset_WuPinTongJi");
// This config key stores the left panel's width; 217 is used while nothing is stored.
const QString kPanelWidthKey = QStringLiteral("WuPin_Panelleft");
constexpr int kPanelWidth = 217;
const QString kKeywordLabel = QStringLiteral("输入要查询的关键字：  ");

Db &db() { return MyDataModule->db(); }

QPushButton *queryButton(QWidget *parent, const QString &name) {
  QPushButton *button = NamedButton(parent, name, QStringLiteral("查询"));
  return button;
}

// Enter in a field moves on to the next control.
void moveOnWithEnter(QLineEdit *field) {
  // Enter moves the focus on rather than running a query: the keyword field already queries on
  // every change.
  QObject::connect(field, &QLineEdit::returnPressed, field,
                   [field] { field->nextInFocusChain()->setFocus(); });
}

} // namespace

TForm_WuPinPanDian::TForm_WuPinPanDian(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_WuPinPanDian"), QStringLiteral("物品盘点"), parent) {
  // This call makes the window a receiver of the WM_DATACHANGED message that customEvent handles.
  ReceiveDataChanged(this);

  PageControl_Left = new QTabWidget;
  PageControl_Left->setObjectName(QStringLiteral("PageControl_Left"));
  TreeView_LeiBie = ChoiceTree(PageControl_Left, QStringLiteral("TreeView_LeiBie"),
                               [this](QTreeWidgetItem *node) { categoryChosen(node); });
  PageControl_Left->addTab(TreeView_LeiBie, QStringLiteral("分类"));
  PageControl_Left->addTab(buildQueryPage(), QStringLiteral("查询"));

  buildGrid();
  PageControl_Right = new QTabWidget;
  PageControl_Right->setObjectName(QStringLiteral("PageControl_Right"));
  Label_More = MoreRowsLabel(this);
  PageControl_Right->addTab(GridWithMoreRows(DBGridEh_WuPin, Label_More), QStringLiteral("物品列表"));
  DBChart_WuPin = CategoryPieView();
  PageControl_Right->addTab(DBChart_WuPin, QStringLiteral("物品图表"));
  // The pie sums the stock of every goods item: it is drawn when its page is
  // first shown, not with the window.
  connect(PageControl_Right, &QTabWidget::currentChanged, this, [this](int index) {
    // pieFilled_ is set even when drawing fails, so later tab switches do not retry a failed pie.
    if (!pieFilled_ && PageControl_Right->widget(index) == DBChart_WuPin)
      fillPie();
  });

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(buildToolBar());
  splitter = SideBySide(this, PageControl_Left, PageControl_Right, kPanelWidth, 900);
  outer->addWidget(splitter, 1);

  PageControl_Left->setCurrentIndex(0);
  PageControl_Right->setCurrentIndex(0);
  // A failure here leaves the tree empty, but the window still opens.
  try {
    fillCategories();
  } catch (const DbError &error) {
    ShowCommandError(error, "inventory statistics:");
  }
}

TForm_WuPinPanDian::~TForm_WuPinPanDian() {
  // The width is saved only when firstShown has run: before that the splitter has not been sized
  // from the config.
  if (MyDataModule && shown_)
    SetConfigInt(kPanelWidthKey, splitter->sizes().value(0, kPanelWidth));
}

QWidget *TForm_WuPinPanDian::buildToolBar() {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  QToolButton *refresh = TextToolButton(bar, QStringLiteral("ToolButton_Refresh"), QStringLiteral("刷新"));
  connect(refresh, &QToolButton::clicked, this, &TForm_WuPinPanDian::ToolButton_RefreshClick);
  ToolButton_Print = TextToolButton(bar, QStringLiteral("ToolButton_Print"), QStringLiteral("打印"));
  connect(ToolButton_Print, &QToolButton::clicked, this, &TForm_WuPinPanDian::ToolButton_PrintClick);

  QToolButton *look = TextToolButton(bar, QStringLiteral("ToolButton_View"), QStringLiteral("查看"));
  look->setPopupMode(QToolButton::InstantPopup);
  // Both choices filter the rows already loaded, through setRestockView; no new query is run.
  look->setMenu(ViewChoiceMenu(look, {{"全部物品", [this] { setRestockView(false); }},
                                      {"需要补货的物品", [this] { setRestockView(true); }}}));

  QToolButton *quit = TextToolButton(bar, QStringLiteral("ToolButton_Quit"), QStringLiteral("退出"));
  connect(quit, &QToolButton::clicked, this, &QWidget::close);
  for (QToolButton *button : {refresh, ToolButton_Print, look, quit})
    row->addWidget(button);
  row->addStretch();
  return bar;
}

QWidget *TForm_WuPinPanDian::buildQueryPage() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->addWidget(buildKeywordGroup());
  column->addWidget(buildValueGroup());
  column->addWidget(buildCreatedGroup());
  column->addStretch();
  return page;
}

QWidget *TForm_WuPinPanDian::buildKeywordGroup() {
  auto *group = new QGroupBox(QStringLiteral("多字段查询"));
  Edit_Key = new QLineEdit(group);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // The keyword query runs on each edit of the text as well as on the button.
  connect(Edit_Key, &QLineEdit::textChanged, this, &TForm_WuPinPanDian::runKeywordQuery);
  moveOnWithEnter(Edit_Key);
  RadioButton_MoHu = new QRadioButton(QStringLiteral("模糊查询"), group);
  RadioButton_MoHu->setChecked(true);
  RadioButton_JingQue = new QRadioButton(QStringLiteral("精确查询"), group);
  QPushButton *query = queryButton(group, QStringLiteral("Button_KeyQuery"));
  connect(query, &QPushButton::clicked, this, &TForm_WuPinPanDian::runKeywordQuery);
  auto *choices = new QHBoxLayout;
  choices->addWidget(RadioButton_MoHu);
  choices->addWidget(RadioButton_JingQue);
  choices->addStretch();
  choices->addWidget(query);
  auto *column = new QVBoxLayout(group);
  column->addWidget(new QLabel(kKeywordLabel, group));
  column->addWidget(Edit_Key);
  column->addLayout(choices);
  return group;
}

QWidget *TForm_WuPinPanDian::buildValueGroup() {
  auto *group = new QGroupBox(QStringLiteral("按值查询"));
  ComboBox_Field = new QComboBox(group);
  ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
  ComboBox_Field->addItems(kInventoryValueFields);
  ComboBox_Compare = new QComboBox(group);
  ComboBox_Compare->setObjectName(QStringLiteral("ComboBox_Compare"));
  ComboBox_Compare->addItems(kInventoryComparisons);
  Edit_Value = new QLineEdit(group);
  Edit_Value->setObjectName(QStringLiteral("Edit_Value"));
  InstallNumberKeys(Edit_Value, QStringLiteral("0123456789."), kInventoryValueKeys, TiShi_IconError);
  moveOnWithEnter(Edit_Value);
  QPushButton *query = queryButton(group, QStringLiteral("Button_ValueQuery"));
  connect(query, &QPushButton::clicked, this, &TForm_WuPinPanDian::runValueQuery);
  auto *form = new QFormLayout(group);
  form->addRow(QStringLiteral("字段："), ComboBox_Field);
  form->addRow(QStringLiteral("比较："), ComboBox_Compare);
  form->addRow(new QLabel(kKeywordLabel, group));
  form->addRow(Edit_Value);
  form->addRow(query);
  return group;
}

QWidget *TForm_WuPinPanDian::buildCreatedGroup() {
  TimeRangeBoxOptions options;
  options.title = QStringLiteral("按商品录入时间查询");
  options.startLabel = QStringLiteral("起始：");
  options.endLabel = QStringLiteral("结束：");
  options.bounds = TimeRangeBounds::Strict;
  timeRange = new TimeRangeBox(options);
  QPushButton *query = queryButton(timeRange, QStringLiteral("Button_TimeQuery"));
  connect(query, &QPushButton::clicked, this, &TForm_WuPinPanDian::runCreatedQuery);
  // This cast relies on the TimeRangeBox laying itself out with a QGridLayout; the button goes on
  // a new row, in column 1.
  auto *grid = static_cast<QGridLayout *>(timeRange->layout());
  grid->addWidget(query, grid->rowCount(), 1, Qt::AlignRight);
  return timeRange;
}

void TForm_WuPinPanDian::buildGrid() {
  QList<GridColumn> columns = {
      {.field = "WuPin",
       .title = QStringLiteral("商品名称"),
       .footer = GridFooterKind::Text,
       .footerFormat = QStringLiteral("统计："),
       .width = 150},
      {.field = "WuPinNum", .title = QStringLiteral("编号/条码"), .width = 110},
      {.field = "GeZi", .title = QStringLiteral("所放格子"), .width = 70},
      {.field = "KeHu", .title = QStringLiteral("格主"), .width = 80},
      {.field = "LeiBie", .title = QStringLiteral("类别"), .width = 70},
      {.field = "DanJia", .title = QStringLiteral("零售价"), .kind = GridColumnKind::Money},
      {.field = "ChengBenJia", .title = QStringLiteral("成本价"), .kind = GridColumnKind::Money},
  };
  // Adds the columns DanJia1 to DanJia4 as money columns; no titles are set here.
  for (int level = 1; level <= 4; ++level)
    columns.append({.field = QStringLiteral("DanJia%1").arg(level), .kind = GridColumnKind::Money});
  columns.append({
      {.field = "ShuLiang",
       .title = QStringLiteral("数量"),
       .kind = GridColumnKind::Quantity,
       .footer = GridFooterKind::Sum},
      {.field = "KuCunChengBen",
       .title = QStringLiteral("库存成本"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 90},
      {.field = "CreateDt",
       .title = QStringLiteral("创建时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 150},
  });
  DBGridEh_WuPin = addGrid(QStringLiteral("DBGridEh_WuPin"), columns);
  // Goods out of stock need attention.
  DBGridEh_WuPin->model().setRowColorRule([](const GridModel &model, int row) {
    // Any quantity below 1 is coloured, so 0.5 is flagged as well as 0 and negative stock.
    return model.value(row, QStringLiteral("ShuLiang")).toDouble() < 1 ? WarnColor() : QColor();
  });
  // A double-click opens the item in show mode through showGoods.
  connect(DBGridEh_WuPin->view(), &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &index) { showGoods(index.row()); });
}

void TForm_WuPinPanDian::buildPopupMenu() {
  // Without the Export right, the three pointers stay null and the grid gets no popup menu.
  PopupMenu_WuPin = nullptr;
  N_ExportExcel = nullptr;
  N_ConfigColumns = nullptr;
  if (!HasQuanXian(Right::Export))
    return;
  PopupMenu_WuPin = new QMenu(this);
  QAction *html = PopupMenu_WuPin->addAction(QStringLiteral("导出成网页"));
  connect(html, &QAction::triggered, this, &TForm_WuPinPanDian::N_ExportHtmlClick);
  N_ExportExcel = PopupMenu_WuPin->addAction(QStringLiteral("导出到Excel"));
  connect(N_ExportExcel, &QAction::triggered, this, [this] {
    // The workbook's name carries the current time, so repeated exports do not share a title.
    ExportGridToExcel(QStringLiteral("物品导出【") + ToTitleDateTime(Now()) + QStringLiteral("】"),
                      *DBGridEh_WuPin);
  });
  PopupMenu_WuPin->addSeparator();
  N_ConfigColumns = PopupMenu_WuPin->addAction(QStringLiteral("配置当前客户显示内容"));
  connect(N_ConfigColumns, &QAction::triggered, this, &TForm_WuPinPanDian::N_ConfigColumnsClick);
  HideWithoutRight(N_ConfigColumns, Right::ConfigColumns);

  PopUpOnGrid(*DBGridEh_WuPin, PopupMenu_WuPin);
}

void TForm_WuPinPanDian::fillCategories() {
  TreeView_LeiBie->clear();
  // The root node has no id in UserRole; categoryChosen treats a node without a parent as all
  // goods.
  auto *root = new QTreeWidgetItem(TreeView_LeiBie, {QStringLiteral("所有物品分类")});
  for (const BaseDataItem &category : BaseDataItems(db(), BaseDataTable::LeiBie)) {
    auto *node = new QTreeWidgetItem(root, {category.text});
    node->setData(0, Qt::UserRole, category.id);
  }
  root->setExpanded(true);
}

void TForm_WuPinPanDian::fillPie() {
  pieFilled_ = true;
  try {
    ShowCategoryPie(*DBChart_WuPin, CategoryPieSlices(CategoryStockTotals(db())));
  } catch (const DbError &error) {
    ShowCommandError(error, "inventory statistics: the pie:");
  }
}

void TForm_WuPinPanDian::firstShown() {
  shown_ = true;
  const int left = GetConfigInt(kPanelWidthKey, kPanelWidth);
  // The sizes need the real width, which is known only once the window is shown; the right side
  // gets at least 1.
  splitter->setSizes({left, qMax(1, splitter->width() - left)});
  timeRange->resetTimes();
  SetMemberPriceColumns(*DBGridEh_WuPin);
  HideCostColumns(*DBGridEh_WuPin);
  HideWithoutRight(ToolButton_Print, Right::Print);
  buildPopupMenu();
}

void TForm_WuPinPanDian::customEvent(QEvent *event) {
  if (!AsWindowMessage(event, WM_DATACHANGED)) {
    TRecordListWindow::customEvent(event);
    return;
  }
  // Until a query has run there is no statement, so there is nothing to refresh.
  if (!DBGridEh_WuPin->model().hasStatement())
    return;
  try {
    RefreshQueryKeepPos(*DBGridEh_WuPin);
  } catch (const DbError &error) {
    ShowCommandError(error, "inventory statistics: refreshing:");
  }
}

void TForm_WuPinPanDian::openList(const Statement &statement, ListRows rows) {
  try {
    ShowListRows(db(), statement, *DBGridEh_WuPin, *Label_More, rows);
  } catch (const DbError &error) {
    ShowCommandError(error, "inventory statistics:");
  }
}

void TForm_WuPinPanDian::categoryChosen(QTreeWidgetItem *node) {
  if (!node)
    return;
  // A category node lists its goods by the id stored in UserRole; the root lists everything.
  openList(node->parent() ? InventoryCategoryStatement(node->data(0, Qt::UserRole).toLongLong())
                          : InventoryAllStatement());
}

void TForm_WuPinPanDian::runKeywordQuery() {
  const QString keyword = Edit_Key->text().trimmed();
  const bool exact = RadioButton_JingQue->isChecked();
  // An exact search needs only a non-empty keyword; a fuzzy one needs IsGoodsSearchKeyword to
  // accept it. Otherwise the list stays as it was.
  if (exact ? !keyword.isEmpty() : IsGoodsSearchKeyword(keyword))
    openList(InventoryKeywordStatement(keyword, exact), ListRows::SearchCap);
}

void TForm_WuPinPanDian::runValueQuery() {
  const QString text = Edit_Value->text().trimmed();
  if (text.isEmpty()) {
    ShowTiShi(kInventoryNoValue);
    return;
  }
  bool number = false;
  const double value = text.toDouble(&number);
  if (!number) {
    ShowTiShiIcon(kInventoryValueKeys, TiShi_IconError);
    return;
  }
  // qMax maps a box with no choice (-1) to its first entry. The enum values follow the order of
  // the items added from kInventoryValueFields and kInventoryComparisons.
  openList(InventoryValueStatement(
      static_cast<InventoryValueField>(qMax(0, ComboBox_Field->currentIndex())),
      static_cast<InventoryComparison>(qMax(0, ComboBox_Compare->currentIndex())), value));
}

void TForm_WuPinPanDian::runCreatedQuery() { openList(InventoryCreatedStatement(timeRange->range())); }

void TForm_WuPinPanDian::ToolButton_RefreshClick() {
  const bool onCategories = PageControl_Left->currentWidget() == TreeView_LeiBie;
  // The chosen node is remembered by its text, so after the rebuild the first node with the same
  // text is chosen again.
  const QString chosen = TreeView_LeiBie->currentItem() ? TreeView_LeiBie->currentItem()->text(0) : QString();
  {
    // Rebuilding moves the current node: nothing is listed until the
    // remembered one is chosen again.
    const QSignalBlocker quiet(TreeView_LeiBie);
    try {
      fillCategories();
    } catch (const DbError &error) {
      ShowCommandError(error, "inventory statistics: categories:");
    }
  }
  // On the query page, or with no node chosen, a refresh only rebuilds the tree and leaves the
  // grid as it is.
  if (!onCategories || chosen.isEmpty())
    return;
  const QList<QTreeWidgetItem *> found =
      TreeView_LeiBie->findItems(chosen, Qt::MatchExactly | Qt::MatchRecursive);
  if (!found.isEmpty()) {
    TreeView_LeiBie->setCurrentItem(found.first());
    categoryChosen(found.first());
  }
}

void TForm_WuPinPanDian::setRestockView(bool restock) {
  // An empty condition list removes the filter and shows every loaded row.
  DBGridEh_WuPin->model().setRowFilter(restock ? RestockFilter() : QList<GridRowCondition>());
}

void TForm_WuPinPanDian::loadReport() {
  Report &report = frxReport_BaoBiao();
  report.load(kReportTemplate);
  report.setText(QStringLiteral("Memo21"), QStringLiteral("统计时间：") + ToDisplayDate(Now().date()));
  report.setDataSet(kReportDataSet, ReportDataSet::fromGridModel(DBGridEh_WuPin->model()));
}

void TForm_WuPinPanDian::ToolButton_PrintClick() {
  // An empty grid prints nothing and shows no message.
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  loadReport();
  RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

void TForm_WuPinPanDian::N_ExportHtmlClick() {
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  const QString name = QStringLiteral("物品盘点导出[") +
                       ToDisplayDateTime(Now()).replace(QLatin1Char(':'), QStringLiteral("：")) +
                       QStringLiteral("]");
  const QString file = PickSaveFile(QStringLiteral("导出成网页"), name + QStringLiteral(".htm"),
                                    QStringLiteral("html (*.htm)"));
  if (file.isEmpty())
    return;
  loadReport();
  // The completion message appears only when RunCommand reports that the export succeeded.
  if (RunCommand("exporting the report:", [&] { ExportBaoBiao(file, true); }))
    ShowTiShi(QStringLiteral("导出完成！"));
}

void TForm_WuPinPanDian::N_ConfigColumnsClick() {
  ConfigGridColumns(layoutSection(*DBGridEh_WuPin), *DBGridEh_WuPin);
  // The cost columns are hidden again after the configuration, as in firstShown.
  HideCostColumns(*DBGridEh_WuPin);
}

void TForm_WuPinPanDian::showGoods(int row) {
  // Looking at an item needs the CostFigures right; rows outside the grid are ignored.
  if (!HasQuanXian(Right::CostFigures) || row < 0 || row >= DBGridEh_WuPin->rowCount())
    return;
  const GridModel &model = DBGridEh_WuPin->model();
  TForm_WuPinEdit editor(this);
  editor.setWuPinID(model.value(row, QStringLiteral("ID")).toLongLong());
  editor.setOwner({model.value(row, QStringLiteral("KeHu")).toString(), QString(),
                   model.value(row, QStringLiteral("KeHuID")).toLongLong()});
  editor.setGeZi(model.value(row, QStringLiteral("GeZi")).toString());
  editor.setShowOnly(true);
  // The grid is re-queried only when the editor was accepted.
  if (editor.exec() != QDialog::Accepted)
    return;
  try {
    RefreshQueryKeepPos(*DBGridEh_WuPin);
  } catch (const DbError &error) {
    ShowCommandError(error, "inventory statistics: refreshing:");
  }
}
