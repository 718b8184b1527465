/*
 * Loads a self-referencing table into a QTreeWidget breadth-first, using one query that is rebound
 * for each parent. Each new item gets the shared folder icon and its row's TNodeInfo, stored under
 * NodeInfoRole through SetNodeInfo. Icons come from a map keyed by string that is created on first
 * use and deleted by a Qt post routine when the application object is destroyed.
 * SelectNodeOnRightClick is meant to be called from an event filter.
 */
#include "ui/common/Tree.h"

#include "data/Db.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QQueue>
#include <QSet>
#include <QTreeWidget>

#include <map>
#include <vector>

namespace {

// Column 0 under this role holds the TNodeInfo that NodeInfo and SetNodeInfo read and write.
constexpr int NodeInfoRole = Qt::UserRole;

struct TreeRow {
  qint64 id;
  QString name;
  TNodeInfo info;
};

// The rows directly below parent, in ID order.
std::vector<TreeRow> childRows(Query &children, qint64 parent) {
  std::vector<TreeRow> rows;
  // The same Query is rebound to each parent's ID instead of being built again for every level.
  children.bind(":PID", parent);
  while (children.next()) {
    TreeRow row;
    row.id = children.value("ID").toLongLong();
    row.name = children.value("Name").toString();
    // ID is read twice: as a number to drive the walk and as text for the node record. The
    // record's code stays 0.
    row.info.ID = children.value("ID").toString();
    row.info.PID = children.value("PID").toString();
    row.info.ZheKou = children.value("ZheKou").toString();
    row.info.JiaGeField = children.value("JiaGeField").toString();
    rows.push_back(std::move(row));
  }
  return rows;
}

// The node pictures made so far. Emptied as the application object goes,
// while the pictures can still be freed.
std::map<QString, QIcon> *nodeIcons = nullptr;

// Resetting the pointer lets a NodeIcon call after this build a new map and register it again.
void forgetNodeIcons() {
  delete nodeIcons;
  nodeIcons = nullptr;
}

} // namespace

QIcon NodeIcon(const QString &key, const std::function<QIcon()> &make) {
  if (!nodeIcons) {
    nodeIcons = new std::map<QString, QIcon>;
    qAddPostRoutine(forgetNodeIcons);
  }
  auto found = nodeIcons->find(key);
  // make runs only on a miss. A later call with the same key returns the first icon, whatever make
  // it passes.
  if (found == nodeIcons->end())
    found = nodeIcons->emplace(key, make()).first;
  return found->second;
}

QIcon StandardNodeIcon(QStyle::StandardPixmap which) {
  // The "standard/" prefix keeps style pictures apart from other keys unless a caller uses the
  // same prefix.
  return NodeIcon(QStringLiteral("standard/") + QString::number(int(which)),
                  [which] { return QApplication::style()->standardIcon(which); });
}

TNodeInfo NodeInfo(const QTreeWidgetItem *node) {
  // A null node gives a default TNodeInfo, as does a node whose role holds no TNodeInfo.
  return node ? node->data(0, NodeInfoRole).value<TNodeInfo>() : TNodeInfo{};
}

void SetNodeInfo(QTreeWidgetItem *node, const TNodeInfo &info) {
  node->setData(0, NodeInfoRole, QVariant::fromValue(info));
}

QIcon TreeNodeIcon() { return StandardNodeIcon(QStyle::SP_DirIcon); }

void LoadTree(Db &db, const QString &parentId, const QString &table, QTreeWidgetItem *parentNode,
              QTreeWidget *tree) {
  // Table and ID are converted before any query runs, so a bad table name or ID throws before the
  // tree changes.
  const QString name = TreeTableName(table);
  const qint64 start = TreeRowId(parentId);
  // Without a tree, the parent's tree is used. If the parent is in no tree, tree stays null and
  // nodes are still added under the parent, but nothing is expanded.
  if (!tree && parentNode)
    tree = parentNode->treeWidget();
  if (!tree && !parentNode)
    throw DbError(DbError::Kind::Usage, 0, "LoadTree needs a tree or a parent node");

  Query children(db,
                 "SELECT ID, PID, Name, ZheKou, JiaGeField FROM " + name + " WHERE PID = :PID ORDER BY ID");
  const QIcon icon = TreeNodeIcon();
  // Level by level rather than by recursion: a deep table cannot exhaust the
  // stack, and the set of rows met ends a cycle.
  QSet<qint64> met{start};
  QQueue<std::pair<qint64, QTreeWidgetItem *>> pending;
  pending.enqueue({start, parentNode});
  while (!pending.isEmpty()) {
    const auto [id, node] = pending.dequeue();
    for (TreeRow &row : childRows(children, id)) {
      if (met.contains(row.id))
        continue;
      met.insert(row.id);
      // With no parent node, the children become top-level items of the tree.
      auto *child = node ? new QTreeWidgetItem(node) : new QTreeWidgetItem(tree);
      child->setText(0, row.name);
      child->setIcon(0, icon);
      SetNodeInfo(child, row.info);
      pending.enqueue({row.id, child});
    }
  }
  if (tree)
    tree->expandAll();
}

void SelectNodeOnRightClick(QTreeWidget *tree, QObject *watched, QEvent *event) {
  // Only mouse presses on the viewport count, since that is where the tree's items are drawn.
  if (!tree || watched != tree->viewport() || event->type() != QEvent::MouseButtonPress)
    return;
  const auto *mouse = static_cast<QMouseEvent *>(event);
  if (mouse->button() != Qt::RightButton)
    return;
  // A press on empty space leaves the current item unchanged. The event is not consumed, so the
  // tree's own handling still follows.
  if (QTreeWidgetItem *node = tree->itemAt(mouse->position().toPoint()))
    tree->setCurrentItem(node);
}
