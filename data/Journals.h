#pragma once
// The program's journals: the operation log, bookkeeping entries with their
// shift items, and the deletion journal that the upload replays on the
// server. Each service either writes all of its rows or none: inside a
// caller's transaction it works in a savepoint, and a failure throws DbError
// so that the caller's transaction rolls its own work back too.
//
// Amounts are numbers; each is stored at money precision (RoundMoney), the
// value its text under MoneyFormat shows.

#include <QDateTime>
#include <QList>
#include <QString>

class Db;

// Booking kinds.
inline const QString kShouRu = QStringLiteral("收入");
inline const QString kZhiChu = QStringLiteral("支出");

// Writes an operation-log line. Errors reach the caller.
void AddRiZhi(Db &db, const QString &text);

// Writes a bookkeeping entry and adds its amount to the open shift's item of
// the same name and flag (+|amount| for income, -|amount| for "支出").
// flag: 0 cash item, 1 non-cash item. Throws DbError when anything failed,
// an amount that is no finite number too; then nothing of it is written.
void AddZhangWu(Db &db, const QString &name, double amount, const QDateTime &faShengDt, const QString &beiZhu,
                const QString &kind, int flag);

// A dated entry without shift item (data migrations). Throws as AddZhangWu.
void AddZhangWuAt(Db &db, const QString &name, double amount, const QDateTime &time, const QString &beiZhu,
                  const QString &kind);

// Adds a signed amount to the open shift's item. Returns the rows written,
// 0 without an open shift. Errors reach the caller.
int AddJiaoBanDetail(Db &db, const QString &name, double amount, int flag);

// Records deleted IDs (a comma list) in chunks of about 500 characters.
// Throws DbError when the journal cannot be written, and an OperationError
// ("删除记录写入失败：" and the table) when the list holds nothing to record:
// the window shows it and the program goes on.
void AddDeleteRecord(Db &db, const QString &table, const QString &ids);
// Records the IDs under the table; nothing for an empty list. Throws as
// AddDeleteRecord.
void RecordDeletedIds(Db &db, const QString &table, const QList<qint64> &ids);

// Deletes the rows of the table with the IDs and records the IDs in the
// deletion journal under the table's name, inside the caller's transaction.
// The table is a name the program writes ("Sell", "ZhangWu", "TuiHuo"),
// never one from input. A journal that cannot be written throws DbError.
void DeleteJournaled(Db &db, const QString &table, const QList<qint64> &ids);
