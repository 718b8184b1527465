#pragma once
// What a list's statement yields and how SQLite means to run it, for the
// tests of the record lists and statistics.
#include "data/Db.h"
#include "data/SellSums.h"
#include "till/PosLists.h"

#include <QStringList>

// The rows the statement yields in their order, each the named columns'
// values joined by "|". The sums of the sale lines are brought up to date
// first, as the statistics do before they read.
inline QStringList StatementRows(Db &db, const Statement &statement, const QStringList &fields) {
  EnsureSellSums(db);
  Query query(db, statement.sql);
  for (const auto &[name, value] : statement.bindings)
    query.bind(name, value);
  QStringList found;
  while (query.next()) {
    QStringList cells;
    for (const QString &field : fields)
      cells << query.value(field).toString();
    found << cells.join('|');
  }
  return found;
}

// The detail lines of the statement's query plan.
inline QStringList StatementPlan(Db &db, const Statement &statement) {
  Query plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql);
  for (const auto &[name, value] : statement.bindings)
    plan.bind(name, value);
  QStringList details;
  while (plan.next())
    details << plan.value(plan.columnCount() - 1).toString();
  return details;
}
