#pragma once
// The member list as the member manager and the till's member lookup show
// it: name with the member count, card, points and stored value with their
// sums, contact data and dates; stopped cards on the warning background.

#include <QList>

class DataGrid;
struct GridColumn;

QList<GridColumn> HuiYuanColumns();

// Sets the columns and the warning colour of stopped members.
void SetUpHuiYuanGrid(DataGrid &grid);
