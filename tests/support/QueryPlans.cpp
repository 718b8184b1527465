#include "tests/support/QueryPlans.h"

#include "data/Db.h"

#include <QRegularExpression>

#include <sqlcipher/sqlite3.h>

namespace {

int traceStatement(unsigned type, void *context, void *statement, void *) {
  if (type == SQLITE_TRACE_STMT)
    static_cast<StatementRecorder *>(context)->note(
        QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
  return 0;
}

bool explainable(const QString &sql) {
  static const QRegularExpression dataStatement(QStringLiteral("^\\s*(select|insert|update|delete|with)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
  return dataStatement.match(sql).hasMatch();
}

} // namespace

StatementRecorder::StatementRecorder(Db &db) : db_(db) {
  sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, traceStatement, this);
}

StatementRecorder::~StatementRecorder() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }

void StatementRecorder::note(const QString &sql) {
  if (!statements_.contains(sql))
    statements_ << sql;
}

QStringList FullScans(Db &db, const QStringList &statements, const QStringList &tables) {
  QStringList scans;
  for (const QString &sql : statements) {
    if (!explainable(sql))
      continue;
    Query plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (plan.next()) {
      const QString detail = plan.value(plan.columnCount() - 1).toString();
      for (const QString &table : tables) {
        // "SCAN TABLE Sell" (older engines) or "SCAN Sell", with or without
        // "USING COVERING INDEX".
        const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?%1\\b").arg(table),
                                      QRegularExpression::CaseInsensitiveOption);
        if (scan.match(detail).hasMatch())
          scans << sql + QStringLiteral(" → ") + detail;
      }
    }
  }
  return scans;
}
