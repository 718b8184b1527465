/*
 * The card top-up dialog. The operator looks a card up, either by Enter in the card box or from a
 * card passed in setup, types the top-up and bonus amounts, and presses 充值. ShowCard fills the
 * member fields and remembers the card in lookedUpCard_, and BitBtn_ChongZhiClick tops up only
 * that card. After a top-up it shows the new balance, appends a row to the done list and posts
 * WM_DATACHANGED to the opener. The dialog stays open for further cards until it is closed.
 */
#include "ui/members/Form_ChongZhi.h"

#include "common/WindowMessages.h"
#include "data/AmountCheck.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/MemberRefusal.h"
#include "members/StoredValue.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/members/CardLookup.h"

#include <QAction>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TForm_ChongZhi::TForm_ChongZhi(const ChongZhiSetup &setup, QWidget *parent)
    : TForm_DialogTemplate(parent), setup_(setup) {
  setObjectName(QStringLiteral("Form_ChongZhi"));
  setWindowTitle(QStringLiteral("会员卡充值"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_ChongZhi, &QPushButton::clicked, this, &TForm_ChongZhi::BitBtn_ChongZhiClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_ChongZhi::reject);

  // A card handed in by the caller is looked up at once and the top-up amount selected. Otherwise
  // the cursor waits in the card box.
  if (!setup_.card.isEmpty()) {
    LabeledEdit_KaHao->setText(setup_.card);
    ShowCard();
    FocusAndSelect(LabeledEdit_ChongZhi);
  } else {
    LabeledEdit_KaHao->setFocus();
  }
}

void TForm_ChongZhi::buildLayout() {
  LabeledEdit_KaHao = NewMemberField(this, "LabeledEdit_KaHao", false);
  LabeledEdit_ChongZhi = NewMemberField(this, "LabeledEdit_ChongZhi", false);
  LabeledEdit_ZengSong = NewMemberField(this, "LabeledEdit_ZengSong", false);
  LabeledEdit_Name = NewMemberField(this, "LabeledEdit_Name", true);
  LabeledEdit_Phone = NewMemberField(this, "LabeledEdit_Phone", true);
  LabeledEdit_YuE = NewMemberField(this, "LabeledEdit_YuE", true);
  sex_ = NewSexButtons(this, false);
  for (QLineEdit *amount : {LabeledEdit_ChongZhi, LabeledEdit_ZengSong}) {
    InstallAmountFilter(amount, kNotANumberPlain);
    // Both amounts start at 0, and the top-up amount goes back to 0 after each top-up.
    amount->setText(QStringLiteral("0"));
  }
  BitBtn_ChongZhi = NamedButton(this, "BitBtn_ChongZhi", QStringLiteral("充值"));
  BitBtn_Close = NamedButton(this, "BitBtn_Close", QStringLiteral("关闭"));

  QGridLayout *fields = NewCaptionedGrid(this, {{0, 0, "客户姓名：", LabeledEdit_Name},
                                                {0, 1, "电话：", LabeledEdit_Phone},
                                                {2, 0, "卡号：", LabeledEdit_KaHao},
                                                {2, 1, "账号余值：", LabeledEdit_YuE},
                                                {3, 0, "本次充值：", LabeledEdit_ChongZhi},
                                                {3, 1, "赠送金额：", LabeledEdit_ZengSong}});
  fields->addLayout(sex_.row, 1, 1);
  fields->setColumnMinimumWidth(1, 160);
  fields->setColumnMinimumWidth(3, 160);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_ChongZhi);
  buttons->addWidget(BitBtn_Close);

  ListView_ChongZhi = new QTableWidget(0, 4, this);
  ListView_ChongZhi->setObjectName(QStringLiteral("ListView_ChongZhi"));
  ListView_ChongZhi->setHorizontalHeaderLabels({QStringLiteral("客户姓名"), QStringLiteral("本次充值"),
                                                QStringLiteral("赠送金额"), QStringLiteral("卡上余额")});
  ListView_ChongZhi->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ListView_ChongZhi->verticalHeader()->hide();
  ListView_ChongZhi->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView_ChongZhi->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView_ChongZhi->setFocusPolicy(Qt::NoFocus);
  ListView_ChongZhi->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *clear = new QAction(QStringLiteral("清空列表"), ListView_ChongZhi);
  clear->setObjectName(QStringLiteral("N_ClearList"));
  // "清空列表" only empties the on-screen list of top-ups. It sets the row count to 0 and touches
  // nothing else.
  connect(clear, &QAction::triggered, ListView_ChongZhi, [this] { ListView_ChongZhi->setRowCount(0); });
  ListView_ChongZhi->addAction(clear);
  auto *doneBox = new QGroupBox(QStringLiteral("已完成充值列表"), this);
  auto *doneLayout = new QVBoxLayout(doneBox);
  doneLayout->addWidget(ListView_ChongZhi);
  doneBox->setMinimumHeight(180);

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(fields);
  outer->addLayout(buttons);
  outer->addWidget(doneBox, 1);
  resize(560, 420);
}

