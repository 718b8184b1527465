#pragma once
// The shop's base data as drop-down lists of the workbook templates, and the
// checks the workbook imports make per row. Every routine reads through the
// connection it is given, so a mail job on its own thread passes its own.
// A lookup that fails throws DbError: an empty list would pass for a shop
// without the items, and a template would go out without its lists.

#include "workbooks/WorkbookListItems.h"

#include <QString>
#include <QStringList>

class Db;

// The items of a list, for a drop-down that takes them one by one.
QStringList GetLeiBieItems(Db &db);
QStringList GetHuoJiaItems(Db &db);
QStringList GetXingHaoItems(Db &db);
QStringList GetHuiYuanFenLeiItems(Db &db);
// The cubby numbers of the owner's active leases.
QStringList GetZuLinGeZiItems(Db &db, const QString &keHuID);

// "[1]书,[2]玩具": every goods category (LeiBie), shelf (HuoJia), cubby model
// (XingHao) or member category (HuiYuanFenLei), in table order: the items
// above joined by ",".
QString GetLeiBieList(Db &db);
QString GetHuoJiaList(Db &db);
QString GetXingHaoList(Db &db);
QString GetHuiYuanFenLeiList(Db &db);

// The cubby numbers of the owner's active leases, "A01,A02", without
// brackets; empty for an owner without one (or an ID that names no owner).
QString GetZuLinGeZiList(Db &db, const QString &keHuID);

// True when the table has a row with the item's ID (an import's check that
// a chosen item still names a row).
bool IsLeiBieItem(Db &db, const QString &item);
bool IsHuoJiaItem(Db &db, const QString &item);
bool IsXingHaoItem(Db &db, const QString &item);
bool IsHuiYuanFenLeiItem(Db &db, const QString &item);

// True when no cubby has the number (without case, as the column compares).
bool IsNewGeZiNum(Db &db, const QString &num);
