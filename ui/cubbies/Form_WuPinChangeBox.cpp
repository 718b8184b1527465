/*
 * Lets the operator pick one of an owner's leased cubbies and moves the goods listed in wuPinIds_
 * into it through MoveWuPinToGeZi. The tree is filled once in the constructor from the owner's
 * name and password. A double click and the OK button both go through moveToChosen, which shows
 * refusals and database errors itself. A double click closes only when the move succeeded; OK
 * closes whatever moveToChosen returned.
 */
#include "ui/cubbies/Form_WuPinChangeBox.h"

#include "cubbies/LeaseChanges.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/LeaseTrees.h"

#include <QDebug>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_WuPinChangeBox::TForm_WuPinChangeBox(const QString &wuPinIds, const QString &ownerName,
                                           const QString &ownerPwd, QWidget *parent)
    : TForm_DialogTemplate(parent), wuPinIds_(wuPinIds) {
  setObjectName(QStringLiteral("Form_WuPinChangeBox"));
  setWindowTitle(QStringLiteral("换格子（双击确定）"));
  setModal(true);
  TreeView_GeZi = new QTreeWidget(this);
  TreeView_GeZi->setObjectName(QStringLiteral("TreeView_GeZi"));
  TreeView_GeZi->setHeaderHidden(true);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(TreeView_GeZi, 1);
  outer->addLayout(buttons);
  resize(300, 420);

  // Lists only this owner's leased cubbies.
  FillLeasedGeZiTree(MyDataModule->db(), TreeView_GeZi, ownerName, ownerPwd);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_WuPinChangeBox::BitBtn_OKClick);
  // Closes only on a successful move; on failure the message has been shown and the dialog stays.
  connect(TreeView_GeZi, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (moveToChosen())
      accept();
  });
}

void TForm_WuPinChangeBox::BitBtn_OKClick() {
  moveToChosen();
  accept();
}

bool TForm_WuPinChangeBox::moveToChosen() {
  QTreeWidgetItem *node = TreeView_GeZi->currentItem();
  // No current item returns false with no prompt.
  if (!node)
    return false;
  // Group nodes are not cubbies; only a cubby node's first column is taken as the target number.
  if (!IsGeZiNode(node)) {
    ShowTiShi(QStringLiteral("请选择要调换到的格子"));
    return false;
  }
  const QString num = node->text(0);
  try {
    // The id list is passed as given.
    MoveWuPinToGeZi(MyDataModule->db(), wuPinIds_, num);
  } catch (const Refusal &r) {
    ShowRefusal(r);
    return false;
  } catch (const DbError &e) {
    ShowCommandError(e, "moving goods:");
    return false;
  }
  ShowTiShi(QStringLiteral("所选物品调换格子成功！调换到：") + num);
  return true;
}
