#pragma once
// The sale receipt and the status line of the last sale, composed from a
// stored sale. Lines are 32 GBK bytes wide; labels go through Lang.

#include "till/SaveSell.h"

#include <QString>
#include <QStringList>

class Db;

// The item lines of one sale line: a name of at most 12 bytes shares the
// line with cubby (right-aligned in 6), quantity (5) and amount (9); a
// longer name has a line of its own, followed by cubby (18), quantity and
// amount. Quantity and amount in the money format.
QStringList SellXiaoPiaoItemLines(const QString &wuPin, const QString &geZi, double shuLiang, double jinE);

// The whole sale receipt ("购物小票"), dated at the moment of printing.
QStringList SellXiaoPiaoLines(Db &db, const SavedSell &saved, const QDateTime &printedAt);

// The status line shown after the sale: " 上笔应收：￥…，客户付款：￥…，找零：￥…"
// with the member's name, discount and balance (after a stored-value
// payment, the balance left).
QString LastSellSummary(Db &db, const SavedSell &saved);
