#pragma once
// Trees over the program's self-referencing tables (a row's PID is its
// parent's ID, 0 at the top), shown in a QTreeWidget. Every node carries a
// TNodeInfo as its data, held by value so it goes when the node goes.

#include "common/TreeTables.h"

#include <QMetaType>
#include <QString>

class Db;
class QIcon;
class QTreeWidget;
class QTreeWidgetItem;

struct TNodeInfo {
  QString ID;
  QString PID;
  QString ZheKou;
  QString JiaGeField;
  int code = 0; // the right's code, in the user manager's rights tree
};
Q_DECLARE_METATYPE(TNodeInfo)

// A node's record; an empty one when the node carries none.
TNodeInfo NodeInfo(const QTreeWidgetItem *node);
void SetNodeInfo(QTreeWidgetItem *node, const TNodeInfo &info);

// The picture of a tree node.
QIcon TreeNodeIcon();

// Adds below parentNode (the top of the tree when it is nullptr) the rows of
// the table whose PID is parentId, each with its own descendants, captioned
// with Name and carrying ID, PID, ZheKou and JiaGeField; then expands the
// whole tree. A row met a second time (the table holds a cycle) is left out.
// Throws DbError for a table not in kTreeTables, an ID that is not a whole
// number, or a database error.
void LoadTree(Db &db, const QString &parentId, const QString &table, QTreeWidgetItem *parentNode,
              QTreeWidget *tree);
