#pragma once
// Trees over the program's self-referencing tables (a row's PID is its
// parent's ID, 0 at the top), shown in a QTreeWidget. Every node carries a
// TNodeInfo as its data, held by value so it goes when the node goes.

#include "common/TreeTables.h"

#include <QMetaType>
#include <QString>
#include <QStyle>

#include <functional>

class Db;
class QEvent;
class QObject;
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

// Pictures of tree and list nodes. Each is made the first time it is asked
// for under its key and then shared by every node that shows it, for the
// rest of the program: an icon made afresh for each node decodes its picture
// files again for each one, which over a shop's 2,000 owners took most of a
// second. The pictures never change while the program runs (the style stays
// the same; the skins' style sheets draw no node pictures).
QIcon NodeIcon(const QString &key, const std::function<QIcon()> &make);
// The style's standard picture (a folder, a file), through the same store.
QIcon StandardNodeIcon(QStyle::StandardPixmap which);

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

// In an event filter on the tree's viewport: a right click makes the node
// under the mouse the current one, as a left click does.
void SelectNodeOnRightClick(QTreeWidget *tree, QObject *watched, QEvent *event);
