#include "data/SqlFile.h"

#include "data/Db.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The position of the first character that is neither blank, part of a
// comment nor a ";", from pos on.
qsizetype skipBlanksAndComments(const QByteArray &sql, qsizetype pos) {
  const qsizetype size = sql.size();
  while (pos < size) {
    const char c = sql[pos];
    if (isBlank(c) || c == ';') {
      ++pos;
    } else if (c == '-' && pos + 1 < size && sql[pos + 1] == '-') {
      const qsizetype end = sql.indexOf('\n', pos);
      pos = end < 0 ? size : end + 1;
    } else if (c == '/' && pos + 1 < size && sql[pos + 1] == '*') {
      const qsizetype end = sql.indexOf("*/", pos + 2);
      pos = end < 0 ? size : end + 2;
    } else {
      break;
    }
  }
  return pos;
}

bool isBlankSql(const QByteArray &sql) { return skipBlanksAndComments(sql, 0) >= sql.size(); }

QByteArray firstWord(const QByteArray &sql) {
  qsizetype pos = skipBlanksAndComments(sql, 0);
  const qsizetype start = pos;
  while (pos < sql.size() && isWordChar(sql[pos]))
    ++pos;
  // A statement that starts with no word is named by its first character.
  return pos > start ? sql.mid(start, pos - start).toUpper() : sql.mid(start, 1);
}

void appendStatement(QList<SqlStatement> &statements, const QByteArray &text) {
  if (isBlankSql(text))
    return;
  statements.append({int(statements.size()) + 1, text, firstWord(text)});
}

// Statements that would end the file's transaction early, open one of their
// own, change the key or reach other files are refused by the engine too,
// should one ever get past the check before the run.
int refuseOutsideStatements(void *, int action, const char *, const char *, const char *, const char *) {
  switch (action) {
  case SQLITE_TRANSACTION:
  case SQLITE_SAVEPOINT:
  case SQLITE_PRAGMA:
  case SQLITE_ATTACH:
  case SQLITE_DETACH:
    return SQLITE_DENY;
  default:
    return SQLITE_OK;
  }
}

struct Finalize {
  void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

QString statementPrefix(int number) { return QStringLiteral("第%1条语句：").arg(number); }

[[noreturn]] void statementFailed(Db &db, int number, int rc) {
  throw DbError(DbError::Kind::Sql, rc,
                statementPrefix(number) + QString::fromUtf8(sqlite3_errmsg(db.handle())));
}

// The engine reads a statement only up to a NUL byte: the rest of the file
// would be neither run nor seen.
void refuseNul(const QString &text) {
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0)
    throw DbError(
        DbError::Kind::Usage, 0,
        QStringLiteral("文件第%1行有空字符（NUL），不是SQL文本文件。").arg(text.left(nul).count('\n') + 1));
}

void refuseOtherThanDataOrSchema(const QList<SqlStatement> &statements) {
  for (const SqlStatement &statement : statements)
    if (!IsDataOrSchemaStatement(statement.keyword))
      throw DbError(DbError::Kind::Usage, 0,
                    QStringLiteral("第%1条语句（%2）不能执行：SQL文件只能修改数据和表结构。")
                        .arg(statement.number)
                        .arg(QString::fromUtf8(statement.keyword)));
}

void runStatement(Db &db, const SqlStatement &statement) {
  sqlite3_stmt *raw = nullptr;
  const char *tail = nullptr;
  sqlite3_set_authorizer(db.handle(), refuseOutsideStatements, nullptr);
  const int prepared =
      sqlite3_prepare_v2(db.handle(), statement.text.constData(), int(statement.text.size()), &raw, &tail);
  sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
  std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
  if (prepared != SQLITE_OK)
    statementFailed(db, statement.number, prepared);
  // The split and the engine agree on where a statement ends; should they
  // ever not, nothing runs that the check did not see.
  const qsizetype used = tail ? tail - statement.text.constData() : statement.text.size();
  if (!stmt || !isBlankSql(statement.text.mid(used)))
    throw DbError(DbError::Kind::Sql, 0,
                  statementPrefix(statement.number) + QStringLiteral("无法确定这条语句在哪里结束。"));
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE)
    statementFailed(db, statement.number, rc);
}

} // namespace

QList<SqlStatement> SplitSqlStatements(const QByteArray &sql) {
  QList<SqlStatement> statements;
  qsizetype start = 0;
  for (qsizetype semicolon = sql.indexOf(';'); semicolon >= 0; semicolon = sql.indexOf(';', semicolon + 1)) {
    // A ";" inside a literal, a comment or a trigger body leaves the
    // statement incomplete; the engine's own tokenizer tells.
    const QByteArray candidate = sql.mid(start, semicolon + 1 - start);
    if (!sqlite3_complete(candidate.constData()))
      continue;
    appendStatement(statements, candidate);
    start = semicolon + 1;
  }
  appendStatement(statements, sql.mid(start));
  return statements;
}

bool IsDataOrSchemaStatement(const QByteArray &keyword) {
  static const QByteArrayList allowed = {"INSERT", "REPLACE", "UPDATE", "DELETE", "CREATE",
                                         "DROP",   "ALTER",   "SELECT", "VALUES", "WITH"};
  return allowed.contains(keyword);
}

void RunSqlFile(Db &db, const QString &text) {
  if (!db.isOpen())
    throw DbError(DbError::Kind::Usage, 0, "database is not open");
  refuseNul(text);
  const QList<SqlStatement> statements = SplitSqlStatements(text.toUtf8());
  refuseOtherThanDataOrSchema(statements);
  Transaction transaction(db);
  for (const SqlStatement &statement : statements)
    runStatement(db, statement);
  transaction.commit();
}
