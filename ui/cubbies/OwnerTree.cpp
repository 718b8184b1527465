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

// An owner's node keeps his ID and stored name as members, not as item data:
// the tree holds one node per owner and group, and data set on an item is a
// list of values searched and grown at every set. Its picture is shared.
class GeZhuNode : public QTreeWidgetItem {
public:
  GeZhuNode(qint64 id, const QString &name, const QString &caption, const QIcon &icon)
      : QTreeWidgetItem(UserType), id_(id), name_(name) {
    setText(0, caption.isEmpty() ? name : caption);
    setIcon(0, icon);
  }

  QVariant data(int column, int role) const override {
    if (column == 0) {
      if (role == OwnerIdRole)
        return id_;
      if (role == OwnerNameRole)
        return name_;
      if (role == ImageRole)
        return image_;
    }
    return QTreeWidgetItem::data(column, role);
  }

  void setData(int column, int role, const QVariant &value) override {
    if (column == 0 && role == OwnerIdRole)
      id_ = value.toLongLong();
    else if (column == 0 && role == OwnerNameRole)
      name_ = value.toString();
    else if (column == 0 && role == ImageRole)
      image_ = value.toInt();
    else
      QTreeWidgetItem::setData(column, role, value);
  }

private:
  qint64 id_;
  QString name_;
  int image_ = TreeImage_Owner;
};

QIcon ownerIcon() { return TreeImageIcon(TreeImage_Owner, TreeImage_Owner); }

class OwnerTreeBuilder {
public:
  OwnerTreeBuilder(QTreeWidget *tree, bool checkBoxes) : tree_(tree), checkBoxes_(checkBoxes) {}

  void build(Db &db) {
    const GeZhuTreeGroups groups = ReadGeZhuTreeGroups(db);
    tree_->clear();
    // Every row is a line of text beside a picture of one size: the view
    // need not measure each of the thousands of owners it scrolls over.
    tree_->setUniformRowHeights(true);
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
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(list.size());
    for (const GeZhuTreeOwner &one : list) {
      auto *node = new GeZhuNode(one.id, one.name, one.caption, ownerIcon_);
      if (checkBoxes_) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
      }
      nodes.append(node);
    }
    group->addChildren(nodes);
    if (counted)
      group->setText(0, group->text(0) + "(" + QString::number(list.size()) + ")");
  }

  QTreeWidget *tree_;
  bool checkBoxes_;
  const QIcon ownerIcon_ = ownerIcon();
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
  auto *node = new GeZhuNode(id, name, caption, ownerIcon());
  parent->addChild(node);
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
