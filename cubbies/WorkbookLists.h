#pragma once
// The shop's base data as drop-down lists of the workbook templates, and the
// checks the workbook imports make per row. Every routine reads through the
// connection it is given, so a mail job on its own thread passes its own.
// A database error leaves a list empty and reports nothing: a template
// without its list is still a template.

#include "exchange/WorkbookListItems.h"

#include <QString>

class Db;

// "[1]书,[2]玩具": every goods category (LeiBie), shelf (HuoJia), cubby model
// (XingHao) or member category (HuiYuanFenLei), in table order.
QString GetLeiBieList(Db &db);
QString GetHuoJiaList(Db &db);
QString GetXingHaoList(Db &db);
QString GetHuiYuanFenLeiList(Db &db);

// The cubby numbers of the owner's active leases, "A01,A02", without
// brackets; empty for an owner without one (or an ID that names no owner).
QString GetZuLinGeZiList(Db &db, const QString &keHuID);

// True when no cubby has the number (without case, as the column compares);
// false when one has it or the lookup fails.
bool IsNewGeZiNum(Db &db, const QString &num);
