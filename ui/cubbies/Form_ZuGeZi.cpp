/*
 * Rents free cubbies to one owner. The constructor adds a query page beside the tree, starts the
 * term at now with an end one month later, restores the remembered window size and fills the tree
 * of free cubbies with geZiNum preselected. Choosing a tree node or querying a number shows that
 * cubby; edits of months, discount, bonus days and start run rules that set end, fee and rent. Add
 * turns the shown term into a ZuGeZiRow, kept index for index in rows_ and the pending list. Rent
 * confirms the payment, writes all rows through RentGeZi, optionally prints and closes; done
 * stores the window size.
 */
#include "ui/cubbies/Form_ZuGeZi.h"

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
#include "ui/common/RememberedSizes.h"
#include "ui/cubbies/GeZiDetailsBox.h"
#include "ui/cubbies/LeasePaymentFields.h"
#include "ui/cubbies/LeaseTrees.h"

#include <QDateTimeEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Prompted by hasGeZiAndFigures whenever no cubby is shown.
const QString kNoGeZi = QStringLiteral("请选择要续租的格子！");
// Given to confirmPayment as the prompt when no row was added.
const QString kNoRows = QStringLiteral("请先添加租赁的格子！");

} // namespace

TForm_ZuGeZi::TForm_ZuGeZi(const GeZhu &owner, const QString &geZiNum, QWidget *parent)
    : LeaseDialogBase(owner, LeaseTermFields::Kind::Renting, QStringLiteral("分类"),
                      {QStringLiteral("格子号"), QStringLiteral("客户姓名"), QStringLiteral("起始时间"),
                       QStringLiteral("结束时间"), QStringLiteral("租赁时间(月)"), QStringLiteral("金额")},
                      parent) {
  setObjectName(QStringLiteral("Form_ZuGeZi"));
  setWindowTitle(QStringLiteral("选择格子") + QStringLiteral(" 【租格人：") + owner.name +
                 QStringLiteral("】"));

  auto *query = new QWidget(this);
  LabeledEdit_QueryNum = new QLineEdit(query);
  LabeledEdit_QueryNum->setObjectName(QStringLiteral("LabeledEdit_QueryNum"));
  BitBtn_Query = new QPushButton(QStringLiteral("查询"), query);
  BitBtn_Query->setObjectName(QStringLiteral("BitBtn_Query"));
  // Kept out of the dialog's default-button choice, so Enter in the query field does not press it
  // by focus.
  BitBtn_Query->setAutoDefault(false);
  auto *queryLayout = new QVBoxLayout(query);
  queryLayout->addWidget(new QLabel(QStringLiteral("按格子号查询"), query));
  queryLayout->addWidget(new QLabel(QStringLiteral("输入格子号："), query));
  queryLayout->addWidget(LabeledEdit_QueryNum);
  queryLayout->addWidget(BitBtn_Query);
  queryLayout->addStretch();
  PageControl_GeZi->addTab(query, QStringLiteral("查询"));
  PageControl_GeZi->setCurrentIndex(0);

  const QDateTime now = Now();
  LeaseTermFields::setQuietly(term()->DateTimePicker1, now);
  // A provisional end one month ahead, replaced when the term rule runs.
  LeaseTermFields::setQuietly(term()->DateTimePicker2, IncMonth(now, 1));
  applyFeeSetting(true);
  // The dialog has its size before it is placed over its parent.
  sizes_ = new RememberedSizes(this);
  // Stored and restored under these keys, with 840 by 620 as the sizes used when none is stored.
  sizes_->windowSize(QStringLiteral("Form_ZuGeZi_Width"), 840, QStringLiteral("Form_ZuGeZi_Height"), 620);
  sizes_->restore();

  // Kept as a member so that fillTree can reselect it when the tree is refilled after a failed
  // rent.
  preselect_ = geZiNum.trimmed();
  fillTree();
  if (!preselect_.isEmpty()) {
    // The preselected cubby is shown by its number and its term computed before the signals below
    // are connected.
    showGeZi(ReadGeZiDetailsByNum(MyDataModule->db(), preselect_));
    termRule();
  }

  connect(TreeView_GeZi, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *node) { selectNode(node); });
  // The months are typed next: a click on a cubby puts them ready to type over.
  connect(TreeView_GeZi, &QTreeWidget::itemClicked, this, [this] {
    term()->LabeledEdit_Month->setFocus();
    term()->LabeledEdit_Month->selectAll();
  });
  connect(TreeView_GeZi, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
    if (IsGeZiNode(node))
      BitBtn_AddClick();
  });
  connect(ListView_GeZi, &QTreeWidget::itemDoubleClicked, this, &TForm_ZuGeZi::BitBtn_DelClick);
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_ZuGeZi::BitBtn_QueryClick);
  connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_ZuGeZi::BitBtn_AddClick);
  connect(BitBtn_Del, &QPushButton::clicked, this, &TForm_ZuGeZi::BitBtn_DelClick);
  connect(BitBtn_ChuZu, &QPushButton::clicked, this, &TForm_ZuGeZi::BitBtn_ChuZuClick);
  connect(term(), &LeaseTermFields::monthsEdited, this, &TForm_ZuGeZi::termRule);
  connect(term(), &LeaseTermFields::zheKouEdited, this, &TForm_ZuGeZi::discountRule);
  connect(term(), &LeaseTermFields::youHuiEdited, this, &TForm_ZuGeZi::bonusRule);
  connect(term(), &LeaseTermFields::startEdited, this, &TForm_ZuGeZi::startRule);
}

