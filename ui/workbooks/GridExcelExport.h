#pragma once
// "导出到Excel" of every list: the grid as it is shown (its visible columns in
// their order, its rows filtered and sorted, its footer) into a workbook the
// operator names, which then opens in the desktop's program for it.

#include <QString>

class DataGrid;

// The file filter and suffix of the workbooks the program writes.
inline const QString kExcelFilter = QStringLiteral("Excel (*.xlsx)");
inline const QString kExcelSuffix = QStringLiteral("xlsx");

// The chosen file with the workbook suffix added when it has none.
QString WithExcelSuffix(const QString &file);

// An empty list says "列表没有数据！" and asks for nothing. The save dialog
// proposes the name; an existing file is replaced only after "该文件已存在
// 是否覆盖？". A workbook that cannot be written says so and opens nothing.
void ExportGridToExcel(const QString &proposedName, DataGrid &grid);
