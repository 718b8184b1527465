/*
 * Looks up rows of JiaoBan for this host. firstShift binds :HostID from ShiftHostId and copies the
 * first row of its query into a ShiftRow; the public functions ask for either the newest shift or
 * the newest one with State 0.
 */
#include "data/ShiftLookup.h"

#include "data/Db.h"
#include "data/ShopSettings.h"

namespace {

std::optional<ShiftRow> firstShift(Db &db, const QString &sql) {
  Query q(db, sql);
  q.bind(":HostID", ShiftHostId());
  // No matching row gives nullopt.
  if (!q.next())
    return std::nullopt;
  ShiftRow row;
  row.id = q.value("ID").toInt();
  row.jiaoBanNum = q.value("JiaoBanNum").toString();
  row.userName = q.value("UserName").toString();
  row.userId = q.value("UserID").toString();
  row.yuanShiBeiYongJin = q.value("YuanShiBeiYongJin").toDouble();
  row.shiJiBeiYongJin = q.value("ShiJiBeiYongJin").toDouble();
  row.beiYongJin = q.value("BeiYongJin").toDouble();
  row.state = q.value("State").toInt();
  return row;
}

} // namespace

QString ShiftHostId() {
  const QString hostId = CurrentSettings()->CurHostID;
  // An empty CurHostID falls back to "LocalHost".
  return hostId.isEmpty() ? QStringLiteral("LocalHost") : hostId;
}

std::optional<ShiftRow> NewestShift(Db &db) {
  return firstShift(db, "Select * From JiaoBan Where HostID = :HostID Order By ID Desc Limit 1");
}

std::optional<ShiftRow> CurrentOpenShift(Db &db) {
  return firstShift(db,
                    "Select * From JiaoBan Where HostID = :HostID and State = 0 Order By ID Desc Limit 1");
}

QString OpenJiaoBanNum(Db &db) {
  const std::optional<ShiftRow> shift = CurrentOpenShift(db);
  // Without an open shift the text is empty.
  return shift ? shift->jiaoBanNum : QString();
}
