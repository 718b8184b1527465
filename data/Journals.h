#pragma once
// The program's journals: the operation log, bookkeeping entries with their
// shift items, and the deletion journal that the upload replays on the
// server. Each service either writes all of its rows or none: inside a
// caller's transaction it works in a savepoint, and a failure (-1) tells the
// caller to roll its own work back.

#include <QDateTime>
#include <QString>

class Db;

// Booking kinds.
inline const QString kShouRu = QStringLiteral("收入");
inline const QString kZhiChu = QStringLiteral("支出");

// Writes an operation-log line. Errors reach the caller.
void AddRiZhi(Db &db, const QString &text);

// Writes a bookkeeping entry and adds its amount to the open shift's item of
// the same name and flag (+|amount| for income, -|amount| for "支出").
// flag: 0 cash item, 1 non-cash item. Returns 1, or -1 when anything failed
// (then nothing of it is written).
int AddZhangWu(Db &db, const QString &name, const QString &amount, const QDateTime &faShengDt,
               const QString &beiZhu, const QString &kind, int flag);

// A dated entry without shift item (data migrations).
int AddZhangWuAt(Db &db, const QString &name, const QString &amount, const QDateTime &time,
                 const QString &beiZhu, const QString &kind);

// Adds a signed amount to the open shift's item. Returns the rows written,
// 0 without an open shift. Errors reach the caller.
int AddJiaoBanDetail(Db &db, const QString &name, const QString &amount, int flag);

// Records deleted IDs (a comma list) in chunks of about 500 characters.
// Returns the rows written by the last insert, -1 on failure or when nothing
// was written.
int AddDeleteRecord(Db &db, const QString &table, const QString &ids);

// The JiaoBanNum of this host's open shift, or an empty text.
QString OpenJiaoBanNum(Db &db);
