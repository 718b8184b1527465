/*
 * Lists stock-take records in one grid, picked either from a tree of batch numbers or by a key
 * word searched in a chosen column, and prints or exports the listed rows. The left tab control
 * holds the batch tree and the search page. Both feed openGrid, which runs a statement through
 * ShowListRows and updates the "more rows" label under the grid. The constructor fills the batch
 * tree once, and firstShown brings its tab to the front. Printing and the web export share kReport
 * and use whatever rows the grid holds at that moment.
 */
#include "ui/goods/Form_PanDianQuery.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "goods/GoodsSearch.h"
#include "goods/StockTakeRecords.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/goods/SearchRows.h"
#include "ui/goods/StockTakeWindowParts.h"
#include "ui/goods/WindowParts.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Report template, dataset name and printer caption, shared by Button_PrintClick and
// Button_ExportWebClick so both use the same report.
const StockTakeReport kReport{QStringLiteral("Files/baobiao/PanDianJiLu.fr3"),
                              QStringLiteral("frxDBDataset_PanDianJiLu"), QStringLiteral("打印人：")};

Db &db() { return MyDataModule->db(); }

// rows is ListRows::All for a batch and ListRows::SearchCap for a search; a DbError is reported
// with this window's prefix instead of leaving the slot that called it.
void openGrid(DataGrid &grid, QLabel &more, const Statement &statement, ListRows rows) {
  try {
    ShowListRows(db(), statement, grid, more, rows);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take records:");
  }
}

} // namespace

TForm_PanDianQuery::TForm_PanDianQuery(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_PanDianQuery"), QStringLiteral("盘点记录查询"), parent) {

  PageControl_Left = new QTabWidget;
  PageControl_Left->setObjectName(QStringLiteral("PageControl_Left"));
  TreeView_PiHao = ChoiceTree(PageControl_Left, QStringLiteral("TreeView_PiHao"),
                              [this](QTreeWidgetItem *node) { batchChosen(node); });
  // The batch tree is tab 0, the tab firstShown selects; the search page follows as tab 1.
  PageControl_Left->addTab(TreeView_PiHao, QStringLiteral("批次"));
  PageControl_Left->addTab(buildSearchPage(), QStringLiteral("查询"));

  // buildGrid must run before the details tab is built, so that DBGridEh_PanDian exists when
  // GridWithMoreRows wraps it.
  buildGrid();
  auto *details = new QTabWidget;
  Label_More = MoreRowsLabel(this);
  details->addTab(GridWithMoreRows(DBGridEh_PanDian, Label_More), QStringLiteral("盘点明细"));

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(buildToolBar());
  outer->addWidget(SideBySide(this, PageControl_Left, details, 220, 900), 1);

  // A failing batch query leaves the tree holding only its root, but the window still opens and
  // its search page still works.
  try {
    fillBatches();
  } catch (const DbError &error) {
    ShowCommandError(error, "stock-take records: batches:");
  }
}

QWidget *TForm_PanDianQuery::buildToolBar() {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  QToolButton *print = TextToolButton(bar, QStringLiteral("Button_Print"), QStringLiteral("打印盘点结果"));
  connect(print, &QToolButton::clicked, this, &TForm_PanDianQuery::Button_PrintClick);
  // Kept as a member, unlike the print and web buttons; the Excel export writes the grid's rows
  // through ExportStockTakeWorkbook.
  Button_ExportExcel =
      TextToolButton(bar, QStringLiteral("Button_ExportExcel"), QStringLiteral("导出到Excel"));
  connect(Button_ExportExcel, &QToolButton::clicked, this,
          [this] { ExportStockTakeWorkbook(*DBGridEh_PanDian); });
  QToolButton *web = TextToolButton(bar, QStringLiteral("Button_ExportWeb"), QStringLiteral("导出到Web"));
  connect(web, &QToolButton::clicked, this, &TForm_PanDianQuery::Button_ExportWebClick);
  for (QToolButton *button : {print, Button_ExportExcel, web})
    row->addWidget(button);
  row->addStretch();
  return bar;
}

