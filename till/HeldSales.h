#pragma once
// Held sales ("挂单" and "取单"): the operator parks the sale in progress in
// Sell_GuaQi to serve someone else and takes it up later. A held sale is
// found by its number and the holding operator (UID): an operator sees and
// takes up only his own.
//
// Holding gives the sale its number for good (IncSellNum, inside the hold's
// transaction, unless the sale already owns one); the number comes back with
// the take-up and the checkout stores the sale under it. Holding takes no
// stock, stores no sale and books nothing.

#include "till/SaleLines.h"

#include <QList>
#include <QString>

#include <optional>

class Db;

inline const QString kGuaQiDone = QStringLiteral("当前销售已经被挂起，F3提出销售！");
inline const QString kAskQuChuLaoXiaoShou = QStringLiteral("当前还有没有完成的销售确定要提出老的销售记录？");
inline const QString kAskHeBing = QStringLiteral("是否合并为一单？");

// Holds the operator's lines under the sale's number (taking one when the
// sale does not own it yet) and removes them from the work table, in one
// transaction. Returns the number held, or 0 when there were no lines (then
// nothing changes). The window then resets the sale state, previews the next
// number and says kGuaQiDone.
qint64 GuaQiSell(Db &db, const TillSale &sale);

// The sale numbers the operator holds, ascending.
QList<qint64> HeldSellNums(Db &db);
// The held lines of one of the operator's numbers (the list's right grid).
QList<SaleLine> HeldSellLines(Db &db, qint64 sellNum);

// Takes up the operator's held sale n in one transaction: its lines come
// back into the work table with number n (without gift mark, names and
// amounts as held), the operator's current lines are discarded or, with
// merge, kept and renumbered to n, and the held rows go. The sale state
// becomes number n (owned) with the held sale's member card stamped on every
// line: the member is looked up by it (LoadHuiYuanByCard); a member who is no
// longer found is cleared from the state and from the lines. Empty when the
// operator holds no rows of n (nothing changes).
std::optional<TillSale> QuGuaQiSell(Db &db, qint64 sellNum, const TillSale &current, bool merge);
