/*
 * Shows the owners in a window that stays on top. The owners are read by ReadGeZhuTreeGroups and
 * placed in four groups under one top node. Each owner gets a blue or grey "Q" badge depending on
 * whether his QQ field is blank. The badge's image number is also stored under ImageRole, so
 * nodeImage can report it later. A double click reads the node's info, where ID is the owner id
 * and PID is his QQ, and either opens a chat or prompts. The window size comes from the settings
 * in the constructor and is written back in the destructor.
 */
#include "ui/members/Form_QQList.h"

#include "common/Util.h"
#include "cubbies/OwnerTreeRows.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/DesktopOpen.h"
#include "ui/common/RememberedSizes.h"
#include "ui/common/Tree.h"

#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds the QQImage value of every node built here; nodeImage reads it back.
constexpr int ImageRole = Qt::UserRole + 3;
constexpr int kImageSize = 20;

// A round badge with "Q": coloured for an owner with a QQ number, grey
// without one.
QIcon qqBadge(const QColor &colour) {
  // The circle is inset by one pixel on each side, 18×18 inside the 20×20 picture, so its
  // antialiased edge is not clipped.
  QPixmap picture(kImageSize, kImageSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1, 1, kImageSize - 2, kImageSize - 2));
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Q"));
  return QIcon(picture);
}

// Only HasQQ and NoQQ get a badge. Every other value, Group and GroupSelected included, gets a
// closed folder icon, with an open-folder picture for its Selected mode.
QIcon makeImageIcon(int image) {
  switch (image) {
  case TForm_QQList::QQImage_HasQQ:
    return qqBadge(QColor(30, 144, 255));
  case TForm_QQList::QQImage_NoQQ:
    return qqBadge(QColor(160, 160, 160));
  default: {
    QIcon icon = StandardNodeIcon(QStyle::SP_DirClosedIcon);
    icon.addPixmap(StandardNodeIcon(QStyle::SP_DirOpenIcon).pixmap(kImageSize), QIcon::Selected);
    return icon;
  }
  }
}

// Drawn once and shared by every node: each owner drawing his own badge
// made the list of a big shop slow to open.
QIcon imageIcon(int image) {
  // The cache key is the image number under a fixed prefix, e.g. "qq-list/1" for an owner without
  // QQ.
  return NodeIcon(QStringLiteral("qq-list/") + QString::number(image),
                  [image] { return makeImageIcon(image); });
}

QTreeWidgetItem *groupNode(QTreeWidgetItem *parent, const QString &caption) {
  auto *node = new QTreeWidgetItem(parent);
  node->setText(0, caption);
  node->setIcon(0, imageIcon(TForm_QQList::QQImage_Group));
  node->setData(0, ImageRole, int(TForm_QQList::QQImage_Group));
  return node;
}

// The group's owners; its caption counts them unless counted is false.
void addOwners(QTreeWidgetItem *group, const QList<GeZhuTreeOwner> &owners, bool counted) {
  for (const GeZhuTreeOwner &owner : owners) {
    auto *node = new QTreeWidgetItem(group);
    node->setText(0, owner.caption);
    // A QQ field of only spaces counts as none, yet PID keeps the raw text, so the double-click
    // handler trims it again.
    const int image = owner.qq.trimmed().isEmpty() ? TForm_QQList::QQImage_NoQQ : TForm_QQList::QQImage_HasQQ;
    node->setIcon(0, imageIcon(image));
    node->setData(0, ImageRole, image);
    TNodeInfo info;
    info.ID = QString::number(owner.id);
    info.PID = owner.qq;
    SetNodeInfo(node, info);
  }
  // For example, three expired owners give "到期格主(3)". An empty counted group shows "(0)".
  if (counted)
    group->setText(0, group->text(0) + "(" + QString::number(owners.size()) + ")");
}

} // namespace

