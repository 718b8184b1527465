#pragma once
// Changes to a lease after it was made: its data, a move to another cubby,
// a move of goods between the owner's cubbies and the early end. Each one
// acts on an active lease only (ZuLin.State 0) and writes all of its rows,
// log line and booking included, in one transaction or none of them; a
// booking that fails undoes the change (a Refusal, kBookingFailed).

#include "cubbies/Refusal.h"

#include <QDateTime>
#include <QString>

class Db;

// ---- lease data ("租期修改")

struct ZuQiChange {
  QDateTime beginDt;
  QDateTime endDt;
  int months = 0;
  int youHui = 0;
  QString zheKou; // tenths, as typed
  double zuJin = 0;
};
// Rewrites the active lease and logs "修改格子租赁信息，格子号：" + num.
// Refused when the lease is no longer active.
void ChangeZuQi(Db &db, qint64 zuLinId, const QString &num, const ZuQiChange &change);

// The operator's answer after a change of the lease's money: a rise is
// booked as the income "增加租金", a cut as the expense "退还租金", each the
// difference, remark "格子号：" + num. Equal amounts book nothing.
void BookZuJinChange(Db &db, const QString &num, double oldZuJin, double newZuJin);

// ---- moving a lease ("换格子")

// Moves the active lease of the old cubby, and every goods item in it, to
// the free cubby newGeZiId: the old cubby becomes free, the new one rented,
// the lease's money grows by addZuJin (a cut when negative), which is
// booked as "换格子" (income, or its amount as an expense); 0 books
// nothing. Returns the new cubby's number. Refused when the new cubby is no
// longer free or the old one has no active lease.
QString ChangeBox(Db &db, const QString &oldNum, qint64 newGeZiId, double addZuJin);

// ---- moving goods ("换格子（双击确定）")

// Moves the goods (WuPin.ID values as a comma list) into the cubby and
// logs it. Returns the goods moved. Refused for a list that is not made of
// IDs.
int MoveWuPinToGeZi(Db &db, const QString &wuPinIds, const QString &num);

// ---- ending a lease early ("退格子")

// Ends the active lease now ("中途退格"), its money less the refund, frees
// its cubby and takes its goods out of it (they stay with the owner); a
// refund above 0 is booked as the expense "退格子". Returns the cubby's
// number. Refused when the lease is no longer active, so a lease ended
// twice is refunded once.
QString TuiGeZi(Db &db, qint64 zuLinId, double refund);
