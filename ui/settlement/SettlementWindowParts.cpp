/*
 * Factory helpers for the settlement windows: named grids, their pop-up items and separators, and
 * column descriptions with preset kinds, footers and widths.
 */
#include "ui/settlement/SettlementWindowParts.h"

#include "ui/common/GridView.h"

#include <QAction>

DataGrid *NewGrid(QWidget *parent, const QString &name) {
  auto *grid = new DataGrid(parent);
  grid->setObjectName(name);
  return grid;
}

// The grid owns the action. Switching the view to ActionsContextMenu makes a right-click show the
// view's actions as its menu, so at least one item must be added this way for the menu to appear.
QAction *AddGridMenuItem(DataGrid *grid, const QString &name, const QString &caption) {
  auto *item = new QAction(caption, grid);
  item->setObjectName(name);
  grid->view()->addAction(item);
  grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
  return item;
}

void AddGridMenuSeparator(DataGrid *grid) {
  auto *separator = new QAction(grid);
  separator->setSeparator(true);
  grid->view()->addAction(separator);
}

// Money columns are 90 pixels wide and show a sum footer unless summed is false.
GridColumn MoneyColumn(const char *field, const char *title, bool summed) {
  return {.field = QString::fromUtf8(field),
          .title = QString::fromUtf8(title),
          .kind = GridColumnKind::Money,
          .footer = summed ? GridFooterKind::Sum : GridFooterKind::None,
          .width = 90};
}

// Quantity columns always sum; format only changes how cells are displayed.
GridColumn QuantityColumn(const char *field, const char *title, const QString &format) {
  return {.field = QString::fromUtf8(field),
          .title = QString::fromUtf8(title),
          .kind = GridColumnKind::Quantity,
          .displayFormat = format,
          .footer = GridFooterKind::Sum,
          .width = 90};
}

GridColumn TextColumn(const char *field, const char *title, int width) {
  return {.field = QString::fromUtf8(field), .title = QString::fromUtf8(title), .width = width};
}

// Counted columns default to 150 pixels; SettlementRowColumns narrows its own to 110.
GridColumn CountedColumn(const char *field, const char *title, const QString &footerFormat) {
  return {.field = QString::fromUtf8(field),
          .title = QString::fromUtf8(title),
          .footer = GridFooterKind::Count,
          .footerFormat = footerFormat,
          .width = 150};
}

GridColumn DateTimeColumn(const char *field, const char *title) {
  return {.field = QString::fromUtf8(field),
          .title = QString::fromUtf8(title),
          .kind = GridColumnKind::DateTime,
          .width = 140};
}

// The operator column counts rows. The owner name, when asked for, becomes the second column; the
// rest keep the same order either way.
QList<GridColumn> SettlementRowColumns(const QString &countFooterFormat, bool withOwnerName) {
  QList<GridColumn> columns = {CountedColumn("UName", "操作人", countFooterFormat)};
  columns.front().width = 110;
  if (withOwnerName)
    columns << TextColumn("KeHuName", "格主姓名");
  columns << MoneyColumn("JinE", "销售金额")
          << GridColumn{.field = QStringLiteral("TiCheng"),
                        .title = QStringLiteral("提车比例"),
                        .kind = GridColumnKind::Number,
                        .displayFormat = QStringLiteral("0.##%"),
                        .width = 80}
          << MoneyColumn("TiChengJinE", "提成金额") << DateTimeColumn("JieZhiDt", "结算截止时间")
          << DateTimeColumn("CreateDt", "结算操作时间") << TextColumn("BeiZhu", "备注", 200);
  return columns;
}
