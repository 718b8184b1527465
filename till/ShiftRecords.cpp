/*
 * Builds the statements behind the shift records window and empties both shift tables.
 */
#include "till/ShiftRecords.h"

#include "common/TimeRange.h"
#include "data/Db.h"

Statement JiaoBanListStatement(const TimeRange &range) {
  const Statement time = RecordPeriod(range, QStringLiteral("JiaoBanDt"));
  return {"select * from JiaoBan where " + time.sql, time.bindings};
}

Statement JiaoBanDetailStatement(const QString &jiaoBanNum) {
  return {"Select * from JiaoBanDetail Where JiaoBanNum = :JiaoBanNum", {{":JiaoBanNum", jiaoBanNum}}};
}

void ClearShiftRecords(Db &db) {
  // Both deletes commit together; an error thrown before commit leaves neither table changed.
  Transaction transaction(db);
  db.exec("Delete From JiaoBan");
  db.exec("Delete From JiaoBanDetail");
  transaction.commit();
}
