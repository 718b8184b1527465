/*
 * Checks tree table names and row IDs before they reach SQL, lists a row's subtree breadth first,
 * and deletes that list in one transaction; DeleteTree gathers every ID through TreeSubtreeIds
 * before its first delete.
 */
#include "common/TreeTables.h"

#include "data/Db.h"

#include <QQueue>
#include <QSet>

#include <algorithm>
#include <vector>

QString TreeTableName(const QString &table) {
  // Exact, case-sensitive match; the returned spelling is the array's own.
  const auto known = std::find_if(kTreeTables.begin(), kTreeTables.end(),
                                  [&](const char *name) { return table == QLatin1String(name); });
  if (known == kTreeTables.end())
    throw DbError(DbError::Kind::Usage, 0, "not a tree table: " + table);
  return QLatin1String(*known);
}

qint64 TreeRowId(const QString &id) {
  bool ok = false;
  const qint64 value = id.trimmed().toLongLong(&ok);
  if (!ok)
    throw DbError(DbError::Kind::Usage, 0, "not a row ID: " + id);
  return value;
}

QList<qint64> TreeSubtreeIds(Db &db, qint64 id, const QString &table) {
  Query children(db, "SELECT ID FROM " + TreeTableName(table) + " WHERE PID = :PID");
  // The given id leads the list whether or not such a row exists.
  QList<qint64> ids{id};
  QSet<qint64> met{id};
  QQueue<qint64> pending;
  pending.enqueue(id);
  while (!pending.isEmpty()) {
    std::vector<qint64> below;
    children.bind(":PID", pending.dequeue());
    while (children.next())
      below.push_back(children.value("ID").toLongLong());
    // met stops a cycle: with rows 2 (PID 3) and 3 (PID 2), starting at 2 gives 2, 3 and ends.
    for (qint64 child : below)
      if (!met.contains(child)) {
        met.insert(child);
        ids << child;
        pending.enqueue(child);
      }
  }
  return ids;
}

void DeleteTree(Db &db, const QString &nodeId, const QString &table) {
  const QString name = TreeTableName(table);
  const qint64 start = TreeRowId(nodeId);

  Transaction transaction(db);
  // Rows with PID 0 are the tree's tops; they stay whichever way they are
  // reached.
  Query remove(db, "DELETE FROM " + name + " WHERE ID = :ID AND PID <> 0");
  for (qint64 id : TreeSubtreeIds(db, start, name))
    remove.bind(":ID", id).exec();
  transaction.commit();
}
