/*
 * A dialog opens a shift by recording the float: what the previous shift left, what is counted
 * now, and a remark. On first show, FormShow reads the newest shift. If one exists, its float is
 * filled in read-only and the counted field gets the focus with that same value selected. If none
 * exists, the first field is typed and mirrored into the read-only counted field. OK checks the
 * three texts, opens the shift and accepts; a refusal focuses the field that can fix it.
 */
#include "ui/settlement/Form_BeiYongJin.h"

#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShiftLookup.h"
#include "till/Shift.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/settlement/ShiftDialogs.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_BeiYongJin::TForm_BeiYongJin(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_BeiYongJin"));
  setWindowTitle(QStringLiteral("备用金"));
  PrepareShiftDialog(this);
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_BeiYongJin::BitBtn_OKClick);
}

// Deleted when it closes, so the pointer must not be used after that.
TForm_BeiYongJin *TForm_BeiYongJin::Create(QWidget *parent) {
  auto *dialog = new TForm_BeiYongJin(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

bool TForm_BeiYongJin::Execute(QWidget *parent) {
  // exec() frees a dialog marked to delete itself once its loop is over.
  return Create(parent)->exec() == QDialog::Accepted;
}

void TForm_BeiYongJin::buildLayout() {
  LabeledEdit_YiLiuJinE = new QLineEdit(this);
  LabeledEdit_YiLiuJinE->setObjectName(QStringLiteral("LabeledEdit_YiLiuJinE"));
  LabeledEdit_ShiJiJinE = new QLineEdit(this);
  LabeledEdit_ShiJiJinE->setObjectName(QStringLiteral("LabeledEdit_ShiJiJinE"));
  LabeledEdit_BeiZhu = new QLineEdit(this);
  LabeledEdit_BeiZhu->setObjectName(QStringLiteral("LabeledEdit_BeiZhu"));
  LabeledEdit_BeiZhu->setMinimumWidth(240);
  for (QLineEdit *amount : {LabeledEdit_YiLiuJinE, LabeledEdit_ShiJiJinE})
    InstallAmountFilter(amount, QStringLiteral("请输入数字！"));

  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("上一班遗留备用金："), LabeledEdit_YiLiuJinE);
  fields->addRow(QStringLiteral("实际遗留备用金："), LabeledEdit_ShiJiJinE);
  fields->addRow(QStringLiteral("备注信息："), LabeledEdit_BeiZhu);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

void TForm_BeiYongJin::showEvent(QShowEvent *event) {
  // FormShow runs only once, since a second run would connect the mirroring signal again and
  // change which field is read-only.
  if (!shown_) {
    shown_ = true;
    FormShow();
    CentreOnScreen(this);
  }
  TForm_DialogTemplate::showEvent(event);
}

void TForm_BeiYongJin::FormShow() {
  const std::optional<ShiftRow> newest = NewestShift(MyDataModule->db());
  if (newest) {
    // The float the last shift left: only the counted one is typed, and
    // usually it is the same.
    LabeledEdit_YiLiuJinE->setText(FormatMoney(newest->beiYongJin));
    LabeledEdit_YiLiuJinE->setReadOnly(true);
    // NoFocus keeps Tab from landing on a field that cannot be edited.
    LabeledEdit_YiLiuJinE->setFocusPolicy(Qt::NoFocus);
    // The counted float starts equal to the carried one and is selected, so typing replaces the
    // whole value.
    LabeledEdit_ShiJiJinE->setText(LabeledEdit_YiLiuJinE->text());
    LabeledEdit_ShiJiJinE->setFocus();
    LabeledEdit_ShiJiJinE->selectAll();
    return;
  }
  // First use: nothing to carry over, so the initial float is typed once
  // and counts as both.
  LabeledEdit_YiLiuJinE->clear();
  LabeledEdit_ShiJiJinE->clear();
  LabeledEdit_ShiJiJinE->setReadOnly(true);
  LabeledEdit_ShiJiJinE->setFocusPolicy(Qt::NoFocus);
  // Every edit of the first field is copied into the read-only counted field, so both hold the
  // same initial float when OK is pressed.
  connect(LabeledEdit_YiLiuJinE, &QLineEdit::textChanged, LabeledEdit_ShiJiJinE, &QLineEdit::setText);
  LabeledEdit_BeiZhu->setText(FirstUseRemark());
  LabeledEdit_YiLiuJinE->setFocus();
}

void TForm_BeiYongJin::BitBtn_OKClick() {
  // An empty result means all three texts passed; any other result is the message to show, which
  // fieldFor also maps to a field.
  const QString refusal = CheckFloatInput(LabeledEdit_YiLiuJinE->text(), LabeledEdit_ShiJiJinE->text(),
                                          LabeledEdit_BeiZhu->text());
  if (!refusal.isEmpty()) {
    ShowTiShi(refusal);
    fieldFor(refusal)->setFocus();
    return;
  }
  try {
    // OpenShift receives the raw texts, not parsed numbers.
    OpenShift(MyDataModule->db(), LabeledEdit_YiLiuJinE->text(), LabeledEdit_ShiJiJinE->text(),
              LabeledEdit_BeiZhu->text());
  } catch (const std::exception &e) {
    ShowCommandError(e, "opening a shift:");
    return;
  }
  // Reached only when OpenShift returned without throwing; an error keeps the dialog open.
  accept();
}

// The field to correct for a refusal; a field the operator cannot type in
// hands over to the one that fills it.
QLineEdit *TForm_BeiYongJin::fieldFor(const QString &refusal) const {
  // Any refusal text not matched below falls to the remark field.
  QLineEdit *field = LabeledEdit_BeiZhu;
  if (refusal == QStringLiteral("请正确填写遗留备用金！"))
    field = LabeledEdit_YiLiuJinE;
  else if (refusal == QStringLiteral("请正确填写备用金！") || refusal == QStringLiteral("请输入数字！"))
    field = LabeledEdit_ShiJiJinE;
  // On first use the counted field is read-only, so a refusal about it, such as "请输入数字！", moves
  // focus to the carried field whose text feeds it.
  return field->isReadOnly() ? LabeledEdit_YiLiuJinE : field;
}
