/*
 * Common frame of the lease dialogs: a tabbed cubby tree on the left, and on the right the chosen
 * cubby's details, the term fields, a list of pending cubbies, the payment panel, and the rent and
 * close buttons. The pending list's top-level items and amounts_ are kept index for index.
 * appendPending, removePending and clearPending change both and reset the panel's total from
 * amounts_. readTermFigures and confirmPayment turn input into figures or throw a Refusal tagged
 * with a LeaseField, and showError maps that tag back to the widget to point at.
 */
#include "ui/cubbies/LeaseDialogBase.h"

#include "cubbies/LeaseTerms.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/LeasePaymentFields.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

LeaseDialogBase::LeaseDialogBase(const GeZhu &owner, LeaseTermFields::Kind kind, const QString &treePage,
                                 const QStringList &pendingColumns, QWidget *parent)
    : TForm_DialogTemplate(parent), owner_(owner) {
  setModal(true);
  auto named = [](auto *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };
  PageControl_GeZi = named(new QTabWidget(this), "PageControl_GeZi");
  TreeView_GeZi = named(new QTreeWidget(this), "TreeView_GeZi");
  TreeView_GeZi->setHeaderHidden(true);
  TreeView_GeZi->setSelectionMode(QAbstractItemView::SingleSelection);
  PageControl_GeZi->addTab(TreeView_GeZi, treePage);
  PageControl_GeZi->setMinimumWidth(200);

  GroupBox_GeZi = named(new GeZiDetailsBox(QStringLiteral("格子信息"), QString(), this), "GroupBox_GeZi");
  GroupBox_ZuLin = named(new LeaseTermFields(kind, this), "GroupBox_ZuLin");
  GroupBox_ZuLin->setTitle(QStringLiteral("租赁信息"));
  BitBtn_Add = named(new QPushButton(QStringLiteral("添加↓"), this), "BitBtn_Add");
  BitBtn_Del = named(new QPushButton(QStringLiteral("删除X"), this), "BitBtn_Del");
  ListView_GeZi = named(new QTreeWidget(this), "ListView_GeZi");
  ListView_GeZi->setRootIsDecorated(false);
  ListView_GeZi->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView_GeZi->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView_GeZi->setHeaderLabels(pendingColumns);
  ListView_GeZi->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Panel_FuKuan = named(new LeasePaymentFields(this), "Panel_FuKuan");
  BitBtn_ChuZu = named(new QPushButton(QStringLiteral("出租"), this), "BitBtn_ChuZu");
  BitBtn_Close = named(new QPushButton(QStringLiteral("关闭(&C)"), this), "BitBtn_Close");
  // With autoDefault off, Enter in a field does not press any of these buttons.
  for (QPushButton *button : {BitBtn_Add, BitBtn_Del, BitBtn_ChuZu, BitBtn_Close})
    button->setAutoDefault(false);

  auto *listButtons = new QHBoxLayout;
  listButtons->addStretch();
  listButtons->addWidget(BitBtn_Add);
  listButtons->addWidget(BitBtn_Del);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BitBtn_ChuZu);
  bottom->addWidget(BitBtn_Close);
  auto *right = new QVBoxLayout;
  right->addWidget(GroupBox_GeZi);
  right->addWidget(GroupBox_ZuLin);
  right->addLayout(listButtons);
  right->addWidget(ListView_GeZi, 1);
  right->addWidget(Panel_FuKuan);
  right->addLayout(bottom);
  auto *outer = new QHBoxLayout(this);
  outer->addWidget(PageControl_GeZi);
  outer->addLayout(right, 1);

  // Close ends the dialog as accepted, so a caller that acts on Accepted also does so after Close,
  // whereas Escape rejects through keyPressEvent.
  connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::accept);
}

void LeaseDialogBase::applyFeeSetting(bool inMoneyFormat) {
  GroupBox_ZuLin->setFeeSettingText(CurrentSettings()->GuanLiFeiPerDay);
  // The fee field starts at "0" each time the setting is applied.
  GroupBox_ZuLin->LabeledEdit_GuanLiFei->setText(QStringLiteral("0"));
  // inMoneyFormat chooses how the stored per-day setting is read; in the other reading an
  // unreadable setting gives 0.
  feePerDay_ = inMoneyFormat ? GuanLiFeePerDay(CurrentSettings()->GuanLiFeiPerDay)
                             : AmountOf(CurrentSettings()->GuanLiFeiPerDay).value_or(0);
}

QWidget *LeaseDialogBase::fieldWidget(LeaseField field) const {
  LeaseTermFields *t = GroupBox_ZuLin;
  switch (field) {
  case LeaseField::None:
    return nullptr;
  case LeaseField::Month:
    return t->LabeledEdit_Month;
  case LeaseField::ZheKou:
    return t->LabeledEdit_ZheKou;
  case LeaseField::YouHui:
    return t->LabeledEdit_YouHui;
  case LeaseField::JinE:
    return t->LabeledEdit_JinE;
  case LeaseField::GuanLiFei:
    return t->LabeledEdit_GuanLiFei;
  case LeaseField::ZongJinE:
    return Panel_FuKuan->LabeledEdit_ZongJinE;
  case LeaseField::FuKuan:
    return Panel_FuKuan->LabeledEdit_FuKuan;
  }
  // This is reached only for a value outside the enum's named members.
  return nullptr;
}

