/*
 * Builds QTreeWidget nodes from a self-referencing table and deletes a row's subtree, both walked
 * breadth first with one prepared query reused per walk. Each node's TNodeInfo lives as a QVariant
 * under Qt::UserRole in column 0. Table names are checked against kTreeTables before entering SQL
 * text.
 */
#include "common/Tree.h"

#include "data/Db.h"

#include <QApplication>
#include <QIcon>
#include <QQueue>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int NodeInfoRole = Qt::UserRole;

// The table's name as the program spells it, or a refusal.
QString treeTable(const QString &table) {
  const auto known = std::find_if(kTreeTables.begin(), kTreeTables.end(),
                                  [&](const char *name) { return table == QLatin1String(name); });
  if (known == kTreeTables.end())
    throw DbError(DbError::Kind::Usage, 0, "not a tree table: " + table);
  return QLatin1String(*known);
}

qint64 rowId(const QString &id) {
  bool ok = false;
  // Blanks around the ID are dropped: " 12 " gives 12, while "" or "1a" throws.
  const qint64 value = id.trimmed().toLongLong(&ok);
  if (!ok)
    throw DbError(DbError::Kind::Usage, 0, "not a row ID: " + id);
  return value;
}

struct TreeRow {
  qint64 id;
  QString name;
  TNodeInfo info;
};

// The rows directly below parent, in ID order.
std::vector<TreeRow> childRows(Query &children, qint64 parent) {
  std::vector<TreeRow> rows;
  // The one prepared query is rebound and stepped to its end on every call; the rows are gathered
  // before any node is made from them.
  children.bind(":PID", parent);
  while (children.next()) {
    TreeRow row;
    row.id = children.value("ID").toLongLong();
    row.name = children.value("Name").toString();
    row.info.ID = children.value("ID").toString();
    row.info.PID = children.value("PID").toString();
    row.info.ZheKou = children.value("ZheKou").toString();
    row.info.JiaGeField = children.value("JiaGeField").toString();
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace

TNodeInfo NodeInfo(const QTreeWidgetItem *node) {
  return node ? node->data(0, NodeInfoRole).value<TNodeInfo>() : TNodeInfo{};
}

void SetNodeInfo(QTreeWidgetItem *node, const TNodeInfo &info) {
  node->setData(0, NodeInfoRole, QVariant::fromValue(info));
}

QIcon TreeNodeIcon() { return QApplication::style()->standardIcon(QStyle::SP_DirIcon); }

void LoadTree(Db &db, const QString &parentId, const QString &table, QTreeWidgetItem *parentNode,
              QTreeWidget *tree) {
  const QString name = treeTable(table);
  const qint64 start = rowId(parentId);
  // A parent node alone is enough: its own widget is used, for the expansion at the end.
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
  // The start counts as met, so a descendant with the start's own ID is not added.
  QQueue<std::pair<qint64, QTreeWidgetItem *>> pending;
  pending.enqueue({start, parentNode});
  while (!pending.isEmpty()) {
    const auto [id, node] = pending.dequeue();
    for (TreeRow &row : childRows(children, id)) {
      if (met.contains(row.id))
        continue;
      met.insert(row.id);
      // First-level items go under parentNode, or on the tree's top level when it is nullptr.
      // Example: from "0", row 1 (PID 0) goes on top, row 2 (PID 1) under it.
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

void DeleteTree(Db &db, const QString &nodeId, const QString &table) {
  const QString name = treeTable(table);
  const qint64 start = rowId(nodeId);

  Transaction transaction(db);
  Query children(db, "SELECT ID FROM " + name + " WHERE PID = :PID");
  // Rows with PID 0 are the tree's tops; they stay whichever way they are
  // reached.
  Query remove(db, "DELETE FROM " + name + " WHERE ID = :ID AND PID <> 0");

  QSet<qint64> met{start};
  QQueue<qint64> pending;
  pending.enqueue(start);
  while (!pending.isEmpty()) {
    const qint64 id = pending.dequeue();
    std::vector<qint64> below;
    children.bind(":PID", id);
    // Child IDs are read to the end before row id is deleted. Example: from 5 with children 6 and
    // 7, and 8 below 6, the order is 5, 6, 7, 8; were 5 a top row, only 6, 7 and 8 would go.
    while (children.next())
      below.push_back(children.value("ID").toLongLong());
    for (qint64 child : below)
      if (!met.contains(child)) {
        met.insert(child);
        pending.enqueue(child);
      }
    remove.bind(":ID", id).exec();
  }
  transaction.commit();
}
