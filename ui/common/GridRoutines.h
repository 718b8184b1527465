#pragma once
// The routines every list window applies to its grids.

class DataGrid;

// Sorts the rows by the column as its title marker says: ascending when the
// marker is the ascending ("down") one, descending otherwise. Only while the
// list is open.
void SortGridByTitle(DataGrid &grid, int column);

// For the member price columns "DanJia1" to "DanJia4": the title is the
// level's name from the settings (DanJia1Name ... DanJia4Name); a level
// without a name is hidden, and in the member-category discount mode
// (HuiYuanYouHui 1) every level is hidden. Columns are never shown here. A
// grid without one of the columns stops at it; errors are swallowed.
void SetMemberPriceColumns(DataGrid &grid);

// Without the right to cost figures the cost columns ("ChengBenJia",
// "ChengBenJinE", "LiRun", "KuCunChengBen") are hidden; lists call it when
// they open and again after every column chooser. With the right nothing
// changes.
void HideCostColumns(DataGrid &grid);

// Runs the grid's statement again and puts the cursor back on the same row
// number (the last row when fewer rows come back); an empty or closed list
// starts at its first row. Database errors reach the caller.
void RefreshQueryKeepPos(DataGrid &grid);
