/*
 * Dialog for picking an owner: the constructor builds a one-column tree and two buttons and fills
 * the tree with FillGeZhuTree. The OK button and a double-click on a node both go to
 * BitBtn_OKClick, which keeps the chosen node's ID and stored name and then accepts.
 */
#include "cubbies/Form_SelectGeZhu.h"

#include "cubbies/OwnerTree.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_SelectGeZhu::TForm_SelectGeZhu(Db &db, QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_SelectGeZhu"));
  setWindowTitle(QStringLiteral("选择格主"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  buildLayout();
  setCancelButton(BitBtn_Cancel);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_SelectGeZhu::BitBtn_OKClick);
  connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_SelectGeZhu::reject);
  connect(TreeView_KeHu, &QTreeWidget::itemDoubleClicked, this, &TForm_SelectGeZhu::BitBtn_OKClick);
  // The tree is filled after buildLayout, because buildLayout is what creates it.
  FillGeZhuTree(db, TreeView_KeHu);
}

void TForm_SelectGeZhu::buildLayout() {
  TreeView_KeHu = new QTreeWidget(this);
  TreeView_KeHu->setObjectName(QStringLiteral("TreeView_KeHu"));
  TreeView_KeHu->setHeaderHidden(true);
  TreeView_KeHu->setColumnCount(1);
  TreeView_KeHu->setSelectionMode(QAbstractItemView::SingleSelection);

  BitBtn_OK = new QPushButton(QStringLiteral("确定"), this);
  BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
  BitBtn_Cancel = new QPushButton(QStringLiteral("关闭"), this);
  BitBtn_Cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
  // With auto-default off, a button that has focus does not become the default button that Enter
  // presses.
  for (QPushButton *button : {BitBtn_OK, BitBtn_Cancel})
    button->setAutoDefault(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_OK);
  buttons->addWidget(BitBtn_Cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TreeView_KeHu, 1);
  layout->addLayout(buttons);
  resize(260, 420);
}

void TForm_SelectGeZhu::BitBtn_OKClick() {
  const QTreeWidgetItem *node = TreeView_KeHu->currentItem();
  const auto id = GeZhuNodeID(node);
  // When GeZhuNodeID gives no ID, the dialog stays open and keeps its previous choice.
  if (!id)
    return;
  // The stored name, not the caption: a debt node's caption shows the debt.
  geZhuId_ = QString::number(*id);
  geZhuName_ = GeZhuNodeName(node);
  accept();
}
