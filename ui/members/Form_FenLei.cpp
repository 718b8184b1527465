/*
 * Runs the category picker. The constructor loads the tree from the given table and selects the
 * first top-level node. OK, a double click or Enter on the tree all go through BitBtn_OKClick.
 * That method refuses when the root has no children, or when the root or nothing is selected;
 * otherwise it keeps the node's info and text and accepts. PickHuiYuanFenLei wraps a modal run
 * over the HuiYuanFenLei table.
 */
#include "ui/members/Form_FenLei.h"

#include "data/Prompts.h"
#include "ui/members/MemberDialogParts.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_FenLei::TForm_FenLei(Db &db, const QString &table, QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_FenLei"));
  setWindowTitle(QStringLiteral("选择所属分类"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_FenLei::BitBtn_OKClick);
  connect(TreeView_FenLei, &QTreeWidget::itemDoubleClicked, this, &TForm_FenLei::BitBtn_OKClick);
  LoadTree(db, QStringLiteral("0"), table, nullptr, TreeView_FenLei);
  if (TreeView_FenLei->topLevelItemCount() > 0)
    TreeView_FenLei->setCurrentItem(TreeView_FenLei->topLevelItem(0));
}

void TForm_FenLei::buildLayout() {
  TreeView_FenLei = new QTreeWidget(this);
  TreeView_FenLei->setObjectName(QStringLiteral("TreeView_FenLei"));
  TreeView_FenLei->setHeaderHidden(true);
  TreeView_FenLei->setColumnCount(1);
  TreeView_FenLei->setSelectionMode(QAbstractItemView::SingleSelection);
  // Mouse events land on the viewport, so watching it lets eventFilter hand right clicks to
  // SelectNodeOnRightClick.
  TreeView_FenLei->viewport()->installEventFilter(this);

  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel, QStringLiteral("关闭"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TreeView_FenLei, 1);
  layout->addLayout(buttons);
  resize(260, 360);
}

bool TForm_FenLei::eventFilter(QObject *watched, QEvent *event) {
  SelectNodeOnRightClick(TreeView_FenLei, watched, event);
  // The helper only looks at the event; the base filter still decides whether it goes on.
  return TForm_DialogTemplate::eventFilter(watched, event);
}

bool TForm_FenLei::enterPressed(QWidget *field) {
  if (field != TreeView_FenLei)
    return false;
  BitBtn_OKClick();
  return true;
}

void TForm_FenLei::BitBtn_OKClick() {
  const QTreeWidgetItem *root = TreeView_FenLei->topLevelItem(0);
  const QTreeWidgetItem *node = TreeView_FenLei->currentItem();
  // Only the first top-level node counts as the root, and no children under it means no categories
  // yet.
  if (!root || root->childCount() == 0) {
    // A new shop: there is nothing to choose yet, and the operator is told
    // where categories are made.
    ShowTiShi(kNoHuiYuanFenLei);
    return;
  }
  if (!node || node == root) {
    ShowTiShi(QStringLiteral("请选择一个会员分类！"));
    return;
  }
  chosen_ = NodeInfo(node);
  chosenName_ = node->text(0);
  accept();
}

// name is optional, and the category is written only when the picker was accepted.
bool PickHuiYuanFenLei(Db &db, QWidget *parent, TNodeInfo &category, QString *name) {
  TForm_FenLei picker(db, QStringLiteral("HuiYuanFenLei"), parent);
  if (picker.exec() != QDialog::Accepted)
    return false;
  category = picker.chosen();
  if (name)
    *name = picker.chosenName();
  return true;
}
