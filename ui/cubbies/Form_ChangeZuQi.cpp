/*
 * Loads the cubby's details and the stored lease once, in the constructor. Three rule slots then
 * keep the end date and the money in step with the edited fields; each slot does nothing while a
 * field it needs does not parse. The OK click checks the required and numeric fields, writes a
 * ZuQiChange through ChangeZuQi, and then compares the new money with loadedJinE_ to offer booking
 * the difference. A failed booking is reported but does not undo the change, and the dialog still
 * closes with OK.
 */
#include "ui/cubbies/Form_ChangeZuQi.h"

#include "common/WindowMessages.h"
#include "cubbies/LeaseChanges.h"
#include "cubbies/LeaseLookups.h"
#include "cubbies/LeaseTerms.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/LeaseTermFields.h"

#include <QDateTimeEdit>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_ChangeZuQi::TForm_ChangeZuQi(qint64 zuLinId, const QString &geZiNum, QWidget *parent)
    : TForm_DialogTemplate(parent), zuLinId_(zuLinId), geZiNum_(geZiNum) {
  setObjectName(QStringLiteral("Form_ChangeZuQi"));
  setWindowTitle(QStringLiteral("租期修改"));
  setModal(true);
  GroupBox_GeZi = new GeZiDetailsBox(QStringLiteral("租赁格子基本信息"), QString(), this);
  GroupBox_GeZi->setObjectName(QStringLiteral("GroupBox_GeZi"));
  GroupBox_ZuLin = new LeaseTermFields(LeaseTermFields::Kind::LeaseData, this);
  GroupBox_ZuLin->setObjectName(QStringLiteral("GroupBox_ZuLin"));
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Cancel);
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(GroupBox_GeZi);
  outer->addWidget(GroupBox_ZuLin);
  outer->addStretch();
  outer->addLayout(buttons);
  resize(560, 360);

  // load runs before the rule slots are connected, so filling the fields here cannot recompute the
  // end or the money.
  load();
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_ChangeZuQi::BitBtn_OKClick);
  connect(GroupBox_ZuLin, &LeaseTermFields::monthsEdited, this, &TForm_ChangeZuQi::monthsRule);
  connect(GroupBox_ZuLin, &LeaseTermFields::startEdited, this, &TForm_ChangeZuQi::monthsRule);
  connect(GroupBox_ZuLin, &LeaseTermFields::zheKouEdited, this, &TForm_ChangeZuQi::discountRule);
  connect(GroupBox_ZuLin, &LeaseTermFields::youHuiEdited, this, &TForm_ChangeZuQi::bonusRule);
}

// The stored lease, its end as the rent dialog's rule gives it from the
// stored start, months and bonus days, and its money as stored.
void TForm_ChangeZuQi::load() {
  Db &db = MyDataModule->db();
  if (const auto d = ReadGeZiDetailsByNum(db, geZiNum_))
    GroupBox_GeZi->showDetails(*d);
  const auto lease = ReadZuLin(db, zuLinId_);
  // If there is no lease, the fields stay empty, and OK then asks for the months first.
  if (!lease)
    return;
  LeaseTermFields *t = GroupBox_ZuLin;
  LeaseTermFields::setQuietly(t->DateTimePicker1, lease->beginDt);
  t->LabeledEdit_YouHui->setText(lease->youHui);
  t->LabeledEdit_Month->setText(QString::number(lease->shiJian));
  t->LabeledEdit_ZheKou->setText(lease->zheKou);
  LeaseTermFields::setQuietly(
      t->DateTimePicker2,
      ZuGeZiEndDt(lease->beginDt, lease->shiJian, ReadCount(lease->youHui, kMaxLeaseDays).value_or(0)));
  t->LabeledEdit_JinE->setText(lease->zuJin);
  // The money is kept as loaded text, for the comparison after a change.
  loadedJinE_ = lease->zuJin;
}

