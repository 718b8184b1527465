#pragma once
// The per-operator column layout of the lists: one INI file per operator in
// the program folder, one section per grid (the window's name, "_" and the
// grid's name). Columns are stored by field name, so a layout survives
// columns added to a list later.

#include "common/LayoutFiles.h"

#include <QString>

class DataGrid;

// Stores the column order, widths, visibility, sort marker and row height
// under the section. Keys of the section that it does not write stay. Does
// nothing before an operator has logged in.
void SaveGridLayout(const DataGrid &grid, const QString &section);

// Restores what SaveGridLayout stored under the section (a missing section
// changes nothing), then colours the titles with GridTitleFontColor.
void LoadGridLayout(DataGrid &grid, const QString &section);
