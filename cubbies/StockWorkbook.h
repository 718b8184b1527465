#pragma once
// An owner's stock workbook ("上货撤货模版"): the sheet "新物品" where he adds
// new goods (with the shop's goods categories and his rented cubbies as
// drop-downs), and the sheet "上货撤货" listing every goods item of his with
// its stock, where he enters quantities to bring in ("上货") or take back
// ("撤货"). The goods import reads the filled workbook back.

#include "workbooks/WorkbookTemplate.h"

class Db;

// The template "上货撤货模版.xlsx".
WorkbookTemplate ShangHuoWorkbookTemplate();

// Fills the copied template for the owner through the connection given (a
// mail job passes its own). Throws the workbook's or the database's error
// (an OperationError) when the workbook cannot be read or written, lacks
// its sheet, or the owner's ID is no number; the caller says what failed.
void ExportShangHuoMoBan(Db &db, const QString &file, const QString &keHuID);
