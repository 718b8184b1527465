/*
 * Renews active leases of one owner. Choosing a cubby in the tree runs selectNode, which loads its
 * details and its active lease into the term fields and zuLinId_. Add turns the current term into
 * an XuZuRow; rows_ and the pending list are kept index for index, since add appends to both and
 * delete removes the same index from both. Edits of months, discount and bonus days rerun the term
 * rules. The rent button confirms the payment, calls RenewLeases with all rows at once, optionally
 * prints and closes.
 */
#include "ui/cubbies/Form_XuZu.h"

#include "common/WindowMessages.h"
#include "cubbies/LeaseLookups.h"
#include "cubbies/LeaseReceipts.h"
#include "cubbies/LeaseTerms.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/LeasePaymentFields.h"
#include "ui/cubbies/LeaseTrees.h"

#include <QDateTimeEdit>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TForm_XuZu::TForm_XuZu(const GeZhu &owner, const QString &geZiNum, QWidget *parent)
    : LeaseDialogBase(owner, LeaseTermFields::Kind::Renewal, QStringLiteral("已租格子列表"),
                      {QStringLiteral("格子号"), QStringLiteral("续租时间(月)"), QStringLiteral("新到期时间"),
                       QStringLiteral("金额"), QStringLiteral("优惠"), QStringLiteral("折扣")},
                      parent) {
  setObjectName(QStringLiteral("Form_XuZu"));
  setWindowTitle(QStringLiteral("续租") + QStringLiteral(" [续租人：") + owner.name + QStringLiteral("]"));
  resize(840, 620);
  const QString preselect = geZiNum.trimmed();
  FillLeasedGeZiTree(MyDataModule->db(), TreeView_GeZi, owner.name, owner.pwd, preselect);
  // All three pickers start at now; once a lease is loaded they hold its begin, its current end
  // and the new end.
  const QDateTime now = Now();
  for (QDateTimeEdit *picker : {term()->DateTimePicker1, term()->DateTimePicker2, term()->DateTimePicker3})
    LeaseTermFields::setQuietly(picker, now);
  applyFeeSetting(false);
  // The preselected cubby is loaded here, before the change signal below is connected.
  if (!preselect.isEmpty())
    selectNode(TreeView_GeZi->currentItem());

  connect(TreeView_GeZi, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *node) { selectNode(node); });
  connect(TreeView_GeZi, &QTreeWidget::itemDoubleClicked, this, &TForm_XuZu::BitBtn_AddClick);
  connect(ListView_GeZi, &QTreeWidget::itemDoubleClicked, this, &TForm_XuZu::BitBtn_DelClick);
  connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_XuZu::BitBtn_AddClick);
  connect(BitBtn_Del, &QPushButton::clicked, this, &TForm_XuZu::BitBtn_DelClick);
  connect(BitBtn_ChuZu, &QPushButton::clicked, this, &TForm_XuZu::BitBtn_ChuZuClick);
  connect(term(), &LeaseTermFields::monthsEdited, this, &TForm_XuZu::termRule);
  connect(term(), &LeaseTermFields::zheKouEdited, this, &TForm_XuZu::discountRule);
  connect(term(), &LeaseTermFields::youHuiEdited, this, &TForm_XuZu::bonusRule);
}

void TForm_XuZu::selectNode(QTreeWidgetItem *node) {
  details()->clearDetails();
  // Reset first, so a group node or a cubby with no active lease leaves zuLinId_ at 0, which
  // BitBtn_AddClick refuses.
  zuLinId_ = 0;
  if (!IsGeZiNode(node))
    return;
  Db &db = MyDataModule->db();
  if (const auto d = ReadGeZiDetailsByNum(db, node->text(0)))
    details()->showDetails(*d);
  if (const auto lease = ReadActiveLeaseOfGeZi(db, node->text(0))) {
    zuLinId_ = lease->zuLinId;
    LeaseTermFields::setQuietly(term()->DateTimePicker1, lease->beginDt);
    LeaseTermFields::setQuietly(term()->DateTimePicker2, lease->endDt);
    // New end is the old end plus the typed months; with months not a number it stays the old end
    // (plus 0).
    LeaseTermFields::setQuietly(term()->DateTimePicker3,
                                IncMonth(lease->endDt, term()->months().value_or(0)));
  }
  // Recomputes rent, new end and fee from the freshly loaded dates.
  termRule();
}

// Only a missing cubby is prompted; an unparsable month, discount, bonus or rent returns false
// silently, so half-typed figures stay quiet.
bool TForm_XuZu::hasGeZiAndFigures() {
  if (details()->num().isEmpty()) {
    ShowTiShi(QStringLiteral("请选择要续租的格子！"));
    return false;
  }
  // Unlike renting, bonus days must also parse here, so a rent is shown only with all four figures
  // valid.
  return term()->months() && term()->zheKou() && term()->youHui() && AmountOf(details()->zuJin());
}

