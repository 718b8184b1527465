/*
 * Records the SQL text of statements run on a connection and asks the engine for each one's plan,
 * reporting every plan line that scans one of the large tables whole. StatementRecorder hooks the
 * statement trace, whose callback hands each text to note. FullScans runs QueryPlan on each row
 * statement and matches each detail line with scannedTable, and the two assertions wrap FullScans
 * in GoogleTest results.
 */
#include "tests/support/QueryPlans.h"

#include "data/Db.h"

#include <QRegularExpression>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// The trace passes the recorder as its context, the pointer the constructor gave to
// sqlite3_trace_v2.
int traceStatement(unsigned type, void *context, void *statement, void *) {
  // The statement's own text, without the values of its parameters.
  if (type == SQLITE_TRACE_STMT)
    if (const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement)))
      static_cast<StatementRecorder *>(context)->note(QString::fromUtf8(sql));
  return 0;
}

// Statements with a plan worth reading: those that read or write rows.
bool explainable(const QString &sql) {
  static const QRegularExpression dataStatement(
      QStringLiteral("^\\s*(select|insert|update|delete|replace|with)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return dataStatement.match(sql).hasMatch();
}

// The table a plan line scans whole, or empty: "SCAN TABLE Sell" (this
// engine), "SCAN Sell" (later ones), with an alias, through an index (whose
// every entry is then read) or, unless allowed, through a covering one. A
// SEARCH finds its rows.
QString scannedTable(const QString &detail, CoveringScan covering) {
  // Examples: "SCAN Sell AS s" and "SCAN TABLE Sell USING INDEX x" both give "Sell", while "SEARCH
  // Sell USING INDEX x (SellNum=?)" gives empty.
  static const QRegularExpression scan(
      QStringLiteral("^SCAN (?:TABLE )?(\\w+)(?: AS \\w+)?( USING COVERING INDEX)?"));
  const QRegularExpressionMatch match = scan.match(detail);
  // With Allowed, "SCAN Sell USING COVERING INDEX x" also gives empty, which no name in
  // LargeTables matches.
  if (!match.hasMatch() || (covering == CoveringScan::Allowed && !match.captured(2).isEmpty()))
    return {};
  return match.captured(1);
}

} // namespace

StatementRecorder::StatementRecorder(Db &db) : db_(db) {
  sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, traceStatement, this);
}

StatementRecorder::~StatementRecorder() {
  if (db_.isOpen())
    sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr);
}

void StatementRecorder::note(const QString &sql) {
  if (!statements_.contains(sql))
    statements_ << sql;
}

QStringList LargeTables() {
  return {QStringLiteral("Sell"),          QStringLiteral("WuPin"),         QStringLiteral("ZhangWu"),
          QStringLiteral("JiaoBanDetail"), QStringLiteral("HuiYuan"),       QStringLiteral("ShangHuoCheHuo"),
          QStringLiteral("JieSuanXSK"),    QStringLiteral("PanDianRecord"), QStringLiteral("TuiHuo")};
}

QStringList QueryPlan(Db &db, const QString &sql) {
  Query plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
  QStringList details;
  while (plan.next())
    details << plan.value(plan.columnCount() - 1).toString();
  return details;
}

QStringList FullScans(Db &db, const QStringList &statements, const QStringList &tables,
                      CoveringScan covering) {
  QStringList scans;
  for (const QString &sql : statements) {
    if (!explainable(sql))
      continue;
    for (const QString &detail : QueryPlan(db, sql))
      if (tables.contains(scannedTable(detail, covering), Qt::CaseInsensitive))
        scans << sql.simplified() + QStringLiteral(" → ") + detail;
  }
  return scans;
}

::testing::AssertionResult ReadsNoLargeTableWhole(Db &db, const QString &sql, CoveringScan covering) {
  // A statement that neither reads nor writes rows is skipped by FullScans, so it passes.
  const QStringList scans = FullScans(db, {sql}, LargeTables(), covering);
  if (scans.isEmpty())
    return ::testing::AssertionSuccess();
  // The plan is asked for again so the failure shows all its lines, not only the scans.
  return ::testing::AssertionFailure() << "reads a large table whole: " << scans.join("; ").toStdString()
                                       << "\n  plan: " << QueryPlan(db, sql).join(" | ").toStdString();
}

::testing::AssertionResult NoneReadsALargeTableWhole(Db &db, const QStringList &statements) {
  const QStringList scans = FullScans(db, statements);
  if (scans.isEmpty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "read a large table whole:\n  " << scans.join("\n  ").toStdString();
}
