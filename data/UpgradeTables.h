#pragma once
// Table changes that SQLite's ALTER TABLE cannot make in one statement:
// removing a column, adding one whose default is an expression, and creating
// a table with another table's layout and rows. They follow SQLite's own
// recipe: the new table is built completely under a temporary name before
// anything is dropped, then renamed. Callers run them inside a transaction,
// so a failure leaves neither half a table nor a lost one behind.
//
// Table and column names come from the program's code, never from data; they
// are still checked to be plain identifiers before they reach SQL.

#include <QMap>
#include <QString>
#include <QStringList>

class Db;

bool TableExists(Db &db, const QString &table);

// Whether the database holds every table, index and trigger of the map
// (name -> its CREATE statement) as the map defines it, spaces aside: the
// tables the program keeps through triggers are made again when one of
// their objects is missing or was defined otherwise.
bool SchemaObjectsAsDefined(Db &db, const QMap<QString, QString> &definitions);

// The column names of a table, in order.
QStringList TableColumnNames(Db &db, const QString &table);

// The parts of the table's CREATE TABLE text between its parentheses, split
// at the top-level commas: one column definition each (keys, defaults and
// collations included), then any table constraints.
QStringList TableColumnDefs(Db &db, const QString &table);

// The column a definition defines (its first word, unquoted).
QString ColumnDefName(const QString &definition);

// A new table `target` with the source's column definitions and its rows.
// `overrides` maps a column name to the definition it gets instead. Fails
// when the target exists.
void CopyTableAs(Db &db, const QString &source, const QString &target,
                 const QMap<QString, QString> &overrides = {});

// Gives a table new column definitions. Rows keep the values of the columns
// both layouts have; the indexes and the autonumber counter are kept, so an
// ID is never handed out twice.
void RebuildTable(Db &db, const QString &table, const QStringList &columnDefs);

void DropColumnByRebuild(Db &db, const QString &table, const QString &column);
// For a column whose default is not a constant (the insert time), which
// ALTER TABLE ADD COLUMN refuses.
void AddColumnByRebuild(Db &db, const QString &table, const QString &columnDef);
