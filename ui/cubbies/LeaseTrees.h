#pragma once
// The cubby trees of the lease dialogs. A cubby node has the picture 2
// (TreeNodeImage); only such a node can be rented, renewed or moved to.
//
// The free-cubby tree: a root, the shelves under it, and under each shelf
// its free cubbies in number order, each carrying its GeZi.ID. The
// owner's tree: a root (owner name + "已租格子列表") and one node per
// active lease of the owner, captioned with the cubby number.

#include <QString>
#include <QtGlobal>

#include <optional>

class Db;
class QTreeWidget;
class QTreeWidgetItem;

// Clears and fills the tree; the cubby numbered preselect (without case)
// becomes the current node. The root is expanded. Database errors reach
// the caller.
void FillFreeGeZiTree(Db &db, QTreeWidget *tree, const QString &rootCaption, const QString &preselect = {});
void FillLeasedGeZiTree(Db &db, QTreeWidget *tree, const QString &ownerName, const QString &pwd,
                        const QString &preselect = {});

// Whether the node is a cubby's (picture 2).
bool IsGeZiNode(const QTreeWidgetItem *node);
// The GeZi.ID a free cubby's node carries.
std::optional<qint64> GeZiNodeID(const QTreeWidgetItem *node);
