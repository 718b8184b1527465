/*
 * Runs the points redemption dialog. Pressing Enter in the card field looks the member up and
 * fills the read-only fields; the redeem button then passes the card, the shown balance and the
 * typed points to DuiHuanJiFen. lookedUpCard_ remembers which card the shown data belongs to, so a
 * card that was edited after its lookup cannot be redeemed. A success notifies the member manager
 * window and shows the new balance.
 */
#include "members/Form_JiFenDuiHuan.h"

#include "common/NumberInput.h"
#include "common/WindowLookup.h"
#include "common/WindowMessages.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/CardLookup.h"
#include "members/RefusalFocus.h"
#include "members/StoredValue.h"

#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm_JiFenDuiHuan::TForm_JiFenDuiHuan(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_JiFenDuiHuan"));
  setWindowTitle(QStringLiteral("积分兑换"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  // Builds the widgets before the cancel button and the connections refer to them.
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_DuiHuan, &QPushButton::clicked, this, &TForm_JiFenDuiHuan::BitBtn_DuiHuanClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_JiFenDuiHuan::reject);
  LabeledEdit_KaHao->setFocus();
}

void TForm_JiFenDuiHuan::buildLayout() {
  auto edit = [this](const char *name, bool readOnly) {
    auto *field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(readOnly);
    // Read-only fields take no focus, so Tab moves only between card, points used and note.
    if (readOnly)
      field->setFocusPolicy(Qt::NoFocus);
    return field;
  };
  LabeledEdit_KaHao = edit("LabeledEdit_KaHao", false);
  LabeledEdit_ShiYong = edit("LabeledEdit_ShiYong", false);
  LabeledEdit_BeiZhu = edit("LabeledEdit_BeiZhu", false);
  LabeledEdit_Name = edit("LabeledEdit_Name", true);
  LabeledEdit_Phone = edit("LabeledEdit_Phone", true);
  LabeledEdit_Mobile = edit("LabeledEdit_Mobile", true);
  LabeledEdit_BirthDay = edit("LabeledEdit_BirthDay", true);
  LabeledEdit_JiFen = edit("LabeledEdit_JiFen", true);
  RadioButton_Nan = new QRadioButton(QStringLiteral("男"), this);
  RadioButton_Nv = new QRadioButton(QStringLiteral("女"), this);
  auto *sexGroup = new QButtonGroup(this);
  // Sex only displays the member's value: both buttons are disabled and grouped so that only one
  // is checked.
  for (QRadioButton *sex : {RadioButton_Nan, RadioButton_Nv}) {
    sex->setEnabled(false);
    sexGroup->addButton(sex);
  }
  // The points field is given the digits and the point as its allowed keys, with kNotANumberFull
  // as the error text.
  InstallNumberKeys(LabeledEdit_ShiYong, QStringLiteral("0123456789."), kNotANumberFull, TiShi_IconError);
  BitBtn_DuiHuan = new QPushButton(QStringLiteral("兑换"), this);
  BitBtn_DuiHuan->setObjectName(QStringLiteral("BitBtn_DuiHuan"));
  BitBtn_Close = new QPushButton(QStringLiteral("关闭(&C)"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  // Neither button becomes the dialog's default, so Enter in a field does not press Redeem;
  // enterPressed handles Enter in the card field instead.
  for (QPushButton *button : {BitBtn_DuiHuan, BitBtn_Close})
    button->setAutoDefault(false);

  auto *sex = new QHBoxLayout;
  sex->addWidget(RadioButton_Nan);
  sex->addWidget(RadioButton_Nv);
  sex->addStretch();
  auto *fields = new QGridLayout;
  auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
  fields->addWidget(label("客户姓名："), 0, 0, Qt::AlignRight);
  fields->addWidget(LabeledEdit_Name, 0, 1);
  fields->addWidget(label("电话："), 0, 2, Qt::AlignRight);
  fields->addWidget(LabeledEdit_Phone, 0, 3);
  fields->addLayout(sex, 1, 1);
  fields->addWidget(label("手机："), 1, 2, Qt::AlignRight);
  fields->addWidget(LabeledEdit_Mobile, 1, 3);
  fields->addWidget(label("生日："), 2, 2, Qt::AlignRight);
  fields->addWidget(LabeledEdit_BirthDay, 2, 3);
  fields->addWidget(label("卡号："), 3, 0, Qt::AlignRight);
  fields->addWidget(LabeledEdit_KaHao, 3, 1);
  fields->addWidget(label("可用积分："), 3, 2, Qt::AlignRight);
  fields->addWidget(LabeledEdit_JiFen, 3, 3);
  fields->addWidget(label("本次使用："), 4, 0, Qt::AlignRight);
  fields->addWidget(LabeledEdit_ShiYong, 4, 1);
  fields->addWidget(label("备注："), 5, 0, Qt::AlignRight);
  fields->addWidget(LabeledEdit_BeiZhu, 5, 1, 1, 3);
  fields->setColumnMinimumWidth(1, 160);
  fields->setColumnMinimumWidth(3, 160);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn_DuiHuan);
  buttons->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  // The dialog keeps the size its layout asks for and cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

// Returns true only for the card field, after looking the card up; Enter in any other field
// returns false.
bool TForm_JiFenDuiHuan::enterPressed(QWidget *field) {
  if (field != LabeledEdit_KaHao)
    return false;
  ShowCard();
  return true;
}

// A null member clears every field and the remembered card, and selects 男. A member whose sex is
// anything other than 女 also shows 男. An invalid birthday shows blank.
void TForm_JiFenDuiHuan::showMember(const HuiYuanRecord *member) {
  lookedUpCard_ = member ? member->cid : QString();
  LabeledEdit_Name->setText(member ? member->name : QString());
  LabeledEdit_Phone->setText(member ? member->phone : QString());
  LabeledEdit_Mobile->setText(member ? member->mobile : QString());
  LabeledEdit_BirthDay->setText(member && member->hBirthday.isValid() ? ToDisplayDate(member->hBirthday)
                                                                      : QString());
  LabeledEdit_JiFen->setText(member ? FormatMoney(member->jiFen) : QString());
  (member && member->sex == QStringLiteral("女") ? RadioButton_Nv : RadioButton_Nan)->setChecked(true);
}

// Focus moves to the points field only when a member was found; otherwise it stays on the card.
void TForm_JiFenDuiHuan::ShowCard() {
  const std::optional<HuiYuanRecord> member = LookUpCardIn(LabeledEdit_KaHao);
  showMember(member ? &*member : nullptr);
  if (member)
    FocusAndSelect(LabeledEdit_ShiYong);
}

void TForm_JiFenDuiHuan::BitBtn_DuiHuanClick() {
  const QString card = LabeledEdit_KaHao->text().trimmed();
  // The trimmed typed card must equal the card of the last lookup. If "1001" was looked up and
  // then changed to "1002" without Enter, the click asks for a card swipe and returns to the card
  // field.
  if (LabeledEdit_Name->text().trimmed().isEmpty() || card.isEmpty() || card != lookedUpCard_) {
    ShowTiShi(kQingShuaKa);
    FocusAndSelect(LabeledEdit_KaHao);
    return;
  }
  const QString used = LabeledEdit_ShiYong->text().trimmed();
  DuiHuanDone done;
  try {
    done =
        DuiHuanJiFen(MyDataModule->db(), card, LabeledEdit_JiFen->text(), used, LabeledEdit_BeiZhu->text());
  } catch (const MemberRefusal &refusal) {
    // A refusal focuses the card or points field, depending on the field it names.
    ShowRefusal(refusal, {{MemberRefusal::Field::Card, LabeledEdit_KaHao},
                          {MemberRefusal::Field::Points, LabeledEdit_ShiYong}});
    return;
  } catch (const DbError &e) {
    // Rolled back; the card shows what it holds now.
    qWarning() << "redeeming points:" << e.what();
    // Rereads the card so the fields show the stored balance again.
    ShowCard();
    return;
  }
  // The message repeats the points text as typed.
  ShowTiShi(QStringLiteral("积分兑换成功！本次使用积分：") + used + QStringLiteral(" 分"));
  // Tells the member manager window, found by its caption, that the data changed.
  PostWindowMessage(FindWindowByCaption(QStringLiteral("会员管理")), WM_DATACHANGED);
  LabeledEdit_JiFen->setText(FormatMoney(done.left));
  // Focus returns to the card, ready for the next customer.
  FocusAndSelect(LabeledEdit_KaHao);
}
