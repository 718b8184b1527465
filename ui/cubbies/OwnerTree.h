#pragma once
// The owner tree: under the root "格主列表" the groups "在租格主",
// "未租格主", "到期格主" and "欠款格主", each captioned with its count, and
// the owners in them by name. An owner stands in exactly one of the first two
// groups and may stand in the last two as well; every node of his carries his
// KeHu.ID and the picture 2, which is how the windows tell owner nodes from
// the root and the groups.

#include <QString>
#include <QtGlobal>

#include <optional>

class Db;
class QIcon;
class QTreeWidget;
class QTreeWidgetItem;

// Pictures of tree nodes: 0 a closed folder (its selected form 1, an open
// one), 2 an owner, or a cubby in the trees of cubbies.
enum TreeImage { TreeImage_Folder = 0, TreeImage_OpenFolder = 1, TreeImage_Owner = 2, TreeImage_GeZi = 2 };
QIcon TreeImageIcon(int image, int selectedImage);
// Gives the node its picture, which TreeNodeImage reads back.
void SetTreeNodeImage(QTreeWidgetItem *node, int image, int selectedImage);

// Clears the tree and builds the owner tree in it, the root expanded. The
// check tree's nodes get check boxes; ticking a group ticks its owners.
void FillGeZhuTree(Db &db, QTreeWidget *tree);
void FillGeZhuCheckTree(Db &db, QTreeWidget *tree);

// An owner node under the parent, as the owner tree makes them: captioned
// with the caption (the name when empty), carrying the ID and stored name.
QTreeWidgetItem *AddGeZhuNode(QTreeWidgetItem *parent, qint64 id, const QString &name,
                              const QString &caption = {});

// The owner's KeHu.ID that the node carries; none for the root, the groups
// and a null node.
std::optional<qint64> GeZhuNodeID(const QTreeWidgetItem *node);
// The owner's stored name: a debt node's caption also shows the debt.
QString GeZhuNodeName(const QTreeWidgetItem *node);
// The IDs of the ticked owner nodes in tree order, joined with ",": an
// owner ticked in two groups comes twice.
QString CheckedGeZhuIDs(const QTreeWidget *tree);

// The node's picture (TreeImage); -1 for a null node.
int TreeNodeImage(const QTreeWidgetItem *node);
