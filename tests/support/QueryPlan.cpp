/*
 * Asks the engine for a statement's plan and checks its detail lines for a whole scan of one of
 * the large tables, returning GoogleTest assertion results that name the statement and its plan.
 * QueryPlan feeds FullScans; ReadsNoLargeTableWhole checks one statement and
 * NoneReadsALargeTableWhole checks a list, keeping only row statements. StatementRecorder builds
 * such a list from the connection's statement trace while it lives.
 */
#include "tests/support/QueryPlan.h"

#include "data/Db.h"

#include <QRegularExpression>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

// Statements with a plan worth reading: those that read or write rows.
bool readsOrWritesRows(const QString &sql) {
  static const QRegularExpression kind(QStringLiteral("^\\s*(select|insert|update|delete|replace|with)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  return kind.match(sql).hasMatch();
}

} // namespace

QStringList LargeTables() {
  return {QStringLiteral("Sell"),          QStringLiteral("WuPin"),   QStringLiteral("ZhangWu"),
          QStringLiteral("JiaoBanDetail"), QStringLiteral("HuiYuan"), QStringLiteral("ShangHuoCheHuo")};
}

QStringList QueryPlan(Db &db, const QString &sql) {
  Query plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
  QStringList details;
  while (plan.next())
    details << plan.value(QStringLiteral("detail")).toString();
  return details;
}

QStringList FullScans(const QStringList &plan, const QStringList &tables, CoveringScan covering) {
  // "SCAN TABLE Sell", "SCAN TABLE Sell AS s", "SCAN TABLE Sell USING INDEX x",
  // "SCAN TABLE Sell USING COVERING INDEX x"; a SEARCH finds its rows.
  static const QRegularExpression scan(
      QStringLiteral("^SCAN TABLE (\\w+)(?: AS \\w+)?( USING COVERING INDEX)?"));
  QStringList found;
  for (const QString &line : plan) {
    const QRegularExpressionMatch match = scan.match(line);
    // Example: "SCAN TABLE sell AS s" captures "sell", which matches "Sell" in the list regardless
    // of case; a SEARCH line never matches the pattern.
    if (!match.hasMatch() || !tables.contains(match.captured(1), Qt::CaseInsensitive))
      continue;
    // Group 2 holds text only for a covering index, so Allowed passes over "SCAN TABLE Sell USING
    // COVERING INDEX x", while a scan "USING INDEX x" still counts.
    if (covering == CoveringScan::Allowed && !match.captured(2).isEmpty())
      continue;
    found << line;
  }
  return found;
}

::testing::AssertionResult ReadsNoLargeTableWhole(Db &db, const QString &sql, CoveringScan covering) {
  const QStringList plan = QueryPlan(db, sql);
  const QStringList scans = FullScans(plan, LargeTables(), covering);
  if (scans.isEmpty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "reads a large table whole: " << scans.join("; ").toStdString()
                                       << "\n  statement: " << sql.simplified().toStdString()
                                       << "\n  plan: " << plan.join(" | ").toStdString();
}

::testing::AssertionResult NoneReadsALargeTableWhole(Db &db, const QStringList &statements) {
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool failed = false;
  for (const QString &sql : statements) {
    if (!readsOrWritesRows(sql))
      continue;
    const ::testing::AssertionResult one = ReadsNoLargeTableWhole(db, sql);
    if (!one) {
      // The result turns into a failure once, at the first failing statement; turning it again
      // would drop the messages already streamed into it.
      if (!failed)
        result = ::testing::AssertionFailure();
      failed = true;
      result << one.message() << "\n";
    }
  }
  return result;
}

StatementRecorder::StatementRecorder(Db &db) : db_(db) {
  sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &StatementRecorder::traced, this);
}

StatementRecorder::~StatementRecorder() {
  // The trace is only cleared while the connection is open, since a closed one has no handle to
  // unhook it from.
  if (db_.isOpen())
    sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr);
}

int StatementRecorder::traced(unsigned event, void *recorder, void *statement, void *) {
  if (event != SQLITE_TRACE_STMT)
    return 0;
  // The statement's own text, without the values of its parameters; the
  // statements of a trigger come as comments and are left out.
  const char *text = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
  if (!text)
    return 0;
  auto *self = static_cast<StatementRecorder *>(recorder);
  const QString sql = QString::fromUtf8(text);
  // A statement run many times is kept once, at the place of its first run.
  if (!self->statements_.contains(sql))
    self->statements_ << sql;
  return 0;
}
