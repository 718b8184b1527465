#pragma once
// The three lists of the goods imports, the owner's workbook ("数据导入")
// and the goods owners entered on the web ("网络数据管理"): the new goods,
// the stock-ins and the withdrawals, each a grid under its title, with a
// context menu of the window's own, and the labels of the chosen stock-ins.

#include "common/GridColumn.h"

#include <QList>
#include <QString>

class DataGrid;
class QWidget;

// 格主, 物品, 物品编号, 类别, 单价, 数量, 价值, 格子, 创建时间, 备注; "总计："
// under the owner, quantity and value summed.
QList<GridColumn> NewGoodsListColumns();
// 格主, 物品名称, 物品编号, 单价, 数量, 价值, 格子, 操作时间, summed alike.
QList<GridColumn> MovementListColumns();

// A list grid named name whose context menu the window opens.
DataGrid *NewImportListGrid(QWidget *parent, const QString &name, const QList<GridColumn> &columns);

// The panel of a list: its title above its grid.
QWidget *TitledImportList(const QString &title, DataGrid *grid);

// "打印条码": the labels of the chosen rows queued and printed at once (the
// queue not kept); the cursor goes back to its row. A failure is shown
// (ShowCommandError) and leaves the list as it was.
void PrintChosenStockInLabels(DataGrid &grid);
