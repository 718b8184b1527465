#pragma once
// The program's self-referencing tables (a row's PID is its parent's ID, 0 at
// the top), as rows: the checks a tree's table name and IDs pass, and the
// deletion of a subtree. Shown as a tree by ui/common/Tree.h.

#include <QList>
#include <QString>

#include <array>

class Db;

// The tables LoadTree and DeleteTree work on: each has ID, PID, Name, ZheKou
// and JiaGeField. Any other name is refused, as the name becomes SQL text.
inline constexpr std::array<const char *, 1> kTreeTables = {"HuiYuanFenLei"};

// The table's name as the program spells it; throws DbError (Usage) for a
// name not in kTreeTables, as the name becomes SQL text.
QString TreeTableName(const QString &table);
// A row ID given as text; throws DbError (Usage) when it is not a whole number.
qint64 TreeRowId(const QString &id);

// The row id and every row below it, the row first and then level by level,
// each once even where the table holds a cycle. Throws as TreeTableName does.
QList<qint64> TreeSubtreeIds(Db &db, qint64 id, const QString &table);

// Deletes the row nodeId and every row below it, in one transaction. A
// top-level row (PID 0) is never deleted, only what lies below it. Stops at
// rows already met, so a cycle ends. Throws as LoadTree does.
void DeleteTree(Db &db, const QString &nodeId, const QString &table);
