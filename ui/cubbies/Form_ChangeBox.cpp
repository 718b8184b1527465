/*
 * Shows a tree of free cubbies beside two detail boxes. The old cubby's box is filled once from
 * oldNum_; the new cubby's box is refilled by selectNode each time the tree's current node
 * changes. The OK click takes the current node's id, asks for confirmation, checks the signed
 * amount, and calls ChangeBox. On success it tells the main window and shows the old and new cubby
 * numbers.
 */
#include "ui/cubbies/Form_ChangeBox.h"

#include "common/WindowMessages.h"
#include "cubbies/LeaseChanges.h"
#include "cubbies/LeaseLookups.h"
#include "cubbies/LeaseTerms.h"
#include "data/AmountCheck.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/LeaseTermFields.h"
#include "ui/cubbies/LeaseTrees.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TForm_ChangeBox::TForm_ChangeBox(const QString &oldNum, QWidget *parent)
    : TForm_DialogTemplate(parent), oldNum_(oldNum) {
  setObjectName(QStringLiteral("Form_ChangeBox"));
  setWindowTitle(QStringLiteral("换格子"));
  setModal(true);
  auto *pages = new QTabWidget(this);
  TreeView_GeZi = new QTreeWidget(pages);
  TreeView_GeZi->setObjectName(QStringLiteral("TreeView_GeZi"));
  TreeView_GeZi->setHeaderHidden(true);
  pages->addTab(TreeView_GeZi, QStringLiteral("格子列表"));
  pages->setMinimumWidth(200);
  GroupBox_Old = new GeZiDetailsBox(QStringLiteral("老格子信息"), QString(), this);
  GroupBox_New = new GeZiDetailsBox(QStringLiteral("新格子信息"), QStringLiteral("New"), this);
  LabeledEdit_AddZuJin = new QLineEdit(QStringLiteral("0"), this);
  LabeledEdit_AddZuJin->setObjectName(QStringLiteral("LabeledEdit_AddZuJin"));
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);

  auto *amount = new QHBoxLayout;
  amount->addWidget(new QLabel(QStringLiteral("增加租金："), this));
  amount->addWidget(LabeledEdit_AddZuJin, 1);
  amount->addWidget(new QLabel(QStringLiteral("元"), this));
  auto *right = new QVBoxLayout;
  right->addWidget(GroupBox_Old);
  right->addWidget(GroupBox_New);
  right->addLayout(amount);
  right->addWidget(new QLabel(QStringLiteral("提示：增加租金用正数表示，退还租金用负数表示"), this));
  right->addStretch();
  right->addLayout(buttons);
  auto *outer = new QHBoxLayout(this);
  outer->addWidget(pages);
  outer->addLayout(right, 1);
  resize(720, 460);

  Db &db = MyDataModule->db();
  // The tree is filled once, at construction, and is not refreshed while the dialog is open.
  FillFreeGeZiTree(db, TreeView_GeZi, QStringLiteral("可换格子列表"));
  // If the old cubby cannot be read, its box stays empty and selectNode counts its rent as 0.
  if (const auto d = ReadGeZiDetailsByNum(db, oldNum_))
    GroupBox_Old->showDetails(*d);
  connect(TreeView_GeZi, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *node) { selectNode(node); });
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_ChangeBox::BitBtn_OKClick);
}

// A dearer cubby suggests the difference; otherwise the amount stays.
void TForm_ChangeBox::selectNode(QTreeWidgetItem *node) {
  // Cleared first, so a node with no cubby id, or one whose details cannot be read, leaves the new
  // box empty and the amount untouched.
  GroupBox_New->clearDetails();
  const auto id = GeZiNodeID(node);
  if (!id)
    return;
  const auto d = ReadGeZiDetails(MyDataModule->db(), *id);
  if (!d)
    return;
  GroupBox_New->showDetails(*d);
  const double oldZuJin = AmountOf(GroupBox_Old->zuJin()).value_or(0);
  const double newZuJin = AmountOf(d->zuJin).value_or(0);
  // Unreadable rents count as 0. For example, old 100 and new 150 put 50 in the amount field; a
  // new rent of 80 leaves whatever the field already held.
  if (newZuJin > oldZuJin)
    LabeledEdit_AddZuJin->setText(FormatMoney(newZuJin - oldZuJin));
}

void TForm_ChangeBox::BitBtn_OKClick() {
  const auto newId = GeZiNodeID(TreeView_GeZi->currentItem());
  if (!newId) {
    accept();
    return;
  }
  if (AskTiShi(QStringLiteral("确定要换格子？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes) {
    accept();
    return;
  }
  // An empty amount becomes 0, so a move with no change in money passes the check.
  if (LabeledEdit_AddZuJin->text().trimmed().isEmpty())
    LabeledEdit_AddZuJin->setText(QStringLiteral("0"));
  // A rise is paid in, a cut paid back.
  const auto amount = CheckedAmount(LabeledEdit_AddZuJin->text(), kSignedMoneyRange);
  if (!amount) {
    ShowTiShiIcon(kQingShuRuShuZi, TiShi_IconError);
    LabeledEdit_AddZuJin->setFocus();
    LabeledEdit_AddZuJin->selectAll();
    return;
  }
  QString newNum;
  try {
    // ChangeBox returns the new cubby's number, which is used in the success message.
    newNum = ChangeBox(MyDataModule->db(), oldNum_, *newId, *amount);
  } catch (const Refusal &r) {
    ShowRefusal(r);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "moving a lease:");
    return;
  }
  // A refused or failed move has already returned by here, so the main window is told only after a
  // move has been made.
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  ShowTiShi(oldNum_ + QStringLiteral("->") + newNum + QStringLiteral(" 换格子完成！"));
  accept();
}
