#include "data/PlannerStatistics.h"

#include "data/Db.h"
#include "data/OpeningWork.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The tables with indexes: the planner has a choice only where a table has
// an index. A table without row IDs is left out: it is its key's index, and
// the one way to it. Their names come from the database, and are quoted as
// names.
QStringList indexedTables(Db &db) {
  QStringList tables;
  Query query(db, "Select distinct tbl_name from sqlite_master where type = 'index' "
                  "and tbl_name not like 'sqlite!_%' escape '!' and tbl_name not in "
                  "(Select name from sqlite_master where type = 'table' and sql like '%WITHOUT ROWID') "
                  "order by tbl_name");
  while (query.next())
    tables << query.value(0).toString();
  return tables;
}

QString quotedName(const QString &name) {
  return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

bool hasStatisticsTable(Db &db) {
  Query query(db, "Select 1 from sqlite_master where type = 'table' and name = 'sqlite_stat1'");
  return query.next();
}

// table (lower case) -> the rows it had when last counted.
QHash<QString, qint64> countedRows(Db &db) {
  QHash<QString, qint64> counted;
  if (!hasStatisticsTable(db))
    return counted;
  Query query(db, "Select tbl, stat from sqlite_stat1");
  while (query.next()) {
    const qint64 rows = query.value(1).toString().section(' ', 0, 0).toLongLong();
    qint64 &known = counted[query.value(0).toString().toLower()];
    known = std::max(known, rows);
  }
  return counted;
}

// The largest row ID: the rows a table holds, or more after deletions. A
// table without row IDs counts as none.
qint64 rowsOf(Db &db, const QString &table) {
  try {
    Query query(db, "Select max(rowid) from " + quotedName(table));
    return query.next() ? query.value(0).toLongLong() : 0;
  } catch (const DbError &) {
    return 0;
  }
}

// The statistics of the table's indexes on a column of few values are taken
// out; the rows the table had stay, so it is not due again.
void leaveOutFewValueIndexes(Db &db, const QString &table) {
  Query rows(db, "Select idx, stat from sqlite_stat1 where tbl = :Table and idx is not null");
  rows.bind(":Table", table);
  QStringList fewValues;
  qint64 tableRows = 0;
  while (rows.next()) {
    const QStringList figures = rows.value(1).toString().split(' ');
    const qint64 count = figures.value(0).toLongLong(), perValue = figures.value(1).toLongLong();
    tableRows = std::max(tableRows, count);
    if (perValue > 0 && count / perValue < kStatisticsMinValues)
      fewValues << rows.value(0).toString();
  }
  rows.reset();
  Query remove(db, "Delete from sqlite_stat1 where tbl = :Table and idx = :Index");
  for (const QString &index : fewValues)
    remove.bind(":Table", table).bind(":Index", index).exec();
  Query left(db, "Select count(*) from sqlite_stat1 where tbl = :Table");
  left.bind(":Table", table).next();
  if (left.value(0).toInt() == 0 && tableRows > 0)
    Query(db, "Insert into sqlite_stat1 (tbl, idx, stat) values (:Table, null, :Rows)")
        .bind(":Table", table)
        .bind(":Rows", QString::number(tableRows))
        .exec();
}

} // namespace

QStringList TablesDueForStatistics(Db &db) {
  const QHash<QString, qint64> counted = countedRows(db);
  std::vector<std::pair<qint64, QString>> due;
  for (const QString &table : indexedTables(db)) {
    const qint64 rows = rowsOf(db, table);
    if (rows < kStatisticsMinRows)
      continue;
    const qint64 known = counted.value(table.toLower(), 0);
    if (known == 0 || rows > 2 * known)
      due.emplace_back(rows, table);
  }
  std::sort(due.begin(), due.end());
  QStringList tables;
  for (const auto &[rows, table] : due)
    tables << table;
  return tables;
}

QStringList UpdatePlannerStatistics(Db &db) {
  QStringList due = TablesDueForStatistics(db);
  if (due.isEmpty())
    return due;
  // A table without statistics beside one with them looks to the planner as
  // large as a table can be: every small one is counted too, once.
  const QHash<QString, qint64> counted = countedRows(db);
  for (const QString &table : indexedTables(db))
    if (!counted.contains(table.toLower()) && !due.contains(table))
      due << table;
  qint64 rowsToRead = 0;
  for (const QString &table : due)
    rowsToRead += rowsOf(db, table);
  const OpeningWork told(rowsToRead);
  for (const QString &table : due) {
    Transaction one(db);
    db.exec("ANALYZE " + quotedName(table));
    leaveOutFewValueIndexes(db, table);
    one.commit();
  }
  // The connection plans with what is left (ANALYZE of the schema table
  // loads the statistics again).
  db.exec("ANALYZE sqlite_master");
  return due;
}

void UpdatePlannerStatisticsAfterImport(Db &db) noexcept {
  try {
    UpdatePlannerStatistics(db);
  } catch (const std::exception &e) {
    qWarning() << "planner statistics not updated:" << e.what();
  } catch (...) {
    qWarning() << "planner statistics not updated";
  }
}