// With Qt::Window the widget is a window of its own even when it has a parent.
TForm_QQList::TForm_QQList(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form_QQList"));
  setWindowTitle(QStringLiteral("联系格主"));
  setAttribute(Qt::WA_DeleteOnClose);
  sizes_ = new RememberedSizes(this);
  // The defaults are 196 wide and 470 high, used when the settings hold no size yet.
  sizes_->windowSize(QStringLiteral("Form_QQList_Width"), 196, QStringLiteral("Form_QQList_Height"), 470);

  RzTreeView_GeZhuList = new QTreeWidget(this);
  RzTreeView_GeZhuList->setObjectName(QStringLiteral("RzTreeView_GeZhuList"));
  RzTreeView_GeZhuList->setHeaderHidden(true);
  RzTreeView_GeZhuList->setIconSize(QSize(kImageSize, kImageSize));
  RzTreeView_GeZhuList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RzTreeView_GeZhuList->setExpandsOnDoubleClick(true);
  RzTreeView_GeZhuList->setProperty("keepLook", true);
  // The window is narrow: a long caption ("name(25.5元)") scrolls rather
  // than losing its amount.
  RzTreeView_GeZhuList->header()->setStretchLastSection(false);
  RzTreeView_GeZhuList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RzTreeView_GeZhuList);
  connect(RzTreeView_GeZhuList, &QTreeWidget::itemDoubleClicked, this,
          &TForm_QQList::RzTreeView_GeZhuListDblClick);

  FillQQTree(RzTreeView_GeZhuList);
}

// The window frees itself on close, so its size is stored each time one is closed.
TForm_QQList::~TForm_QQList() { sizes_->store(); }

// No open window is reused: every call makes another one.
TForm_QQList *TForm_QQList::Open(QWidget *parent) {
  auto *window = new TForm_QQList(parent);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void TForm_QQList::FillQQTree(QTreeWidget *tree) {
  // Without this, a second fill would add a second top node.
  tree->clear();
  // Filled apart from the tree and handed to it whole, so the view is not
  // told of every node.
  auto *top = new QTreeWidgetItem;
  top->setText(0, QStringLiteral("格主列表"));
  top->setIcon(0, imageIcon(QQImage_Group));
  top->setData(0, ImageRole, int(QQImage_Group));
  auto *renting = groupNode(top, QStringLiteral("在租格主"));
  auto *notRenting = groupNode(top, QStringLiteral("未租格主"));
  auto *expired = groupNode(top, QStringLiteral("到期格主"));
  auto *inDebt = groupNode(top, QStringLiteral("欠款格主"));
  // If the read fails, the four groups stay empty and uncounted, but the top node is still added
  // below.
  try {
    const GeZhuTreeGroups groups = ReadGeZhuTreeGroups(MyDataModule->db());
    // The renting and not-renting captions get counts only when groups.anyOwner is set; the
    // expired and in-debt groups are always counted.
    addOwners(renting, groups.renting, groups.anyOwner);
    addOwners(notRenting, groups.notRenting, groups.anyOwner);
    addOwners(expired, groups.expired, true);
    addOwners(inDebt, groups.inDebt, true);
  } catch (const std::exception &e) {
    ShowCommandError(e, "QQ list:");
  }
  tree->addTopLevelItem(top);
  top->setExpanded(true);
}

int TForm_QQList::nodeImage(const QTreeWidgetItem *node) {
  // A null node gives -1, which matches no QQImage value.
  return node ? node->data(0, ImageRole).toInt() : -1;
}

void TForm_QQList::RzTreeView_GeZhuListDblClick() {
  const QTreeWidgetItem *node = RzTreeView_GeZhuList->currentItem();
  const TNodeInfo info = NodeInfo(node);
  // Only owner nodes get an ID from addOwners. Group and top nodes return here and are left to the
  // tree's own expand-on-double-click.
  if (info.ID.isEmpty())
    return;
  if (info.PID.trimmed().isEmpty())
    ShowTiShi(node->text(0) + QStringLiteral("没有留下QQ号码"));
  else
    OpenQQChat(info.PID);
}

void TForm_QQList::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Every key except Escape goes on to the normal handling.
  QWidget::keyPressEvent(event);
}
