/*
 * Runs the till's member-lookup dialog. A card typed or scanned into the card field, or a row
 * picked on the search page, goes through LookUpCard, which rebuilds member_ from the member
 * record and its category and copies it into the info fields. The search grid is filled the first
 * time its page is shown and again on each change of the keyword. OK hands back only the member
 * whose card still matches the card field, with UseMember; Cancel asks first and ends with
 * RemoveMember; Close and Esc end with KeepMember. The search grid's column layout is loaded in
 * the constructor and saved in the destructor under one section.
 */
#include "ui/members/Form_HuiYuanInfo.h"

#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/Cards.h"
#include "members/Categories.h"
#include "members/MemberLists.h"
#include "members/MemberRefusal.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/members/MemberDialogParts.h"
#include "ui/members/MemberGrid.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The constructor loads and the destructor saves the search grid's layout under this key, so both
// must use the same one or saved column widths are not found again.
const QString kGridSection = QStringLiteral("Form_HuiYuanInfo_DBGridEh_HuiYuan");

} // namespace

TForm_HuiYuanInfo::TForm_HuiYuanInfo(const QString &card, QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_HuiYuanInfo"));
  setWindowTitle(QStringLiteral("会员信息"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_HuiYuanInfo::BitBtn_OKClick);
  connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_HuiYuanInfo::BitBtn_CancelClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_HuiYuanInfo::reject);
  // Each edit of the keyword reruns the search, so the grid follows every keystroke; search also
  // sets searched_, which stops the first-show load below from querying a second time.
  connect(Edit_Key, &QLineEdit::textChanged, this, &TForm_HuiYuanInfo::search);
  // The members are read when the search page is first shown: the till opens
  // the dialog to look up a card.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    // Page 1 is the search tab, the second one added in buildLayout.
    if (page == 1 && !searched_)
      search(Edit_Key->text());
  });
  // A row activated in the grid takes the same path as Enter on it: look up that row's card and
  // return to the info page.
  connect(DBGridEh_HuiYuan, &DataGrid::rowActivated, this, &TForm_HuiYuanInfo::lookUpCurrentRow);

  LoadGridLayout(*DBGridEh_HuiYuan, kGridSection);
  // Gives the fields their defaults when no card is passed; when one is, LookUpCard clears again
  // anyway.
  clearMember();
  // A card of only spaces opens the dialog empty; any other card is passed on untrimmed.
  if (!card.trimmed().isEmpty())
    LookUpCard(card);
  // Set after the lookup, so the dialog opens on the info page even if a search had filled the
  // grid.
  PageControl->setCurrentIndex(0);
  FocusAndSelect(Edit_KaHao);
}

TForm_HuiYuanInfo::~TForm_HuiYuanInfo() { SaveGridLayout(*DBGridEh_HuiYuan, kGridSection); }

