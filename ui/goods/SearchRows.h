#pragma once
// The lists an operator searches while typing. A search for a text inside a
// column has no index to find it by and reads the goods until it has the
// rows asked for, so these lists search only for a keyword worth it
// (IsGoodsSearchKeyword) and show at most kMaxSearchRows rows, with a line
// under the list saying there are more.

#include "data/Statement.h"

class DataGrid;
class Db;
class QLabel;
class QWidget;

constexpr int kMaxSearchRows = 300;

// The line saying the list shows only the first rows; hidden until a search
// has more.
QLabel *MoreRowsLabel(QWidget *parent);

// The grid with that line under it, for a window's layout.
QWidget *GridWithMoreRows(DataGrid *grid, QLabel *more);

// Fills the grid with the statement's rows: every row, or for a search only
// the first kMaxSearchRows (a reload reads as many), showing the line when
// there are more. A database error reaches the caller and leaves the list as
// it was.
enum class ListRows { All, SearchCap };
void ShowListRows(Db &db, const Statement &statement, DataGrid &grid, QLabel &more,
                  ListRows rows = ListRows::SearchCap);
