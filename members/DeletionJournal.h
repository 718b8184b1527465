#pragma once
// The deletion journal as the member operations use it: inside their
// transaction, and a journal that could not be written fails the deletion.

#include <QList>
#include <QString>

class Db;

// "1,2,3".
QString IdList(const QList<qint64> &ids);

// Records the IDs under the table; nothing for an empty list. Throws DbError
// when the journal reports a failure, so the caller's transaction rolls back.
void RecordDeletedIds(Db &db, const QString &table, const QList<qint64> &ids);

// The IDs a statement yields in its first column.
QList<qint64> IdsOf(Db &db, const QString &sql, const QString &name, const QVariant &value);
