#pragma once
// Running an SQL text file sent by the maker: data and schema changes only,
// all in one transaction, checked before anything runs.

#include <QByteArray>
#include <QList>
#include <QString>

class Db;

// One statement of an SQL text, as the engine's tokenizer ends it (a ";"
// outside literals, comments and trigger bodies), numbered from 1 without
// the blank ones. keyword is its first word in capitals.
struct SqlStatement {
  int number = 0;
  QByteArray text;
  QByteArray keyword;
};

// Splits UTF-8 SQL text without a NUL byte into its statements. The last
// statement may go without its ";".
QList<SqlStatement> SplitSqlStatements(const QByteArray &sql);

// Whether a statement starting with this keyword changes data or the schema
// (or only reads): everything else (PRAGMA, ATTACH, DETACH, VACUUM,
// transaction control, ...) could change the key, other files or the
// file's transaction.
bool IsDataOrSchemaStatement(const QByteArray &keyword);

// Runs every statement of the text in one transaction. Before anything
// runs, a text with a NUL byte and every statement that is not a data or
// schema change are refused with a DbError naming the line or the
// statement. On the first failing statement everything is rolled back and
// the DbError names the statement's number and the engine's message.
void RunSqlFile(Db &db, const QString &text);
