#pragma once
// Cubbies from a workbook: one cubby (GeZi) per row of the sheet the
// workbook opens on ("格子信息" in the template), from row 2 to the first
// row without a shelf; each row's result goes into column 8. The template
// gets the shop's shelves and cubby models as drop-downs.

#include "workbooks/WorkbookImport.h"
#include "workbooks/WorkbookTemplate.h"

class Db;

inline const QString kGeZiImportError = QStringLiteral("导入格子信息出错！");
inline const QString kGeZiSheet = QStringLiteral("格子信息");

// The template "格子信息导入模板.xlsx": shelf, cubby number, cubby model,
// row, column, monthly rent, remark, result.
WorkbookTemplate GeZiWorkbookTemplate();

// A row goes in when its cubby number is not empty and no cubby has it, its
// shelf and model are items of existing rows and its rent is an amount from
// 0 to 65535, stored at money precision.
WorkbookImportResult ImportGeZiExcel(Db &db, const QString &file,
                                     const WorkbookImportProgress &progress = {});

// Puts the shelves (column 1) and cubby models (column 3) as drop-downs on
// the sheet "格子信息" of the workbook. Throws what FillTemplateLists throws
// (the workbook) and DbError; the caller says what failed.
void FillGeZiMoBan(Db &db, const QString &file);
