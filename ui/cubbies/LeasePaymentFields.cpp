/*
 * Lays out the three money fields of a lease payment in one row: a read-only total that the dialog
 * sets, the payment the operator types, and a read-only change. The payment and the total both
 * re-run updateChange on every text change. The change field therefore follows either one,
 * including a total put in by setTotal, and it is blanked while either figure fails CheckedAmount.
 */
#include "ui/cubbies/LeasePaymentFields.h"

#include "cubbies/LeaseTerms.h"
#include "cubbies/Renting.h"
#include "data/AmountCheck.h"
#include "data/MoneyFormat.h"
#include "data/Prompts.h"
#include "ui/common/NumberInput.h"
#include "ui/cubbies/LeaseTermFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

LeasePaymentFields::LeasePaymentFields(QWidget *parent) : QWidget(parent) {
  auto field = [this](const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    return e;
  };
  LabeledEdit_ZongJinE = field("LabeledEdit_ZongJinE");
  LabeledEdit_ZongJinE->setReadOnly(true);
  // Click focus lets Tab skip the read-only figures and land on the payment, while a mouse click
  // can still focus the field to select or copy it.
  LabeledEdit_ZongJinE->setFocusPolicy(Qt::ClickFocus);
  LabeledEdit_ZongJinE->setText(QStringLiteral("0"));
  LabeledEdit_FuKuan = field("LabeledEdit_FuKuan");
  // Typing is limited to digits and a point, but the text must still read as a number in
  // kMoneyRange before paid() returns one.
  InstallNumberKeys(LabeledEdit_FuKuan, QStringLiteral("0123456789."), kQingShuRuShuZi, TiShi_IconError);
  LabeledEdit_ZhaoLing = field("LabeledEdit_ZhaoLing");
  LabeledEdit_ZhaoLing->setReadOnly(true);
  LabeledEdit_ZhaoLing->setFocusPolicy(Qt::ClickFocus);

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("总金额(元)："), this));
  // Each edit has stretch 1, so the three share the spare width equally and the captions keep
  // their natural size.
  row->addWidget(LabeledEdit_ZongJinE, 1);
  row->addWidget(new QLabel(QStringLiteral("付款(元)："), this));
  row->addWidget(LabeledEdit_FuKuan, 1);
  row->addWidget(new QLabel(QStringLiteral("找零(元)："), this));
  row->addWidget(LabeledEdit_ZhaoLing, 1);

  connect(LabeledEdit_FuKuan, &QLineEdit::textChanged, this, &LeasePaymentFields::updateChange);
  // setText fires textChanged, so a total set by setTotal recomputes the change too, not only
  // typing in the payment.
  connect(LabeledEdit_ZongJinE, &QLineEdit::textChanged, this, &LeasePaymentFields::updateChange);
}

std::optional<double> LeasePaymentFields::total() const {
  return CheckedAmount(LabeledEdit_ZongJinE->text(), kMoneyRange);
}

void LeasePaymentFields::setTotal(double total) { LabeledEdit_ZongJinE->setText(FormatMoney(total)); }

std::optional<double> LeasePaymentFields::paid() const {
  return CheckedAmount(LabeledEdit_FuKuan->text(), kMoneyRange);
}

// Empty while either figure is not a number.
void LeasePaymentFields::updateChange() {
  const auto t = total();
  const auto p = paid();
  LabeledEdit_ZhaoLing->setText(t && p ? FormatMoney(LeasePayment{*t, *p}.change()) : QString());
}
