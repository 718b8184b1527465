#pragma once
// The shift records ("交班记录查询"): the shifts handed over in a period
// with their items, and clearing them all.

#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QString>

class Db;

// Shifts whose handover time (an open shift's opening time) lies in the
// period; before and after the start time are strict.
Statement JiaoBanListStatement(const TimeRange &range);

// The items of one shift, cash and non-cash together.
Statement JiaoBanDetailStatement(const QString &jiaoBanNum);

inline const QString kAskClearJiaoBan = QStringLiteral("确定要清空交班记录？");
inline const QString kAskClearJiaoBanAgain = QStringLiteral("再次确定要清空交班记录？");
inline const QString kClearJiaoBanFailed = QStringLiteral("清空交班记录失败，记录没有改变！");

// Deletes every shift and every shift item in one transaction, the open
// shift too: until the next login opens a new one, bookings reach only the
// bookkeeping journal. Shifts stay on this computer (they are not
// uploaded), so nothing goes to the deletion journal. Database errors reach
// the caller with nothing deleted.
void ClearShiftRecords(Db &db);
