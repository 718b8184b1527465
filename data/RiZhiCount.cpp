/*
 * Keeps the operation log's line count in a one-row table that insert and delete triggers
 * maintain. EnsureRiZhiCount compares the stored definitions with this map and checks for a single
 * row. Only when either is off does it drop everything, recreate the table, seed it with count(*)
 * of RiZhi and add the triggers, all in one transaction. DropRiZhiCount and RebuildRiZhiCount work
 * from the same definitions map.
 */
#include "data/RiZhiCount.h"

#include "data/Db.h"
#include "data/UpgradeTables.h"

#include <QMap>

namespace {

// name -> CREATE statement, as sqlite_master keeps them.
QMap<QString, QString> definitions() {
  return {
      {kRiZhiCountTable, "CREATE TABLE RiZhiCount (Lines INTEGER NOT NULL)"},
      {"RiZhiCount_Insert", "CREATE TRIGGER RiZhiCount_Insert AFTER INSERT ON RiZhi BEGIN "
                            "UPDATE RiZhiCount SET Lines = Lines + 1; END"},
      {"RiZhiCount_Delete", "CREATE TRIGGER RiZhiCount_Delete AFTER DELETE ON RiZhi BEGIN "
                            "UPDATE RiZhiCount SET Lines = Lines - 1; END"},
  };
}

bool kept(Db &db) {
  if (!SchemaObjectsAsDefined(db, definitions()))
    return false;
  Query rows(db, "SELECT count(*) FROM RiZhiCount");
  // There must be exactly one row: with none, the triggers' UPDATE would change nothing, and
  // KeptRiZhiCount reads only the first row.
  return rows.next() && rows.value(0).toInt() == 1;
}

} // namespace

void EnsureRiZhiCount(Db &db) {
  if (kept(db))
    return;
  Transaction transaction(db);
  // Another program may have made it while this one waited for the lock.
  if (kept(db))
    return;
  DropRiZhiCount(db);
  const QMap<QString, QString> objects = definitions();
  db.exec(objects.value(kRiZhiCountTable));
  // The count is seeded inside the same transaction as the trigger creation, so no line written by
  // another connection falls between the count and the triggers.
  db.exec("INSERT INTO RiZhiCount (Lines) SELECT count(*) FROM RiZhi");
  // QMap iterates in key order, so the table is skipped by its name, not by its position.
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it.key() != kRiZhiCountTable)
      db.exec(it.value());
  transaction.commit();
}

void RebuildRiZhiCount(Db &db) {
  Transaction transaction(db);
  DropRiZhiCount(db);
  EnsureRiZhiCount(db);
  transaction.commit();
}

void DropRiZhiCount(Db &db) {
  Transaction transaction(db);
  const QMap<QString, QString> objects = definitions();
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it.key() != kRiZhiCountTable)
      db.exec("DROP TRIGGER IF EXISTS " + it.key());
  db.exec("DROP TABLE IF EXISTS " + kRiZhiCountTable);
  transaction.commit();
}

qint64 KeptRiZhiCount(Db &db) {
  Query count(db, "SELECT Lines FROM RiZhiCount");
  // A table with no row reads as 0.
  return count.next() ? count.value(0).toLongLong() : 0;
}
