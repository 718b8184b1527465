#include "ui/cubbies/OwnerTree.h"

#include "cubbies/OwnerTreeRows.h"
#include "ui/common/Tree.h"

#include <QIcon>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Kept apart from Qt::UserRole, which the ID/PID trees use for TNodeInfo.
constexpr int OwnerIdRole = Qt::UserRole + 1;
constexpr int OwnerNameRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;

QStyle::StandardPixmap standardPixmap(int image) {
  switch (image) {
  case TreeImage_Folder:
    return QStyle::SP_DirClosedIcon;
  case TreeImage_OpenFolder:
    return QStyle::SP_DirOpenIcon;
  default:
    return QStyle::SP_FileIcon;
  }
}

// The picture of image, showing selectedImage's picture while selected.
QIcon makeTreeImageIcon(int image, int selectedImage) {
  QIcon icon = StandardNodeIcon(standardPixmap(image));
  if (selectedImage == image)
    return icon;
  const QIcon selected = StandardNodeIcon(standardPixmap(selectedImage));
  QList<QSize> sizes = selected.availableSizes();
  if (sizes.isEmpty())
    sizes = {QSize(16, 16)};
  for (const QSize &size : sizes)
    icon.addPixmap(selected.pixmap(size), QIcon::Selected);
  return icon;
}

class OwnerTreeBuilder {
public:
  OwnerTreeBuilder(QTreeWidget *tree, bool checkBoxes) : tree_(tree), checkBoxes_(checkBoxes) {}

  void build(Db &db) {
    const GeZhuTreeGroups groups = ReadGeZhuTreeGroups(db);
    tree_->clear();
    // Built apart from the tree and handed to it whole: a node added to a
    // tree that shows it tells the view of every change made to it.
    auto *root = folder(nullptr, QStringLiteral("格主列表"));
    auto *renting = folder(root, QStringLiteral("在租格主"));
    auto *notRenting = folder(root, QStringLiteral("未租格主"));
    auto *expired = folder(root, QStringLiteral("到期格主"));
    auto *inDebt = folder(root, QStringLiteral("欠款格主"));

    owners(renting, groups.renting, groups.anyOwner);
    owners(notRenting, groups.notRenting, groups.anyOwner);
    owners(expired, groups.expired, true);
    owners(inDebt, groups.inDebt, true);
    tree_->addTopLevelItem(root);
    root->setExpanded(true);
  }

private:
  QTreeWidgetItem *folder(QTreeWidgetItem *parent, const QString &caption) {
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    node->setText(0, caption);
    SetTreeNodeImage(node, TreeImage_Folder, TreeImage_OpenFolder);
    if (checkBoxes_) {
      node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
      node->setCheckState(0, Qt::Unchecked);
    }
    return node;
  }

  // The group's owners; its caption counts them unless counted is false
  // (an empty owner table leaves the first two captions bare).
  void owners(QTreeWidgetItem *group, const QList<GeZhuTreeOwner> &list, bool counted) {
    for (const GeZhuTreeOwner &one : list) {
      QTreeWidgetItem *node = AddGeZhuNode(group, one.id, one.name, one.caption);
      if (checkBoxes_) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
      }
    }
    if (counted)
      group->setText(0, group->text(0) + "(" + QString::number(list.size()) + ")");
  }

  QTreeWidget *tree_;
  bool checkBoxes_;
};

} // namespace

QIcon TreeImageIcon(int image, int selectedImage) {
  return NodeIcon(QStringLiteral("tree-image/%1/%2").arg(image).arg(selectedImage),
                  [=] { return makeTreeImageIcon(image, selectedImage); });
}

void SetTreeNodeImage(QTreeWidgetItem *node, int image, int selectedImage) {
  node->setIcon(0, TreeImageIcon(image, selectedImage));
  node->setData(0, ImageRole, image);
}

void FillGeZhuTree(Db &db, QTreeWidget *tree) { OwnerTreeBuilder(tree, false).build(db); }

void FillGeZhuCheckTree(Db &db, QTreeWidget *tree) { OwnerTreeBuilder(tree, true).build(db); }

QTreeWidgetItem *AddGeZhuNode(QTreeWidgetItem *parent, qint64 id, const QString &name,
                              const QString &caption) {
  auto *node = new QTreeWidgetItem(parent);
  node->setText(0, caption.isEmpty() ? name : caption);
  SetTreeNodeImage(node, TreeImage_Owner, TreeImage_Owner);
  node->setData(0, OwnerIdRole, id);
  node->setData(0, OwnerNameRole, name);
  return node;
}

std::optional<qint64> GeZhuNodeID(const QTreeWidgetItem *node) {
  if (!node)
    return std::nullopt;
  const QVariant id = node->data(0, OwnerIdRole);
  return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

QString GeZhuNodeName(const QTreeWidgetItem *node) {
  return node ? node->data(0, OwnerNameRole).toString() : QString();
}

int TreeNodeImage(const QTreeWidgetItem *node) { return node ? node->data(0, ImageRole).toInt() : -1; }

QString CheckedGeZhuIDs(const QTreeWidget *tree) {
  QStringList ids;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
    if ((*it)->checkState(0) == Qt::Checked)
      if (const auto id = GeZhuNodeID(*it))
        ids << QString::number(*id);
  return ids.join(',');
}
