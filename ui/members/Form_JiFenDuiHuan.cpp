/*
 * Runs the points-redemption dialog. Enter in the card field looks the card up and fills the
 * read-back fields, recording which card they belong to. "兑换" goes ahead only if a member is shown
 * for exactly the card now in the field and the amount is empty or passes the money check. It then
 * calls DuiHuanJiFen, sends refusals to the card or amount field, and reports database errors and
 * shows the card again. After a success it tells the member-management window to refresh and shows
 * the points left.
 */
#include "ui/members/Form_JiFenDuiHuan.h"

#include "common/WindowMessages.h"
#include "data/AmountCheck.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/MemberRefusal.h"
#include "members/StoredValue.h"
#include "ui/common/CommandError.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/WindowLookup.h"
#include "ui/members/CardLookup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_JiFenDuiHuan::TForm_JiFenDuiHuan(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_JiFenDuiHuan"));
  setWindowTitle(QStringLiteral("积分兑换"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_DuiHuan, &QPushButton::clicked, this, &TForm_JiFenDuiHuan::BitBtn_DuiHuanClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_JiFenDuiHuan::reject);
  LabeledEdit_KaHao->setFocus();
}

void TForm_JiFenDuiHuan::buildLayout() {
  LabeledEdit_KaHao = NewMemberField(this, "LabeledEdit_KaHao", false);
  LabeledEdit_ShiYong = NewMemberField(this, "LabeledEdit_ShiYong", false);
  LabeledEdit_BeiZhu = NewMemberField(this, "LabeledEdit_BeiZhu", false);
  LabeledEdit_Name = NewMemberField(this, "LabeledEdit_Name", true);
  LabeledEdit_Phone = NewMemberField(this, "LabeledEdit_Phone", true);
  LabeledEdit_Mobile = NewMemberField(this, "LabeledEdit_Mobile", true);
  LabeledEdit_BirthDay = NewMemberField(this, "LabeledEdit_BirthDay", true);
  LabeledEdit_JiFen = NewMemberField(this, "LabeledEdit_JiFen", true);
  sex_ = NewSexButtons(this, false);
  InstallNumberKeys(LabeledEdit_ShiYong, QStringLiteral("0123456789."), kNotANumberFull, TiShi_IconError);
  BitBtn_DuiHuan = NamedButton(this, "BitBtn_DuiHuan", QStringLiteral("兑换"));
  BitBtn_Close = NamedButton(this, "BitBtn_Close", QStringLiteral("关闭(&C)"));

  QGridLayout *fields = NewCaptionedGrid(this, {{0, 0, "客户姓名：", LabeledEdit_Name},
                                                {0, 1, "电话：", LabeledEdit_Phone},
                                                {1, 1, "手机：", LabeledEdit_Mobile},
                                                {2, 1, "生日：", LabeledEdit_BirthDay},
                                                {3, 0, "卡号：", LabeledEdit_KaHao},
                                                {3, 1, "可用积分：", LabeledEdit_JiFen},
                                                {4, 0, "本次使用：", LabeledEdit_ShiYong}});
  fields->addLayout(sex_.row, 1, 1);
  fields->addWidget(NewCaption(this, "备注："), 5, 0);
  fields->addWidget(LabeledEdit_BeiZhu, 5, 1, 1, 3);
  fields->setColumnMinimumWidth(1, 160);
  fields->setColumnMinimumWidth(3, 160);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_DuiHuan);
  buttons->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  // SetFixedSize fixes the dialog at the layout's size hint, so it cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

// Only Enter in the card field is handled here; in any other field it is left to the template.
bool TForm_JiFenDuiHuan::enterPressed(QWidget *field) {
  if (field != LabeledEdit_KaHao)
    return false;
  ShowCard();
  return true;
}

// A null member clears every field and lookedUpCard_. An invalid birthday shows as blank, and
// points use the money format.
void TForm_JiFenDuiHuan::showMember(const HuiYuanRecord *member) {
  // Records which card the shown data belongs to; BitBtn_DuiHuanClick checks the field against it.
  lookedUpCard_ = member ? member->cid : QString();
  LabeledEdit_Name->setText(member ? member->name : QString());
  LabeledEdit_Phone->setText(member ? member->phone : QString());
  LabeledEdit_Mobile->setText(member ? member->mobile : QString());
  LabeledEdit_BirthDay->setText(member && member->hBirthday.isValid() ? ToDisplayDate(member->hBirthday)
                                                                      : QString());
  LabeledEdit_JiFen->setText(member ? FormatMoney(member->jiFen) : QString());
  ShowSex(sex_, member ? member->sex : QString());
}

// Focus moves to the amount only after a successful lookup; after a failed one the fields are
// cleared.
void TForm_JiFenDuiHuan::ShowCard() {
  const std::optional<HuiYuanRecord> member = LookUpCardIn(LabeledEdit_KaHao);
  showMember(member ? &*member : nullptr);
  if (member)
    FocusAndSelect(LabeledEdit_ShiYong);
}

void TForm_JiFenDuiHuan::BitBtn_DuiHuanClick() {
  const QString card = LabeledEdit_KaHao->text().trimmed();
  // If "1001" was looked up and the field now reads "1002" without Enter, this asks for a swipe
  // rather than redeeming against data shown for another card.
  if (LabeledEdit_Name->text().trimmed().isEmpty() || card.isEmpty() || card != lookedUpCard_) {
    ShowTiShi(kQingShuaKa);
    FocusAndSelect(LabeledEdit_KaHao);
    return;
  }
  const QString used = LabeledEdit_ShiYong->text().trimmed();
  // An empty amount is not checked here and is passed on as empty; any other text must be a number
  // within kMoneyRange.
  if (!used.isEmpty() && !CheckedAmount(used, kMoneyRange)) {
    ShowTiShiIcon(kNotANumberFull, TiShi_IconError);
    FocusAndSelect(LabeledEdit_ShiYong);
    return;
  }
  DuiHuanDone done;
  try {
    // The points shown, the amount and the note go in as text; done.left carries the balance
    // afterwards.
    done =
        DuiHuanJiFen(MyDataModule->db(), card, LabeledEdit_JiFen->text(), used, LabeledEdit_BeiZhu->text());
  } catch (const Refusal &refusal) {
    // The refusal is shown at the card or amount field it names, with that field's text selected.
    ShowRefusal(refusal, {{MemberField::Card, LabeledEdit_KaHao}, {MemberField::Points, LabeledEdit_ShiYong}},
                RefusalSelect::Text);
    return;
  } catch (const DbError &e) {
    // Rolled back; the card shows what it holds now.
    ShowCommandError(e, "redeeming points:");
    ShowCard();
    return;
  }
  ShowTiShi(QStringLiteral("积分兑换成功！本次使用积分：") + used + QStringLiteral(" 分"));
  // Finds the member-management window by its caption, so its lists refresh through
  // WM_DATACHANGED.
  PostWindowMessage(FindWindowByCaption(QStringLiteral("会员管理")), WM_DATACHANGED);
  // The points come from the result rather than a new lookup; the amount and note stay in their
  // fields.
  LabeledEdit_JiFen->setText(FormatMoney(done.left));
  FocusAndSelect(LabeledEdit_KaHao);
}
