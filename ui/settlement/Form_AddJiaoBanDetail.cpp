/*
 * A dialog adds a hand-typed cash item to the open shift: a name, an amount, and whether money
 * comes in or goes out. OK passes three gates in order. First, CheckManualItemInput returns
 * refusal text. Next, a yes/no question repeats the item. Last, AddManualShiftItem writes to the
 * database. Only a positive written count accepts the dialog; any refusal or error leaves it open
 * for correction.
 */
#include "ui/settlement/Form_AddJiaoBanDetail.h"

#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "till/Shift.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/settlement/ShiftDialogs.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

TForm_AddJiaoBanDetail::TForm_AddJiaoBanDetail(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_AddJiaoBanDetail"));
  setWindowTitle(QStringLiteral("增加交班明细"));
  PrepareShiftDialog(this);
  buildLayout();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_AddJiaoBanDetail::BitBtn_OKClick);
}

void TForm_AddJiaoBanDetail::buildLayout() {
  LabeledEdit_Name = new QLineEdit(this);
  LabeledEdit_Name->setObjectName(QStringLiteral("LabeledEdit_Name"));
  LabeledEdit_Name->setMinimumWidth(200);
  LabeledEdit_JinE = new QLineEdit(this);
  LabeledEdit_JinE->setObjectName(QStringLiteral("LabeledEdit_JinE"));
  InstallAmountFilter(LabeledEdit_JinE, QStringLiteral("请输入数字！"));

  RadioButton_Jin = new QRadioButton(QStringLiteral("进"), this);
  RadioButton_Jin->setObjectName(QStringLiteral("RadioButton_Jin"));
  RadioButton_Chu = new QRadioButton(QStringLiteral("出"), this);
  RadioButton_Chu->setObjectName(QStringLiteral("RadioButton_Chu"));
  // Money taken out of the drawer by hand is the usual case.
  RadioButton_Chu->setChecked(true);
  // The group makes the two buttons exclusive; Jin's checked state alone decides the direction
  // that is stored.
  auto *kind = new QButtonGroup(this);
  kind->addButton(RadioButton_Jin);
  kind->addButton(RadioButton_Chu);

  auto *kindRow = new QHBoxLayout;
  kindRow->addWidget(RadioButton_Jin);
  kindRow->addWidget(RadioButton_Chu);
  kindRow->addStretch();
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("名称："), LabeledEdit_Name);
  fields->addRow(QStringLiteral("金额："), LabeledEdit_JinE);
  fields->addRow(QString(), kindRow);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  // The dialog takes its layout's size hint and cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

void TForm_AddJiaoBanDetail::showEvent(QShowEvent *event) {
  // Centring and the initial focus happen on the first show only, so a dialog that is hidden and
  // shown again keeps its place and focus.
  if (!shown_) {
    shown_ = true;
    CentreOnScreen(this);
    LabeledEdit_Name->setFocus();
  }
  TForm_DialogTemplate::showEvent(event);
}

bool TForm_AddJiaoBanDetail::confirmed() const {
  // The question repeats the raw field texts rather than a parsed amount, so the operator confirms
  // exactly what was typed.
  const QString kind =
      RadioButton_Jin->isChecked() ? QStringLiteral("   账目类型：进") : QStringLiteral("   账目类型：出");
  const QString question = QStringLiteral("项目名称：") + LabeledEdit_Name->text() +
                           QStringLiteral("   金额：") + LabeledEdit_JinE->text() + QStringLiteral("元") +
                           kind;
  return AskTiShi(question, TiShi_ButtonsYesNo, TiShi_IconQuestion) == TiShi_Yes;
}

void TForm_AddJiaoBanDetail::BitBtn_OKClick() {
  const QString name = LabeledEdit_Name->text();
  const QString amount = LabeledEdit_JinE->text();
  const QString refusal = CheckManualItemInput(name, amount);
  if (!refusal.isEmpty()) {
    ShowTiShi(refusal);
    (name.trimmed().isEmpty() ? LabeledEdit_Name : LabeledEdit_JinE)->setFocus();
    return;
  }
  if (!confirmed())
    return;

  int written = 0;
  try {
    // The optional from CheckedAmount is dereferenced directly, since this is reached only after
    // CheckManualItemInput returned no refusal.
    written = AddManualShiftItem(MyDataModule->db(), name, *CheckedAmount(amount, kMoneyRange),
                                 RadioButton_Jin->isChecked());
  } catch (const Refusal &refusal) {
    // The name with its time stamp does not fit the item column.
    // (The amount was checked above; the store checks it again.)
    ShowRefusal(refusal, {{ShiftField::Name, LabeledEdit_Name}, {ShiftField::Amount, LabeledEdit_JinE}});
    return;
  } catch (const std::exception &e) {
    // Any other store error is shown with the operation named, and the dialog stays open for
    // another try.
    ShowCommandError(e, "adding a shift item:");
    return;
  }
  // Nothing written means no shift is open: the handover window shows that
  // already, so the dialog just stays.
  if (written <= 0)
    return;
  // The message echoes the typed amount text after the currency sign, passed through Lang.
  ShowTiShi(name + QStringLiteral("：") + Lang(QStringLiteral("￥")) + amount +
            QStringLiteral(" 添加成功！"));
  // Reached only after at least one row was written, so an Accepted result always means a stored
  // item.
  accept();
}
