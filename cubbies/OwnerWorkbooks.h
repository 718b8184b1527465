#pragma once
// Owners from a workbook: one owner (KeHu) per row of the sheet the workbook
// opens on, from row 2 to the first row without a name, each with a new
// owner key; each row's result goes into column 9.

#include "workbooks/WorkbookImport.h"
#include "workbooks/WorkbookTemplate.h"

class Db;

inline const QString kKeHuImportError = QStringLiteral("导入格主信息出错！");

// The template "格主信息导入模板.xlsx": name, sex, phone, QQ, MSN, e-mail,
// identity card number, remark, result.
WorkbookTemplate KeHuWorkbookTemplate();

WorkbookImportResult ImportKeHuExcel(Db &db, const QString &file,
                                     const WorkbookImportProgress &progress = {});