void TForm_XuZu::termRule() {
  if (!hasGeZiAndFigures())
    return;
  // Each sub-rule checks its own inputs again, so termRule just runs both in order.
  discountRule();
  bonusRule();
}

void TForm_XuZu::discountRule() {
  if (hasGeZiAndFigures())
    showTermRent();
}

// The renewed term runs from the day after the old end, bonus days whole.
void TForm_XuZu::bonusRule() {
  // Needs no cubby: it works from whatever current end DateTimePicker2 holds.
  const auto months = term()->months();
  const auto youHui = term()->youHui();
  if (!months || !youHui)
    return;
  const QDateTime currentEnd = term()->DateTimePicker2->dateTime();
  const QDate newEnd = XuZuEndDate(currentEnd, *months, *youHui);
  LeaseTermFields::setQuietly(term()->DateTimePicker3, QDateTime(newEnd, QTime(0, 0)));
  // The fee covers the days XuZuFeeDays counts between the old and the new end, priced at
  // feePerDay_.
  term()->LabeledEdit_GuanLiFei->setText(LeaseGuanLiFei(XuZuFeeDays(currentEnd, newEnd), feePerDay_));
}

void TForm_XuZu::BitBtn_AddClick() {
  runCommand("adding a lease to a renewal:", [this] {
    QTreeWidgetItem *node = TreeView_GeZi->currentItem();
    if (!IsGeZiNode(node))
      return;
    // Reloads when the shown cubby is not the tree's current one or no lease is loaded, so the row
    // always carries the lease of the cubby chosen in the tree.
    if (details()->num().compare(node->text(0), Qt::CaseInsensitive) != 0 || zuLinId_ == 0)
      selectNode(node);
    LeaseTermFields *t = term();
    if (t->LabeledEdit_JinE->text().trimmed().isEmpty())
      throw Refusal(QStringLiteral("请填写金额！"), LeaseField::JinE);
    if (payment()->LabeledEdit_ZongJinE->text().trimmed().isEmpty())
      payment()->LabeledEdit_ZongJinE->setText(QStringLiteral("0"));
    // months() == 0 compares the optional with 0: true only when the text parsed as zero.
    if (t->LabeledEdit_Month->text().trimmed().isEmpty() || t->months() == 0)
      throw Refusal(QStringLiteral("请填写要延长的时间！"), LeaseField::Month);
    // Duplicates are found by cubby number in the pending list.
    if (isPending(details()->num()))
      throw Refusal(QStringLiteral("该格子已经添加！"), LeaseField::FuKuan);
    if (zuLinId_ == 0)
      throw Refusal(QStringLiteral("请选择要续租的格子！"));
    const TermFigures figures = readTermFigures();

    XuZuRow row;
    row.zuLinId = zuLinId_;
    row.num = details()->num();
    row.months = figures.months;
    row.newEnd = t->DateTimePicker3->date();
    row.zheKou = t->LabeledEdit_ZheKou->text().trimmed();
    row.youHui = t->LabeledEdit_YouHui->text().trimmed();
    row.jinE = figures.amount;
    rows_ << row;
    // Values follow the header order given to the base: number, months, new end, money, bonus,
    // discount.
    appendPending({row.num, QString::number(row.months), ToDisplayDate(row.newEnd), FormatMoney(row.jinE),
                   row.youHui, row.zheKou},
                  row.jinE);

    payment()->LabeledEdit_FuKuan->setFocus();
    // The term is reset and the rules rerun so the next cubby starts from fresh figures.
    t->resetTerm();
    termRule();
    bonusRule();
  });
}

void TForm_XuZu::BitBtn_DelClick() {
  const int row = selectedPending();
  // Nothing happens without a selected pending row.
  if (payment()->LabeledEdit_ZongJinE->text().trimmed().isEmpty() || row < 0)
    return;
  payment()->LabeledEdit_FuKuan->setFocus();
  // Same index removed from rows_ and from the pending list keeps the two in step.
  rows_.removeAt(row);
  removePending(row);
}

void TForm_XuZu::BitBtn_ChuZuClick() {
  std::optional<LeasePayment> pay;
  // Stops on an exception in confirmPayment and also when it returns no payment.
  if (!runCommand("renewing:", [&] { pay = confirmPayment(QStringLiteral("请添加要续租的格子！"), true); }) ||
      !pay)
    return;
  // All gathered rows go to RenewLeases in one call with the one payment.
  if (!runCommand("renewing:", [&] { RenewLeases(MyDataModule->db(), owner_, rows_, *pay); }))
    return;
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  // The renewal is stored: a receipt that fails is told, and it is done.
  if (CurrentSettings()->PrintOnZuGeZi)
    runCommand("renewing: the receipt:", [&] { PrintXuZuPiao(rows_, *pay); });
  ShowTiShi(QStringLiteral("续租成功！"));
  // Reached only after RenewLeases succeeded; a failed receipt does not prevent closing.
  accept();
}