void TForm_ChangeZuQi::monthsRule() {
  LeaseTermFields *t = GroupBox_ZuLin;
  const auto months = t->months();
  const auto zheKou = t->zheKou();
  const auto youHui = t->youHui();
  // The money is based on the cubby's rent from the details box, not on the lease's stored money.
  const auto zuJin = AmountOf(GroupBox_GeZi->zuJin());
  if (!months || !zheKou || !youHui || !zuJin)
    return;
  LeaseTermFields::setQuietly(t->DateTimePicker2,
                              ZuGeZiEndDt(t->DateTimePicker1->dateTime(), *months, *youHui));
  // Money is recomputed by LeaseRent from the cubby rent, months and discount, replacing whatever
  // was typed.
  t->LabeledEdit_JinE->setText(LeaseRent(*zuJin, *months, *zheKou));
}

void TForm_ChangeZuQi::discountRule() {
  LeaseTermFields *t = GroupBox_ZuLin;
  const auto months = t->months();
  const auto zheKou = t->zheKou();
  const auto zuJin = AmountOf(GroupBox_GeZi->zuJin());
  if (months && zheKou && zuJin)
    t->LabeledEdit_JinE->setText(LeaseRent(*zuJin, *months, *zheKou));
}

void TForm_ChangeZuQi::bonusRule() {
  LeaseTermFields *t = GroupBox_ZuLin;
  const auto months = t->months();
  const auto youHui = t->youHui();
  if (months && youHui)
    LeaseTermFields::setQuietly(t->DateTimePicker2,
                                ZuGeZiEndDt(t->DateTimePicker1->dateTime(), *months, *youHui));
}

void TForm_ChangeZuQi::BitBtn_OKClick() {
  LeaseTermFields *t = GroupBox_ZuLin;
  if (t->LabeledEdit_YouHui->text().trimmed().isEmpty())
    t->LabeledEdit_YouHui->setText(QStringLiteral("0"));
  const struct {
    QLineEdit *field;
    const char *text;
  } required[] = {{t->LabeledEdit_Month, "请填写租赁时间！"},
                  {t->LabeledEdit_ZheKou, "请填写折扣！"},
                  {t->LabeledEdit_JinE, "请填写金额！"}};
  // Checked in order (months, discount, money); only the first empty field gets the message and
  // the focus.
  for (const auto &r : required) {
    if (r.field->text().trimmed().isEmpty()) {
      ShowTiShi(QString::fromUtf8(r.text));
      r.field->setFocus();
      return;
    }
  }
  const auto months = t->months();
  const auto youHui = t->youHui();
  const auto zheKou = t->zheKou();
  const auto jinE = t->jinE();
  // All four values must parse; the focus goes to the first field that does not.
  if (!months || !youHui || !zheKou || !jinE) {
    ShowTiShiIcon(kQingShuRuShuZi, TiShi_IconError);
    t->firstRefusedField()->setFocus();
    return;
  }
  Db &db = MyDataModule->db();
  const ZuQiChange change{t->DateTimePicker1->dateTime(),
                          t->DateTimePicker2->dateTime(),
                          *months,
                          *youHui,
                          t->LabeledEdit_ZheKou->text().trimmed(),
                          *jinE};
  try {
    ChangeZuQi(db, zuLinId_, geZiNum_, change);
  } catch (const Refusal &r) {
    ShowRefusal(r);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "changing a lease:");
    return;
  }
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  // The change stands; booking its money is the operator's choice.
  const double oldJinE = AmountOf(loadedJinE_).value_or(0);
  // Both amounts are compared in formatted form, so a loaded "120" and a new 120 count as equal
  // and no question is asked.
  if (FormatMoney(*jinE) != FormatMoney(oldJinE) &&
      AskTiShi(QStringLiteral("租金已经改变，是否增加账务信息？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) ==
          TiShi_Yes) {
    try {
      BookZuJinChange(db, geZiNum_, oldJinE, *jinE);
    } catch (const std::exception &e) {
      qWarning() << "booking a rent change:" << e.what();
      ShowTiShiIcon(QStringLiteral("租赁信息已经修改，但记账失败，请到帐务管理中补记！"), TiShi_IconError);
    }
  }
  ShowTiShi(QStringLiteral("修改成功！"));
  accept();
}
