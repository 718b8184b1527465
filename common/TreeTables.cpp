#include "common/TreeTables.h"

#include "data/Db.h"

#include <QQueue>
#include <QSet>

#include <algorithm>
#include <vector>

QString TreeTableName(const QString &table) {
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

void DeleteTree(Db &db, const QString &nodeId, const QString &table) {
  const QString name = TreeTableName(table);
  const qint64 start = TreeRowId(nodeId);

  Transaction transaction(db);
  Query children(db, "SELECT ID FROM " + name + " WHERE PID = :PID");
  // Rows with PID 0 are the tree's tops; they stay whichever way they are
  // reached.
  Query remove(db, "DELETE FROM " + name + " WHERE ID = :ID AND PID <> 0");

  QSet<qint64> met{start};
  QQueue<qint64> pending;
  pending.enqueue(start);
  while (!pending.isEmpty()) {
    const qint64 id = pending.dequeue();
    std::vector<qint64> below;
    children.bind(":PID", id);
    while (children.next())
      below.push_back(children.value("ID").toLongLong());
    for (qint64 child : below)
      if (!met.contains(child)) {
        met.insert(child);
        pending.enqueue(child);
      }
    remove.bind(":ID", id).exec();
  }
  transaction.commit();
}
