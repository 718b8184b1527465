#pragma once
// Deleting uploaded rows by ID together with their deletion-journal entry,
// inside the caller's transaction.

#include <QList>
#include <QString>

class Db;

// Deletes the rows of the table with the IDs and records the IDs in the
// deletion journal under the table's name. The table is a name the program
// writes ("Sell", "ZhangWu", "TuiHuo"), never one from input. A journal that
// cannot be written throws DbError, so the caller's transaction rolls back.
void DeleteJournaled(Db &db, const QString &table, const QList<qint64> &ids);
