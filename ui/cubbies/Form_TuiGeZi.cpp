/*
 * Shows one lease's details, takes a refund amount and ends that lease through TuiGeZi. The
 * constructor builds the list, the refund field and the button row, then fills the list once from
 * ReadLeaseInfo for zuLinId_; nothing is read again later. The OK click checks the amount, calls
 * TuiGeZi, and on success tells the main window and accepts. A refusal or database error is shown
 * and leaves the dialog open so the operator can correct or cancel.
 */
#include "ui/cubbies/Form_TuiGeZi.h"

#include "common/WindowMessages.h"
#include "cubbies/LeaseChanges.h"
#include "cubbies/LeaseLookups.h"
#include "cubbies/LeaseTerms.h"
#include "data/AmountCheck.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used twice: as the key-filter prompt on the refund field, and when the amount fails
// CheckedAmount on OK.
const QString kRefundRefusal = QStringLiteral("请输入数字!");

} // namespace

// The cubby number argument is unnamed and unused, so the lease id alone decides which lease is
// ended.
TForm_TuiGeZi::TForm_TuiGeZi(qint64 zuLinId, const QString &, QWidget *parent)
    : TForm_DialogTemplate(parent), zuLinId_(zuLinId) {
  setObjectName(QStringLiteral("Form_TuiGeZi"));
  setWindowTitle(QStringLiteral("退格子"));
  setModal(true);
  ListView_ZuLin = new QTreeWidget(this);
  ListView_ZuLin->setObjectName(QStringLiteral("ListView_ZuLin"));
  ListView_ZuLin->setRootIsDecorated(false);
  ListView_ZuLin->setHeaderLabels({QStringLiteral("租赁信息"), QStringLiteral("值")});
  ListView_ZuLin->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Starts at "0", so an untouched field refunds nothing.
  LabeledEdit_TuiHuan = new QLineEdit(QStringLiteral("0"), this);
  LabeledEdit_TuiHuan->setObjectName(QStringLiteral("LabeledEdit_TuiHuan"));
  InstallNumberKeys(LabeledEdit_TuiHuan, QStringLiteral("0123456789."), kRefundRefusal, TiShi_IconNone);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *refund = new QHBoxLayout;
  refund->addWidget(new QLabel(QStringLiteral("退还金额："), this));
  refund->addWidget(LabeledEdit_TuiHuan, 1);
  refund->addWidget(new QLabel(QStringLiteral("元"), this));
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(ListView_ZuLin, 1);
  outer->addLayout(refund);
  outer->addLayout(buttons);
  resize(360, 400);

  for (const LeaseInfoLine &line : ReadLeaseInfo(MyDataModule->db(), zuLinId_))
    ListView_ZuLin->addTopLevelItem(new QTreeWidgetItem(QStringList{line.caption, line.value}));
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_TuiGeZi::BitBtn_OKClick);
}

void TForm_TuiGeZi::BitBtn_OKClick() {
  // An emptied field is taken as a zero refund rather than an error, and the field shows the 0
  // that is used.
  if (LabeledEdit_TuiHuan->text().trimmed().isEmpty())
    LabeledEdit_TuiHuan->setText(QStringLiteral("0"));
  // Empty when the text is not a number within kMoneyRange; the value is only dereferenced after
  // this check.
  const auto refund = CheckedAmount(LabeledEdit_TuiHuan->text(), kMoneyRange);
  if (!refund) {
    ShowTiShi(kRefundRefusal);
    LabeledEdit_TuiHuan->setFocus();
    LabeledEdit_TuiHuan->selectAll();
    return;
  }
  QString num;
  try {
    // The returned text is only used to build the success message below.
    num = TuiGeZi(MyDataModule->db(), zuLinId_, *refund);
  } catch (const Refusal &r) {
    ShowRefusal(r);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "ending a lease:");
    return;
  }
  // Posted only after TuiGeZi returned without throwing, so the main window rereads cubbies only
  // for a stored change.
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  ShowTiShi(num + QStringLiteral(" 退格完成！"));
  accept();
}
