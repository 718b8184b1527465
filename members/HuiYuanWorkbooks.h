#pragma once
// Members from a workbook, and the workbook templates of the member side:
// the member import template and the sales template of the mail jobs.
//
// The import takes one member (HuiYuan) per row of the sheet the workbook
// opens on ("会员信息" in the template), from row 2 to the first row without
// a name; each row's result goes into column 12.

#include "workbooks/WorkbookImport.h"
#include "workbooks/WorkbookTemplate.h"

class Db;

inline const QString kHuiYuanImportError = QStringLiteral("导入会员信息出错！");
inline const QString kHuiYuanSheet = QStringLiteral("会员信息");

// The template "会员信息导入模板.xlsx": member category, name, sex, card
// number, points, stored value, mobile, phone, birthday, remark, QQ, result.
WorkbookTemplate HuiYuanWorkbookTemplate();

// The template "进销存模版.xlsx" the mail jobs copy for each owner's sales
// and stock figures.
WorkbookTemplate JinXiaoCunWorkbookTemplate();

// A row goes in when its card number is not empty and no member has it, its
// category is an item of an existing category, its points and stored value
// are amounts from 0 to 99999999 (or empty: 0), stored at money precision,
// and its birthday, when given, is a date.
WorkbookImportResult ImportHuiYuanExcel(Db &db, const QString &file,
                                        const WorkbookImportProgress &progress = {});

// Puts the member categories as a drop-down in column 1 of the sheet
// "会员信息". Throws what FillTemplateLists throws (the workbook) and
// DbError; the caller says what failed.
void FillHuiYuanMoBan(Db &db, const QString &file);
