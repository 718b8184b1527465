#pragma once
// The till's sales records ("销售查询") and the return records ("退货记录"):
// the statements behind their grids, and the upkeep of the return records.
// Deleting or clearing return records only removes history: stock, sales,
// points and bookings stay as the returns left them.

#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QList>
#include <QString>

class Db;

// Sale lines of the period (before and after the start time are strict,
// between takes in both ends) whose number, seller, cubby, owner, payment
// method, goods number, card, remark or goods name contains the trimmed
// keyword; newest line first.
Statement SellRecordStatement(const TimeRange &range, const QString &keyword);

// The return records of the period (TuiHuoDt; before and after are strict,
// between takes in both ends), newest first.
Statement TuiHuoListStatement(const TimeRange &range);

// Messages of the return records.
inline const QString kAskDeleteTuiHuo = QStringLiteral("确定要删除该记录？");
inline const QString kAskClearTuiHuo = QStringLiteral("确定要清空记录？");
inline const QString kTuiHuoUpkeepFailed = QStringLiteral("操作失败，退货记录没有改变！");

// Deletes one return record and logs what it held. Nothing when the record
// is gone already. One transaction; database errors reach the caller.
void DeleteTuiHuoRecord(Db &db, qint64 id);

// Deletes the listed return records, records their IDs in the deletion
// journal under "TuiHuo" and logs the clearing, all in one transaction; a
// journal that cannot be written rolls it back (DbError).
void ClearTuiHuoRecords(Db &db, const QList<qint64> &ids);
