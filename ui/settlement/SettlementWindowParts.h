#pragma once
// What the settlement window and the settlement records are built of: the
// columns of their lists, their buttons, grids and the grids' pop-up items.

#include "common/GridColumn.h"
#include "ui/common/NamedButton.h"

#include <QList>
#include <QString>

class DataGrid;
class QAction;
class QPushButton;
class QWidget;

DataGrid *NewGrid(QWidget *parent, const QString &name);
// An item of the grid's pop-up menu.
QAction *AddGridMenuItem(DataGrid *grid, const QString &name, const QString &caption);
void AddGridMenuSeparator(DataGrid *grid);

GridColumn MoneyColumn(const char *field, const char *title, bool summed = true);
GridColumn QuantityColumn(const char *field, const char *title, const QString &format = {});
GridColumn TextColumn(const char *field, const char *title, int width = 100);
// A text column whose footer counts the rows.
GridColumn CountedColumn(const char *field, const char *title, const QString &footerFormat = {});
GridColumn DateTimeColumn(const char *field, const char *title);

// The settlements (JieSuanXSK rows with TiChengJinE): operator, owner name
// when asked for, amount, rate, commission, cut-off, time made, remark.
QList<GridColumn> SettlementRowColumns(const QString &countFooterFormat, bool withOwnerName);
