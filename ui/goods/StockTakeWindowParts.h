#pragma once
// What the stock-take dialog and the stock-take records share: the columns
// of their grids with the colours of losses and gains, and the print-out and
// web page and workbook of what a grid lists.

#include "common/GridColumn.h"

#include <QColor>
#include <QList>
#include <QString>

class DataGrid;
class GridModel;
class QWidget;

// 格主姓名, 格子号, 物品名称, 物品编号, 库存数量, 盘点数量, 盈亏, with their sums.
QList<GridColumn> StockTakeColumns();
// A loss on the grey of a classic menu bar, a gain on the tooltip colour;
// invalid for a row that is even.
QColor StockTakeRowColor(const GridModel &model, int row);

// A report of the grid's rows: the template and its data set, with "Memo21"
// (who) and "Memo14" ("时间：" + today).
struct StockTakeReport {
  QString templateName; // "Files/baobiao/PanDianJieGuo.fr3"
  QString dataSet;      // "frxDBDataset_PanDianJieGuo"
  QString who;          // "盘点人：" or "打印人："
};

// "打印": previews the report when the grid has rows.
void PrintStockTakeReport(const StockTakeReport &report, const DataGrid &grid, QWidget *parent);
// "导出到Web": when the grid has rows, asks for a file ("盘点记录导出.htm")
// and writes the report there as a web page ("打印人：" as who), then
// "导出完成！".
void ExportStockTakeHtml(const StockTakeReport &report, const DataGrid &grid);
// "导出到Excel": the grid as a workbook titled "盘点记录导出【" + now + "】".
void ExportStockTakeWorkbook(DataGrid &grid);
