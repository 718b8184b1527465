#include "ui/cubbies/Form_SelectGeZhu.h"

#include "ui/cubbies/OwnerTree.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_SelectGeZhu::TForm_SelectGeZhu(Db &db, QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_SelectGeZhu"));
  setWindowTitle(QStringLiteral("选择格主"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_SelectGeZhu::BitBtn_OKClick);
  connect(TreeView_KeHu, &QTreeWidget::itemDoubleClicked, this, &TForm_SelectGeZhu::BitBtn_OKClick);
  FillGeZhuTree(db, TreeView_KeHu);
}

void TForm_SelectGeZhu::buildLayout() {
  TreeView_KeHu = new QTreeWidget(this);
  TreeView_KeHu->setObjectName(QStringLiteral("TreeView_KeHu"));
  TreeView_KeHu->setHeaderHidden(true);
  TreeView_KeHu->setColumnCount(1);
  TreeView_KeHu->setSelectionMode(QAbstractItemView::SingleSelection);

  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel, QStringLiteral("关闭"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TreeView_KeHu, 1);
  layout->addLayout(buttons);
  resize(260, 420);
}

bool TForm_SelectGeZhu::enterPressed(QWidget *field) {
  if (field != TreeView_KeHu)
    return false;
  QTreeWidgetItem *node = TreeView_KeHu->currentItem();
  if (GeZhuNodeID(node)) {
    BitBtn_OKClick();
    return true;
  }
  // A group opens or closes, and the arrow keys go on in the tree: moving
  // on to "确定" would leave the operator looking for his owner with no way
  // back into the tree but the mouse.
  if (node)
    node->setExpanded(!node->isExpanded());
  return true;
}

void TForm_SelectGeZhu::BitBtn_OKClick() {
  const QTreeWidgetItem *node = TreeView_KeHu->currentItem();
  const auto id = GeZhuNodeID(node);
  if (!id)
    return;
  // The stored name, not the caption: a debt node's caption shows the debt.
  geZhuId_ = *id;
  geZhuName_ = GeZhuNodeName(node);
  accept();
}