void LeaseDialogBase::showError(const std::exception &error, const char *doing) {
  const auto *refusal = dynamic_cast<const Refusal *>(&error);
  if (!refusal) {
    ShowCommandError(error, doing);
    return;
  }
  // When fieldAs yields nothing, None is used, and its widget is null, so the refusal points at no
  // field.
  const LeaseField field = refusal->fieldAs<LeaseField>().value_or(LeaseField::None);
  ShowRefusal(*refusal, {{field, fieldWidget(field)}});
}

void LeaseDialogBase::showTermRent() {
  LeaseTermFields *t = GroupBox_ZuLin;
  // When TermRent yields nothing, the amount field keeps its previous text.
  if (const auto rent =
          TermRent(GroupBox_GeZi->zuJin(), t->LabeledEdit_Month->text(), t->LabeledEdit_ZheKou->text()))
    t->LabeledEdit_JinE->setText(*rent);
}

LeaseDialogBase::TermFigures LeaseDialogBase::readTermFigures() {
  LeaseTermFields *t = GroupBox_ZuLin;
  // Only the five term fields are matched, so the Refusal names the refused one and showError can
  // point at it.
  if (QLineEdit *wrong = t->firstRefusedField()) {
    for (LeaseField field :
         {LeaseField::Month, LeaseField::ZheKou, LeaseField::YouHui, LeaseField::JinE, LeaseField::GuanLiFei})
      if (fieldWidget(field) == wrong)
        throw Refusal(kQingShuRuShuZi, field, TiShi_IconError);
  }
  const double jinE = *t->jinE();
  const double fee = *t->guanLiFei();
  return TermFigures{*t->months(), *t->youHui(), *t->zheKou(), jinE, fee, LeaseRowAmount(jinE, fee)};
}

bool LeaseDialogBase::isPending(const QString &num) const {
  // Pending cubbies are matched on the first column regardless of case, so "a01" finds a pending
  // "A01".
  for (int i = 0; i < ListView_GeZi->topLevelItemCount(); ++i)
    if (ListView_GeZi->topLevelItem(i)->text(0).compare(num, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

void LeaseDialogBase::appendPending(const QStringList &columns, double amount) {
  ListView_GeZi->addTopLevelItem(new QTreeWidgetItem(columns));
  // amounts_[i] is the amount of top-level item i; every change to one list changes the other at
  // the same index.
  amounts_ << amount;
  Panel_FuKuan->setTotal(LeaseTotal(amounts_));
}

int LeaseDialogBase::selectedPending() const {
  QTreeWidgetItem *item = ListView_GeZi->currentItem();
  // A current item can stay current after being deselected, so a row is reported only when it is
  // both current and selected, and -1 otherwise.
  return item && item->isSelected() ? ListView_GeZi->indexOfTopLevelItem(item) : -1;
}

void LeaseDialogBase::removePending(int row) {
  // The same row is removed from amounts_ so the two lists stay aligned before the total is
  // recomputed.
  delete ListView_GeZi->takeTopLevelItem(row);
  amounts_.removeAt(row);
  Panel_FuKuan->setTotal(LeaseTotal(amounts_));
}

void LeaseDialogBase::clearPending() {
  ListView_GeZi->clear();
  amounts_.clear();
  Panel_FuKuan->setTotal(0);
}

std::optional<LeasePayment> LeaseDialogBase::confirmPayment(const QString &noRows, bool zeroEmptyPayment) {
  QLineEdit *total = Panel_FuKuan->LabeledEdit_ZongJinE;
  QLineEdit *paid = Panel_FuKuan->LabeledEdit_FuKuan;
  // The checks run in this order: no pending rows, empty total, empty payment, unreadable payment,
  // then the shortfall question.
  if (amounts_.isEmpty())
    throw Refusal(noRows);
  if (total->text().trimmed().isEmpty()) {
    // The empty total is filled with "0" before the refusal, so the field pointed at shows a
    // number.
    total->setText(QStringLiteral("0"));
    throw Refusal(QStringLiteral("请填写总金额！"), LeaseField::ZongJinE);
  }
  if (paid->text().trimmed().isEmpty()) {
    // zeroEmptyPayment decides whether the empty payment field is likewise filled with "0" before
    // the refusal.
    if (zeroEmptyPayment)
      paid->setText(QStringLiteral("0"));
    throw Refusal(QStringLiteral("请填写付款金额！"), LeaseField::FuKuan);
  }
  const auto paidAmount = Panel_FuKuan->paid();
  if (!paidAmount)
    throw Refusal(kQingShuRuShuZi, LeaseField::FuKuan, TiShi_IconError);
  // The total is recomputed from amounts_, not read from the total edit, whose text only has to be
  // non-empty.
  const LeasePayment payment{LeaseTotal(amounts_), *paidAmount};
  // When there is a shortfall and the operator declines the debt question, nothing is thrown: the
  // payment text is selected for correction and no payment is returned.
  if (payment.shortfall() > 0 &&
      AskTiShi(kQianKuanQuestion, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes) {
    paid->setFocus();
    paid->selectAll();
    return std::nullopt;
  }
  return payment;
}

void LeaseDialogBase::keyPressEvent(QKeyEvent *event) {
  // The cancel key (Escape) rejects explicitly before the base class sees the event.
  if (event->matches(QKeySequence::Cancel)) {
    reject();
    return;
  }
  TForm_DialogTemplate::keyPressEvent(event);
}
