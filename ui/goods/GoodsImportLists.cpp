/*
 * Builds the pieces of the import lists. Shared column helpers keep the owner, price, quantity and
 * value columns identical in both column sets. Grids get a custom context-menu policy so their
 * window supplies the menu. A titled panel wraps each grid. Labels for chosen rows are printed
 * through the goods-list queueing command.
 */
#include "ui/goods/GoodsImportLists.h"

#include "data/MyDataModule.h"
#include "reports/LabelPrinter.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/goods/GoodsListCommands.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The "总计：" footer labels the row whose quantity and value columns show sums.
GridColumn ownerColumn() {
  return {.field = "KeHu",
          .title = "格主",
          .footer = GridFooterKind::Text,
          .footerFormat = "总计：",
          .width = 80};
}
GridColumn priceColumn() { return {.field = "DanJia", .title = "单价", .kind = GridColumnKind::Money}; }
GridColumn quantityColumn() {
  return {
      .field = "ShuLiang", .title = "数量", .kind = GridColumnKind::Quantity, .footer = GridFooterKind::Sum};
}
GridColumn valueColumn() {
  return {.field = "JiaZhi", .title = "价值", .kind = GridColumnKind::Money, .footer = GridFooterKind::Sum};
}

} // namespace

QList<GridColumn> NewGoodsListColumns() {
  return {ownerColumn(),
          {.field = "WuPin", .title = "物品", .width = 160},
          {.field = "WuPinNum", .title = "物品编号", .width = 100},
          {.field = "LeiBie", .title = "类别"},
          priceColumn(),
          quantityColumn(),
          valueColumn(),
          {.field = "GeZi", .title = "格子"},
          {.field = "CreateDt", .title = "创建时间", .kind = GridColumnKind::DateTime, .width = 140},
          {.field = "BeiZhu", .title = "备注", .width = 160}};
}

QList<GridColumn> MovementListColumns() {
  return {ownerColumn(),
          {.field = "WuPin", .title = "物品名称", .width = 160},
          {.field = "WuPinNum", .title = "物品编号", .width = 100},
          priceColumn(),
          quantityColumn(),
          valueColumn(),
          {.field = "GeZi", .title = "格子"},
          {.field = "OperateDt", .title = "操作时间", .kind = GridColumnKind::DateTime, .width = 140}};
}

DataGrid *NewImportListGrid(QWidget *parent, const QString &name, const QList<GridColumn> &columns) {
  auto *grid = new DataGrid(parent);
  grid->setObjectName(name);
  grid->setColumns(columns);
  // With Qt::CustomContextMenu the view emits customContextMenuRequested instead of showing a
  // default menu, so the window that owns the grid must connect to it.
  grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  return grid;
}

QWidget *TitledImportList(const QString &title, DataGrid *grid) {
  // The panel has no parent; whoever adds it to a layout or widget takes ownership. addWidget
  // below reparents the grid into the panel.
  auto *panel = new QWidget;
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(new QLabel(title, panel));
  // Stretch 1 gives the grid all spare height while the title keeps its natural height.
  layout->addWidget(grid, 1);
  return panel;
}

void PrintChosenStockInLabels(DataGrid &grid) {
  // The row is read before queueing and restored afterwards in every case: printed, failed, or
  // nothing queued.
  const int row = grid.currentRow();
  // False means an empty list or a database error that has already been shown, so printing is
  // skipped.
  if (QueueChosenGoodsLabels(grid)) {
    try {
      PrintTiaoMa(MyDataModule->db(), false);
    } catch (const std::exception &error) {
      // The list stays as it was; the labels wait in the queue.
      ShowCommandError(error, "printing the labels of an import:");
    }
  }
  grid.setCurrentRow(row);
}