QWidget *TForm_PanDianQuery::buildSearchPage() {
  auto *page = new QWidget;
  auto *group = new QGroupBox(QStringLiteral("盘点查询"), page);
  Edit_Key = new QLineEdit(group);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Every keystroke runs the containing search again; search() drops any word that
  // IsGoodsSearchKeyword rejects.
  connect(Edit_Key, &QLineEdit::textChanged, this, &TForm_PanDianQuery::searchContaining);
  ComboBox_Field = new QComboBox(group);
  ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
  // The item order must match StockTakeSearchField, because search() casts the current index
  // straight to that enum.
  ComboBox_Field->addItems(kStockTakeSearchChoices);
  ComboBox_Field->setCurrentIndex(0);
  auto *exact = new QPushButton(QStringLiteral("精确查询"), group);
  exact->setObjectName(QStringLiteral("Button_JingQue"));
  connect(exact, &QPushButton::clicked, this, &TForm_PanDianQuery::Button_JingQueClick);
  auto *column = new QVBoxLayout(group);
  column->addWidget(new QLabel(QStringLiteral("查询关键字：  "), group));
  column->addWidget(Edit_Key);
  column->addWidget(ComboBox_Field);
  column->addWidget(exact, 0, Qt::AlignRight);
  auto *pageColumn = new QVBoxLayout(page);
  pageColumn->addWidget(group);
  pageColumn->addStretch();
  return page;
}

void TForm_PanDianQuery::buildGrid() {
  DBGridEh_PanDian = addGrid(QStringLiteral("DBGridEh_PanDian"), StockTakeColumns());
  DBGridEh_PanDian->model().setRowColorRule(&StockTakeRowColor);
}

void TForm_PanDianQuery::fillBatches() {
  // Cleared first, so that a refill does not add a second root.
  TreeView_PiHao->clear();
  auto *root = new QTreeWidgetItem(TreeView_PiHao, {QStringLiteral("盘点批号")});
  for (const QString &piHao : StockTakeBatches(db()))
    new QTreeWidgetItem(root, {piHao});
  root->setExpanded(true);
}

void TForm_PanDianQuery::firstShown() { PageControl_Left->setCurrentIndex(0); }

void TForm_PanDianQuery::batchChosen(QTreeWidgetItem *node) {
  if (!node)
    return;
  // The root has no parent and passes no batch number; a child passes its own caption as the batch
  // number.
  openGrid(*DBGridEh_PanDian, *Label_More,
           StockTakeRecordsStatement(node->parent() ? std::optional(node->text(0)) : std::nullopt),
           ListRows::All);
}

void TForm_PanDianQuery::search(bool exact) {
  const QString text = Edit_Key->text().trimmed();
  // The exact search accepts any non-empty word. The containing search needs a word that
  // IsGoodsSearchKeyword accepts, so a word it rejects leaves the grid unchanged.
  if (exact ? text.isEmpty() : !IsGoodsSearchKeyword(text))
    return;
  // qMax turns -1, the index of an empty combo, into field 0.
  const auto field = static_cast<StockTakeSearchField>(qMax(0, ComboBox_Field->currentIndex()));
  openGrid(*DBGridEh_PanDian, *Label_More, StockTakeSearchStatement(field, text, exact), ListRows::SearchCap);
}

void TForm_PanDianQuery::searchContaining() { search(false); }

void TForm_PanDianQuery::Button_JingQueClick() { search(true); }

// Prints the rows now in the grid, whichever batch or search filled it.
void TForm_PanDianQuery::Button_PrintClick() { PrintStockTakeReport(kReport, *DBGridEh_PanDian, this); }

void TForm_PanDianQuery::Button_ExportWebClick() { ExportStockTakeHtml(kReport, *DBGridEh_PanDian); }
