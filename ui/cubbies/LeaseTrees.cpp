/*
 * Fills the lease dialogs' cubby trees from the database lookups and reads cubby nodes back. Both
 * fills clear the tree through rootNode. The free tree then hangs cubby nodes under shelf nodes;
 * the leased tree hangs them straight under the root. cubbyNode makes the node that matches
 * preselect current and expands its parent. Only free cubbies carry a GeZi.ID, so GeZiNodeID gives
 * nothing for leased-tree nodes.
 */
#include "ui/cubbies/LeaseTrees.h"

#include "cubbies/LeaseLookups.h"
#include "ui/cubbies/OwnerTree.h"

#include <QTreeWidget>

namespace {

// Kept clear of Qt::UserRole + 1 to + 3, which OwnerTree uses for owner ID, name and picture.
constexpr int GeZiIdRole = Qt::UserRole + 4;

QTreeWidgetItem *rootNode(QTreeWidget *tree, const QString &caption) {
  tree->clear();
  auto *root = new QTreeWidgetItem(tree);
  root->setText(0, caption);
  SetTreeNodeImage(root, TreeImage_Folder, TreeImage_OpenFolder);
  return root;
}

QTreeWidgetItem *cubbyNode(QTreeWidgetItem *parent, const QString &num, const QString &preselect) {
  auto *node = new QTreeWidgetItem(parent);
  node->setText(0, num);
  SetTreeNodeImage(node, TreeImage_GeZi, TreeImage_GeZi);
  if (!preselect.isEmpty() && num.compare(preselect, Qt::CaseInsensitive) == 0) {
    parent->setExpanded(true);
    node->treeWidget()->setCurrentItem(node);
  }
  return node;
}

} // namespace

void FillFreeGeZiTree(Db &db, QTreeWidget *tree, const QString &rootCaption, const QString &preselect) {
  // The lookup runs before rootNode clears the tree, so if it throws, the old tree stays as it
  // was.
  const QList<FreeGeZiShelf> shelves = ReadFreeGeZi(db);
  QTreeWidgetItem *root = rootNode(tree, rootCaption);
  for (const FreeGeZiShelf &shelf : shelves) {
    auto *shelfNode = new QTreeWidgetItem(root);
    shelfNode->setText(0, shelf.text);
    SetTreeNodeImage(shelfNode, TreeImage_Folder, TreeImage_OpenFolder);
    for (const FreeGeZiShelf::Cubby &cubby : shelf.cubbies)
      cubbyNode(shelfNode, cubby.num, preselect)->setData(0, GeZiIdRole, cubby.id);
  }
  root->setExpanded(true);
}

void FillLeasedGeZiTree(Db &db, QTreeWidget *tree, const QString &ownerName, const QString &pwd,
                        const QString &preselect) {
  const QList<ActiveLease> leases = ReadActiveLeases(db, pwd);
  QTreeWidgetItem *root = rootNode(tree, ownerName + QStringLiteral("已租格子列表"));
  for (const ActiveLease &lease : leases)
    cubbyNode(root, lease.geZi, preselect);
  root->setExpanded(true);
}

bool IsGeZiNode(const QTreeWidgetItem *node) { return node && TreeNodeImage(node) == TreeImage_GeZi; }

std::optional<qint64> GeZiNodeID(const QTreeWidgetItem *node) {
  // Shelves and the root fail the picture check; leased-tree cubbies pass it but carry no ID.
  if (!IsGeZiNode(node) || !node->data(0, GeZiIdRole).isValid())
    return std::nullopt;
  return node->data(0, GeZiIdRole).toLongLong();
}