void TForm_HuiYuanInfo::buildLayout() {
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(buildInfoPage(), QStringLiteral("会员信息"));
  PageControl->addTab(buildSearchPage(), QStringLiteral("快速查询"));

  BitBtn_OK = new QPushButton(QStringLiteral("确定"), this);
  BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
  BitBtn_Cancel = new QPushButton(QStringLiteral("取消"), this);
  BitBtn_Cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
  BitBtn_Close = new QPushButton(QStringLiteral("关闭"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  // With autoDefault off, a button that takes focus does not become the default that Enter would
  // press, so Enter in a field goes to enterPressed and not to a button.
  for (QPushButton *button : {BitBtn_OK, BitBtn_Cancel, BitBtn_Close}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(PageControl, 1);
  outer->addLayout(buttons);
  resize(560, 380);
}

QWidget *TForm_HuiYuanInfo::buildInfoPage() {
  auto *page = new QWidget(this);
  Edit_Name = NewMemberField(page, "Edit_Name", true);
  Edit_YuE = NewMemberField(page, "Edit_YuE", true);
  Edit_JiBie = NewMemberField(page, "Edit_JiBie", true);
  Edit_JiFen = NewMemberField(page, "Edit_JiFen", true);
  Edit_ZheKou = NewMemberField(page, "Edit_ZheKou", true);
  Edit_KaHao = NewMemberField(page, "Edit_KaHao", false);
  // Card numbers come from the scanner: no input method in between.
  Edit_KaHao->setAttribute(Qt::WA_InputMethodEnabled, false);
  QFont big = Edit_KaHao->font();
  big.setPixelSize(20);
  Edit_KaHao->setFont(big);
  Label_Info = new QLabel(page);
  Label_Info->setObjectName(QStringLiteral("Label_Info"));
  Label_Info->setStyleSheet(QStringLiteral("color: red;"));

  // The six captioned fields fill rows 0 to 5; the unit labels below go in column 2 of those same
  // rows.
  QGridLayout *fields = NewCaptionedGrid(page, {{0, 0, "卡号：", Edit_KaHao},
                                                {1, 0, "姓名：", Edit_Name},
                                                {2, 0, "余额：", Edit_YuE},
                                                {3, 0, "级别：", Edit_JiBie},
                                                {4, 0, "积分：", Edit_JiFen},
                                                {5, 0, "折扣：", Edit_ZheKou}});
  // Row numbers match the rows above: 2 is the balance, 4 the points, 5 the discount. If a field
  // moves to another row, its unit must move with it.
  const std::pair<int, const char *> units[] = {{2, "元"}, {4, "分"}, {5, "折"}};
  for (const auto &[row, unit] : units)
    fields->addWidget(new QLabel(QString::fromUtf8(unit), page), row, 2);
  fields->setColumnMinimumWidth(1, 260);
  auto *layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addStretch();
  layout->addWidget(Label_Info);
  return page;
}

QWidget *TForm_HuiYuanInfo::buildSearchPage() {
  auto *page = new QWidget(this);
  Edit_Key = new QLineEdit(page);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  DBGridEh_HuiYuan = new DataGrid(page);
  DBGridEh_HuiYuan->setObjectName(QStringLiteral("DBGridEh_HuiYuan"));
  SetUpHuiYuanGrid(*DBGridEh_HuiYuan);
  auto *key = new QHBoxLayout;
  key->addWidget(new QLabel(QStringLiteral("关键字："), page));
  key->addWidget(Edit_Key, 1);
  auto *layout = new QVBoxLayout(page);
  layout->addLayout(key);
  layout->addWidget(DBGridEh_HuiYuan, 1);
  return page;
}

QString TForm_HuiYuanInfo::infoText() const { return Label_Info->text(); }

QLineEdit *TForm_HuiYuanInfo::field(const QString &name) const { return findChild<QLineEdit *>(name); }

// Resets member_ to its defaults: empty card and name, balance, points and level "0", discount
// "10", no price column. It also clears the red message, so an old "not found" does not stay on
// screen.
void TForm_HuiYuanInfo::clearMember() {
  member_ = HuiYuanInfoMember{};
  Label_Info->clear();
  showMember();
}

void TForm_HuiYuanInfo::showMember() {
  Edit_Name->setText(member_.name);
  Edit_YuE->setText(member_.balance);
  Edit_JiFen->setText(member_.points);
  Edit_JiBie->setText(member_.level);
  Edit_ZheKou->setText(member_.discount);
}

void TForm_HuiYuanInfo::LookUpCard(const QString &card) {
  clearMember();
  try {
    // An empty optional means no member has this card. That path returns early, so the card field
    // keeps the text it already had.
    const std::optional<HuiYuanRecord> found = FindHuiYuanByCard(MyDataModule->db(), card);
    if (!found) {
      Label_Info->setText(QStringLiteral("未找到该卡号的会员！"));
      showMember();
      return;
    }
    // The stored card replaces the typed text here. OK later compares the card field with this
    // value.
    member_.card = found->cid;
    member_.name = found->name;
    member_.balance = FormatMoney(found->chuZhi);
    member_.points = FormatMoney(found->jiFen);
    // A member whose category is gone keeps level "0" and discount "10".
    if (const std::optional<HuiYuanFenLeiRecord> category =
            LoadHuiYuanFenLei(MyDataModule->db(), found->pid)) {
      member_.level = category->name;
      member_.discount = FormatMoney(category->zheKou);
      member_.jiaGeField = category->jiaGeField;
    }
  } catch (const DbError &e) {
    ShowCommandError(e, "looking up a member card:");
  }
  // The field shows the stored card when one was found, and otherwise the card that was asked for,
  // for example after a query error.
  Edit_KaHao->setText(member_.card.isEmpty() ? card : member_.card);
  showMember();
}

// Enter in the card field looks up its trimmed text, does nothing when that is empty, and then
// reselects the field for the next swipe. Enter anywhere inside the grid looks up the current row.
// Returning true marks Enter as handled; false leaves it to the template.
bool TForm_HuiYuanInfo::enterPressed(QWidget *field) {
  if (field == Edit_KaHao) {
    if (!Edit_KaHao->text().trimmed().isEmpty())
      LookUpCard(Edit_KaHao->text().trimmed());
    FocusAndSelect(Edit_KaHao);
    return true;
  }
  if (DBGridEh_HuiYuan->isAncestorOf(field)) {
    lookUpCurrentRow();
    return true;
  }
  return false;
}

// The keyword becomes a statement with bindings. A database error is reported, and searched_ is
// still set, so a failed first search is not retried when the page is shown again.
void TForm_HuiYuanInfo::search(const QString &keyword) {
  searched_ = true;
  const Statement statement = HuiYuanSearchStatement(keyword);
  try {
    DBGridEh_HuiYuan->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e);
  }
}

// The CID column of the current row gives the card. An invalid value, as when no row is current,
// leaves everything as it was.
void TForm_HuiYuanInfo::lookUpCurrentRow() {
  const QVariant card = DBGridEh_HuiYuan->currentValue(QStringLiteral("CID"));
  if (!card.isValid())
    return;
  LookUpCard(card.toString());
  PageControl->setCurrentIndex(0);
  FocusAndSelect(Edit_KaHao);
}

// Handles three cases. On the search page with a current row, it looks that row up instead of
// closing. With a member shown, the card field must still equal member_.card: if "1001" was looked
// up and the field was then changed to "1002" without Enter, the cashier is asked to swipe again.
// With no member, an empty field brings a prompt, and a typed number is looked up.
void TForm_HuiYuanInfo::BitBtn_OKClick() {
  if (PageControl->currentIndex() == 1 && DBGridEh_HuiYuan->currentRow() >= 0) {
    lookUpCurrentRow();
    return;
  }
  if (!member_.card.isEmpty()) {
    if (Edit_KaHao->text().trimmed() != member_.card) {
      ShowTiShi(QStringLiteral("卡号不对，请刷卡！"));
      FocusAndSelect(Edit_KaHao);
      return;
    }
    done(UseMember);
    return;
  }
  if (Edit_KaHao->text().trimmed().isEmpty()) {
    ShowTiShi(QStringLiteral("卡号不能为空，请刷卡！"));
  } else {
    // A number typed but not yet looked up: look it up, as Enter would.
    LookUpCard(Edit_KaHao->text().trimmed());
  }
  FocusAndSelect(Edit_KaHao);
}

// "No" leaves the dialog open with the member still shown; "Yes" clears the member and the card
// field, then ends with RemoveMember.
void TForm_HuiYuanInfo::BitBtn_CancelClick() {
  if (AskTiShi(QStringLiteral("确实要取消会员卡的使用？"), TiShi_ButtonsYesNo, TiShi_IconQuestion) !=
      TiShi_Yes)
    return;
  clearMember();
  Edit_KaHao->clear();
  done(RemoveMember);
}

// Close and Esc both end with KeepMember (7) rather than QDialog::Rejected (0), so the caller's
// switch falls to its default case and the sale keeps its member.
void TForm_HuiYuanInfo::reject() { done(KeepMember); }