void TForm_ZuGeZi::fillTree() {
  // Passes preselect_ on every fill.
  FillFreeGeZiTree(MyDataModule->db(), TreeView_GeZi, QStringLiteral("待租格子列表"), preselect_);
}

void TForm_ZuGeZi::selectNode(QTreeWidgetItem *node) {
  const auto id = GeZiNodeID(node);
  // Empty for group nodes, which clear the details.
  if (!id) {
    details()->clearDetails();
    return;
  }
  showGeZi(ReadGeZiDetails(MyDataModule->db(), *id));
  termRule();
}

void TForm_ZuGeZi::showGeZi(const std::optional<GeZiDetails> &d) {
  // A missing cubby clears the details instead of leaving the previous one.
  if (d)
    details()->showDetails(*d);
  else
    details()->clearDetails();
}

void TForm_ZuGeZi::BitBtn_QueryClick() {
  const QString num = LabeledEdit_QueryNum->text().trimmed();
  if (num.isEmpty()) {
    ShowTiShi(QStringLiteral("请输入要查询的格子号码！"));
    return;
  }
  // A number that matches no cubby clears the details; the tree's selection is not touched.
  showGeZi(ReadGeZiDetailsByNum(MyDataModule->db(), num));
}

// Steps 1 and 2 of the term rule: a cubby shown, and months, rent and
// discount filled in as numbers.
bool TForm_ZuGeZi::hasGeZiAndFigures() {
  if (details()->num().isEmpty()) {
    ShowTiShi(kNoGeZi);
    return false;
  }
  // Bonus days are not required here; termRule sets the end only when they parse.
  return term()->months() && term()->zheKou() && AmountOf(details()->zuJin());
}

void TForm_ZuGeZi::setEndAndFee(int months, int youHui) {
  const QDateTime start = term()->DateTimePicker1->dateTime();
  // The end comes from ZuGeZiEndDt on the shown start, months and bonus days; the fee then covers
  // the days ZuGeZiFeeDays counts from start to end at feePerDay_.
  const QDateTime end = ZuGeZiEndDt(start, months, youHui);
  LeaseTermFields::setQuietly(term()->DateTimePicker2, end);
  term()->LabeledEdit_GuanLiFei->setText(LeaseGuanLiFei(ZuGeZiFeeDays(start, end), feePerDay_));
}

void TForm_ZuGeZi::termRule() {
  if (!hasGeZiAndFigures())
    return;
  // Safe to dereference: hasGeZiAndFigures returned true only with months parsed.
  const int months = *term()->months();
  if (const auto youHui = term()->youHui())
    setEndAndFee(months, *youHui);
  // The rent is shown even when the bonus days did not parse and the end was left as it was.
  showTermRent();
}

void TForm_ZuGeZi::discountRule() {
  if (hasGeZiAndFigures())
    showTermRent();
}

