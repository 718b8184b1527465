/*
 * Fills a QTreeWidget with owners under the root "格主列表", in four folders. An owner with an active
 * lease goes under "在租格主", and any other owner under "未租格主". The same owner can also appear under
 * "到期格主" and "欠款格主". Each node carries the owner's ID and name and its image in item data roles,
 * which GeZhuNodeID, GeZhuNodeName and TreeNodeImage read back. In the check variant every node
 * can be checked, and the folders are auto-tristate so their state follows their children.
 */
#include "cubbies/OwnerTree.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Kept apart from Qt::UserRole, which the ID/PID trees use for TNodeInfo.
constexpr int OwnerIdRole = Qt::UserRole + 1;
constexpr int OwnerNameRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;

// Any image other than the two folder images, such as TreeImage_Owner, gets the file icon.
QIcon standardIcon(int image) {
  QStyle *style = QApplication::style();
  switch (image) {
  case TreeImage_Folder:
    return style->standardIcon(QStyle::SP_DirClosedIcon);
  case TreeImage_OpenFolder:
    return style->standardIcon(QStyle::SP_DirOpenIcon);
  default:
    return style->standardIcon(QStyle::SP_FileIcon);
  }
}

class OwnerTreeBuilder {
public:
  OwnerTreeBuilder(QTreeWidget *tree, bool checkBoxes) : tree_(tree), checkBoxes_(checkBoxes) {}

  void build(Db &db) {
    // The tree is cleared first, so filling it again does not duplicate the nodes.
    tree_->clear();
    auto *root = folder(nullptr, QStringLiteral("格主列表"));
    tree_->addTopLevelItem(root);
    auto *renting = folder(root, QStringLiteral("在租格主"));
    auto *notRenting = folder(root, QStringLiteral("未租格主"));
    auto *expired = folder(root, QStringLiteral("到期格主"));
    auto *inDebt = folder(root, QStringLiteral("欠款格主"));

    addByLease(db, renting, notRenting);
    addExpired(db, expired);
    addInDebt(db, inDebt);
    root->setExpanded(true);
  }

private:
  QTreeWidgetItem *folder(QTreeWidgetItem *parent, const QString &caption) {
    // A folder without a parent is a loose item, which build adds at the top level.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    node->setText(0, caption);
    node->setIcon(0, TreeImageIcon(TreeImage_Folder, TreeImage_OpenFolder));
    node->setData(0, ImageRole, int(TreeImage_Folder));
    if (checkBoxes_) {
      node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
      node->setCheckState(0, Qt::Unchecked);
    }
    return node;
  }

  void owner(QTreeWidgetItem *group, const Query &row, const QString &caption) {
    auto *node = new QTreeWidgetItem(group);
    node->setText(0, caption);
    node->setIcon(0, TreeImageIcon(TreeImage_Owner, TreeImage_Owner));
    node->setData(0, ImageRole, int(TreeImage_Owner));
    node->setData(0, OwnerIdRole, row.value("ID").toLongLong());
    node->setData(0, OwnerNameRole, row.value("Name").toString());
    if (checkBoxes_) {
      node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
      node->setCheckState(0, Qt::Unchecked);
    }
  }

  static void appendCount(QTreeWidgetItem *group, int count) {
    // An example: "到期格主" with 3 owners becomes "到期格主(3)".
    group->setText(0, group->text(0) + "(" + QString::number(count) + ")");
  }

  // Every owner once, under "在租格主" when he holds an active lease.
  void addByLease(Db &db, QTreeWidgetItem *renting, QTreeWidgetItem *notRenting) {
    // The State test sits in the join, so an owner without an active lease still gets one row with
    // a NULL State. Distinct folds several active leases into a single row.
    Query rows(db, "select distinct KeHu.ID, KeHu.Name, ZuLin.State From KeHu "
                   "LEFT JOIN ZuLin on (KeHu.ID = ZuLin.KeHuID and ZuLin.State = 0) "
                   "order by KeHu.Name, KeHu.ID");
    int rentingCount = 0;
    int notRentingCount = 0;
    bool any = false;
    while (rows.next()) {
      any = true;
      const bool hasLease = !rows.value("State").isNull();
      owner(hasLease ? renting : notRenting, rows, rows.value("Name").toString());
      ++(hasLease ? rentingCount : notRentingCount);
    }
    // An empty owner table leaves both captions bare.
    if (any) {
      appendCount(notRenting, notRentingCount);
      appendCount(renting, rentingCount);
    }
  }

  // Owners with an active lease that ended before now, earlier today included.
  void addExpired(Db &db, QTreeWidgetItem *expired) {
    Query rows(db, "select distinct KeHu.ID, KeHu.Name From KeHu, ZuLin "
                   "where (KeHu.ID = ZuLin.KeHuID and ZuLin.State = 0 and ZuLin.EndDt < :EndDt) "
                   "order by KeHu.Name, KeHu.ID");
    rows.bind(":EndDt", Now());
    int count = 0;
    for (; rows.next(); ++count)
      owner(expired, rows, rows.value("Name").toString());
    // The count is added even when it is 0, which differs from the lease folders.
    appendCount(expired, count);
  }

  void addInDebt(Db &db, QTreeWidgetItem *inDebt) {
    // "QianKuan > 0" leaves out owners whose debt is NULL.
    Query rows(db, "select ID, Name, QianKuan From KeHu Where QianKuan > 0 order by Name, ID");
    int count = 0;
    for (; rows.next(); ++count)
      owner(inDebt, rows,
            rows.value("Name").toString() + "(" + FormatMoney(rows.value("QianKuan").toDouble()) + "元)");
    appendCount(inDebt, count);
  }

  QTreeWidget *tree_;
  bool checkBoxes_;
};

} // namespace

// When the two images differ, the icon shows the second image in the selected state. A selected
// icon with no sizes is rendered at 16×16.
QIcon TreeImageIcon(int image, int selectedImage) {
  QIcon icon = standardIcon(image);
  if (selectedImage == image)
    return icon;
  const QIcon selected = standardIcon(selectedImage);
  QList<QSize> sizes = selected.availableSizes();
  if (sizes.isEmpty())
    sizes = {QSize(16, 16)};
  for (const QSize &size : sizes)
    icon.addPixmap(selected.pixmap(size), QIcon::Selected);
  return icon;
}

void FillGeZhuTree(Db &db, QTreeWidget *tree) { OwnerTreeBuilder(tree, false).build(db); }

void FillGeZhuCheckTree(Db &db, QTreeWidget *tree) { OwnerTreeBuilder(tree, true).build(db); }

std::optional<qint64> GeZhuNodeID(const QTreeWidgetItem *node) {
  if (!node)
    return std::nullopt;
  const QVariant id = node->data(0, OwnerIdRole);
  // Folder nodes carry no owner ID, so they give nothing.
  return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

QString GeZhuNodeName(const QTreeWidgetItem *node) {
  return node ? node->data(0, OwnerNameRole).toString() : QString();
}

// A null node gives -1.
int TreeNodeImage(const QTreeWidgetItem *node) { return node ? node->data(0, ImageRole).toInt() : -1; }
