/*
 * Deletes rows one ID at a time through a single prepared statement, then records every ID in the
 * deletion journal.
 */
#include "settlement/JournaledDeletion.h"

#include "data/Db.h"
#include "members/DeletionJournal.h"

#include <QStringList>

void DeleteJournaled(Db &db, const QString &table, const QList<qint64> &ids) {
  static const QStringList tables = {QStringLiteral("Sell"), QStringLiteral("ZhangWu"),
                                     QStringLiteral("TuiHuo")};
  // The table name is concatenated into the SQL, so only the three listed names reach it.
  if (!tables.contains(table))
    throw DbError(DbError::Kind::Usage, 0, QStringLiteral("no journaled deletion from ") + table);
  Query remove(db, "Delete From " + table + " where ID = :ID");
  for (qint64 id : ids)
    remove.bind(":ID", id).exec();
  RecordDeletedIds(db, table, ids);
}