void TForm_ZuGeZi::bonusRule() {
  const auto months = term()->months();
  const auto youHui = term()->youHui();
  // Needs no cubby shown, only valid months and bonus days.
  if (months && youHui)
    setEndAndFee(*months, *youHui);
}

// A new start moves the end, and with it the days the fee covers.
void TForm_ZuGeZi::startRule() { bonusRule(); }

void TForm_ZuGeZi::BitBtn_AddClick() {
  runCommand("adding a cubby to a rent:", [this] {
    QTreeWidgetItem *node = TreeView_GeZi->currentItem();
    // No current item ends the add silently.
    if (!node)
      return;
    const auto id = GeZiNodeID(node);
    if (!id)
      throw Refusal(QStringLiteral("请选择要租用的格子！"));
    // The row is always the tree's cubby: the page "查询" may be showing
    // another one.
    if (details()->geZiId() != *id)
      selectNode(node);
    LeaseTermFields *t = term();
    if (t->LabeledEdit_Month->text().trimmed().isEmpty())
      throw Refusal(QStringLiteral("请输入要租用的时间！"), LeaseField::Month);
    if (t->LabeledEdit_JinE->text().trimmed().isEmpty())
      throw Refusal(QStringLiteral("请填写金额！"), LeaseField::JinE);
    if (isPending(details()->num()))
      throw Refusal(QStringLiteral("该格子已经添加！"));
    // A zero amount is read as a rent not yet computed, so the term rule runs once more before the
    // figures are read.
    if (t->jinE() == 0.0)
      termRule();
    // Rows are built only after every refusal above has passed, so a refused add leaves rows_
    // unchanged.
    const TermFigures figures = readTermFigures();

    ZuGeZiRow row;
    row.geZiId = *id;
    row.num = details()->num();
    row.beginDt = t->DateTimePicker1->dateTime();
    row.endDt = t->DateTimePicker2->dateTime();
    row.months = figures.months;
    row.zheKou = t->LabeledEdit_ZheKou->text().trimmed();
    row.youHui = t->LabeledEdit_YouHui->text().trimmed();
    row.jinE = figures.amount;
    rows_ << row;
    appendPending({row.num, owner_.name, ToDisplayDateTime(row.beginDt), ToDisplayDateTime(row.endDt),
                   QString::number(row.months), FormatMoney(row.jinE), row.zheKou, row.youHui},
                  row.jinE);

    payment()->LabeledEdit_FuKuan->setFocus();
    // The term is reset and the rules rerun so the next cubby starts from fresh figures.
    t->resetTerm();
    termRule();
    bonusRule();
  });
}

void TForm_ZuGeZi::BitBtn_DelClick() {
  runCommand("removing a pending cubby:", [this] {
    const int row = selectedPending();
    if (row < 0)
      throw Refusal(QStringLiteral("请选择要删除的项目！"));
    rows_.removeAt(row);
    // Same index in rows_ and in the pending list keeps the two in step.
    removePending(row);
  });
}

void TForm_ZuGeZi::BitBtn_ChuZuClick() {
  std::optional<LeasePayment> pay;
  // Stops on an exception in confirmPayment and also when it returns no payment.
  if (!runCommand("renting:", [&] { pay = confirmPayment(kNoRows, false); }) || !pay)
    return;
  try {
    // All rows and the one payment are written in one call; on any exception the dialog stays open
    // with its rows.
    RentGeZi(MyDataModule->db(), owner_, rows_, *pay);
  } catch (const std::exception &error) {
    showError(error, "renting:");
    // A cubby that another window rented meanwhile leaves the tree.
    if (dynamic_cast<const Refusal *>(&error))
      fillTree();
    return;
  }
  PostToMainWindow(WM_DATACHANGED, DataChanged_Cubbies);
  // The rent is stored: a receipt that fails is told, and the rent is done.
  if (CurrentSettings()->PrintOnZuGeZi)
    runCommand("renting: the receipt:", [&] { PrintZuGeZiPiao(rows_, *pay); });
  ShowTiShi(QStringLiteral("租赁成功！"));
  // The pending rows are emptied only after a stored rent.
  rows_.clear();
  clearPending();
  accept();
}

void TForm_ZuGeZi::done(int result) {
  // accept and reject both end in done, so the size is stored however the dialog closes.
  sizes_->store();
  LeaseDialogBase::done(result);
}