// Enter in the card box looks the card up and is consumed (true). For any other field it returns
// false and leaves the key to its caller.
bool TForm_ChongZhi::enterPressed(QWidget *field) {
  if (field != LabeledEdit_KaHao)
    return false;
  ShowCard();
  return true;
}

// Null clears every member field and lookedUpCard_, so a failed lookup also blocks topping up the
// card shown before it.
void TForm_ChongZhi::showMember(const HuiYuanRecord *member) {
  lookedUpCard_ = member ? member->cid : QString();
  LabeledEdit_Name->setText(member ? member->name : QString());
  LabeledEdit_Phone->setText(member ? member->phone : QString());
  LabeledEdit_YuE->setText(member ? FormatMoney(member->chuZhi) : QString());
  ShowSex(sex_, member ? member->sex : QString());
}

// On success the focus moves to the top-up amount. On failure LookUpCardIn has already prompted
// and selected the card box.
void TForm_ChongZhi::ShowCard() {
  const std::optional<HuiYuanRecord> member = LookUpCardIn(LabeledEdit_KaHao);
  showMember(member ? &*member : nullptr);
  if (member)
    FocusAndSelect(LabeledEdit_ChongZhi);
}

void TForm_ChongZhi::BitBtn_ChongZhiClick() {
  const QString card = LabeledEdit_KaHao->text().trimmed();
  // Only the card looked up last is topped up: a number typed over it
  // afterwards has to be looked up first.
  if (LabeledEdit_Name->text().trimmed().isEmpty() || lookedUpCard_.isEmpty() || card != lookedUpCard_ ||
      LabeledEdit_YuE->text().trimmed().isEmpty()) {
    ShowTiShi(kQingShuaKa);
    FocusAndSelect(LabeledEdit_KaHao);
    return;
  }
  // A cleared bonus field counts as 0 instead of being refused.
  if (LabeledEdit_ZengSong->text().trimmed().isEmpty())
    LabeledEdit_ZengSong->setText(QStringLiteral("0"));
  // An amount no card holds is no number to top up with.
  for (QLineEdit *amount : {LabeledEdit_ChongZhi, LabeledEdit_ZengSong}) {
    // A blank top-up amount passes this check. Text that CheckedAmount refuses against kMoneyRange
    // stops here, with that field selected.
    if (!amount->text().trimmed().isEmpty() && !CheckedAmount(amount->text(), kMoneyRange)) {
      ShowTiShi(kNotANumberPlain);
      FocusAndSelect(amount);
      return;
    }
  }

  ChongZhiDone done;
  try {
    // The amounts go to ChongZhi as typed, without trimming. It returns the member's name, both
    // amounts and the new balance used below.
    done = ChongZhi(MyDataModule->db(), card, LabeledEdit_ChongZhi->text(), LabeledEdit_ZengSong->text());
  } catch (const Refusal &refusal) {
    // The refusal's field is matched to the card box or the top-up box, and RefusalSelect::Text is
    // passed for how that box is selected.
    ShowRefusal(refusal,
                {{MemberField::Card, LabeledEdit_KaHao}, {MemberField::Amount, LabeledEdit_ChongZhi}},
                RefusalSelect::Text);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "topping up a card:", kChongZhiFailed);
    return;
  }
  // The shown balance is updated and lookedUpCard_ still matches, so a second top-up of the same
  // card needs no new lookup.
  LabeledEdit_YuE->setText(FormatMoney(done.balance));
  addDoneRow({done.name, done.amount, done.bonus, FormatMoney(done.balance)});
  LabeledEdit_ChongZhi->setText(QStringLiteral("0"));
  FocusAndSelect(LabeledEdit_KaHao);
  // Tells the opener given in setup that the data has changed, after the list and fields are
  // updated.
  PostWindowMessage(setup_.opener, WM_DATACHANGED);
}

// Appends a row at the end and fills its cells from left to right with texts.
void TForm_ChongZhi::addDoneRow(const QStringList &texts) {
  const int row = ListView_ChongZhi->rowCount();
  ListView_ChongZhi->insertRow(row);
  for (int column = 0; column < texts.size(); ++column)
    ListView_ChongZhi->setItem(row, column, new QTableWidgetItem(texts[column]));
}
