#pragma once
// The commands a goods list runs on the rows the operator chose (the grid's
// multi-selection, or the current row when none is selected): the owner's
// goods window, and the goods list of the cubby and owner views. Each is the
// whole command as the operator meets it: the questions, the dialog, the
// operation, the message, and the list reloaded on the same row number. A
// command that needs rows does nothing on an empty list. With rows but none
// chosen (no current row either), the discounts and the deletion ask to
// choose before any question; they report success only for goods changed.

#include <QList>
#include <QString>

class DataGrid;
class QWidget;
struct ListedGoods;
struct WuPinOwner;

// The IDs of the chosen rows (DataGrid::chosenRows), in the order shown.
QList<qint64> ChosenGoodsIds(const DataGrid &grid);
// The chosen rows as a list shows them.
QList<ListedGoods> ChosenGoods(const DataGrid &grid);

// The retail discount: "确定要为选中的物品打折？" twice, the discount
// dialog, the new prices, "批量打折成功！". True when prices were changed.
bool DiscountChosenGoodsCommand(DataGrid &grid, const QString &ownerName, QWidget *parent);

// The promotion: "确定要为选中的物品设置促销折扣？", the promotion dialog,
// the promotion stored, "促销折扣设置完成！". True when it was stored.
bool PromoteChosenGoodsCommand(DataGrid &grid, const QString &ownerName, QWidget *parent);

// Deleting: "没有要删除的物品！" on an empty list; "确定要删除选中的物品？"
// twice; each chosen item deleted on its own; "删除成功！" or the goods that
// could not be deleted. True when the list was reloaded.
bool DeleteChosenGoodsCommand(DataGrid &grid, const WuPinOwner &owner);

// Queues the labels of the chosen rows (all or none); true when queued. A
// database error is shown and queues none.
bool QueueChosenGoodsLabels(const DataGrid &grid);
