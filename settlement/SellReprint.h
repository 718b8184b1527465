#pragma once
// "补打小票": a sale's receipt printed again from its stored lines. It shows
// the lines, card, payment method and times, never the amounts paid and the
// change, which are not stored.

#include "till/PosLists.h"

#include <QDateTime>
#include <QStringList>

class Db;

inline const QString kReprintNoSale = QStringLiteral("没有找到相关记录！");

// The sale's lines in the order they were rung up.
Statement SellReprintStatement(qint64 sellNum);

// The receipt of the sale with that number, 32 GBK bytes wide, printed by the
// operator at printedAt; empty when the sale has no line.
QStringList SellReprintLines(Db &db, qint64 sellNum, const QDateTime &printedAt);
