/*
 * Runs the member card dialog in two modes chosen by setup_.huiYuanId. With -1 it starts blank and
 * hides the card change button; with any other ID it loads that member and locks the points box.
 * OK reads the fields into a HuiYuanInput and either adds a member under setup_.fenLeiId or
 * updates the loaded one, passing the card number kept in previousCard_. A Refusal is shown on the
 * field it names, and a database error is reported. previousCard_ is set by the load and again by
 * each card change, so an update after a change passes the new number.
 */
#include "ui/members/Form_FaXinKa.h"

#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/Cards.h"
#include "members/MemberRefusal.h"
#include "ui/common/CommandError.h"
#include "ui/common/DatePickers.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sex shown on a blank form.
const QString kMan = QStringLiteral("男");

Db &db() { return MyDataModule->db(); }

} // namespace

TForm_FaXinKa::TForm_FaXinKa(const FaXinKaSetup &setup, QWidget *parent)
    : TForm_DialogTemplate(parent), setup_(setup) {
  setObjectName(QStringLiteral("Form_FaXinKa"));
  setWindowTitle(QStringLiteral("发新卡"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  buildLayout();
  setCancelButton(BitBtn_Close);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_FaXinKa::BitBtn_OKClick);
  connect(BitBtn_HuanKa, &QPushButton::clicked, this, &TForm_FaXinKa::BitBtn_HuanKaClick);
  connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_FaXinKa::reject);

  // -1 means a new card: the fields start blank, and since there is no card to change yet, the
  // change button goes.
  if (setup_.huiYuanId == -1) {
    ClearInput();
    BitBtn_HuanKa->hide();
  } else {
    ShowHuiYuan();
    // An existing member's points are shown here but not edited.
    LabeledEdit_JiFen->setReadOnly(true);
  }
  LabeledEdit_KaHao->setFocus();
}

void TForm_FaXinKa::buildLayout() {
  // Created in the order Enter walks through them.
  LabeledEdit_KaHao = NewMemberField(this, "LabeledEdit_KaHao", false);
  LabeledEdit_Name = NewMemberField(this, "LabeledEdit_Name", false);
  sex_ = NewSexButtons(this, true);
  LabeledEdit_Mobile = NewMemberField(this, "LabeledEdit_Mobile", false);
  LabeledEdit_Phone = NewMemberField(this, "LabeledEdit_Phone", false);
  DateTimePicker_BirthDay = Named(new QDateEdit(this), "DateTimePicker_BirthDay");
  ComboBox_RiLi = Named(new QComboBox(this), "ComboBox_RiLi");
  CheckBox_TiXing = Named(new QCheckBox(QStringLiteral("生日提醒"), this), "CheckBox_TiXing");
  LabeledEdit_QQ = NewMemberField(this, "LabeledEdit_QQ", false);
  LabeledEdit_JiFen = NewMemberField(this, "LabeledEdit_JiFen", false);
  // Shown, never typed into: the stored value changes only by top-ups and sales.
  LabeledEdit_ChuZhi = Named(new QLineEdit(this), "LabeledEdit_ChuZhi");
  LabeledEdit_ChuZhi->setReadOnly(true);
  Memo_BeiZhu = Named(new QPlainTextEdit(this), "Memo_BeiZhu");
  BitBtn_HuanKa = NamedButton(this, "BitBtn_HuanKa", QStringLiteral("换新卡"));
  BitBtn_OK = NamedButton(this, "BitBtn_OK", QStringLiteral("确定"));
  BitBtn_Close = NamedButton(this, "BitBtn_Close", QStringLiteral("关闭"));

  SetUpPicker(DateTimePicker_BirthDay, PickerShows::Day);
  // Index 0 is kYangLi and 1 is kNongLi; ShowHuiYuan relies on this order when it sets the index
  // from the stored calendar.
  ComboBox_RiLi->addItems({kYangLi, kNongLi});
  CheckBox_TiXing->setChecked(true);
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(60);
  // Both balance boxes are limited to digits and a point, with kNotANumberBang as the word for
  // other keys.
  for (QLineEdit *field : {LabeledEdit_JiFen, LabeledEdit_ChuZhi})
    InstallNumberKeys(field, QStringLiteral("0123456789."), kNotANumberBang, TiShi_IconNone);

  auto *birthday = new QHBoxLayout;
  birthday->addWidget(DateTimePicker_BirthDay, 1);
  birthday->addWidget(ComboBox_RiLi);

  // The second number picks the left or right caption-and-field pair. Row 2 (sex and birthday),
  // the reminder box and row 5 (the note) are placed below by hand, in the grid's own columns 0 to
  // 3.
  QGridLayout *fields = NewCaptionedGrid(this, {{0, 0, "卡号：", LabeledEdit_KaHao},
                                                {0, 1, "积分：", LabeledEdit_JiFen},
                                                {1, 0, "姓名：", LabeledEdit_Name},
                                                {1, 1, "储值：", LabeledEdit_ChuZhi},
                                                {3, 0, "手机：", LabeledEdit_Mobile},
                                                {3, 1, "电话：", LabeledEdit_Phone},
                                                {4, 0, "QQ：", LabeledEdit_QQ}});
  fields->addWidget(NewCaption(this, "性别："), 2, 0);
  fields->addLayout(sex_.row, 2, 1);
  fields->addWidget(NewCaption(this, "生日："), 2, 2);
  fields->addLayout(birthday, 2, 3);
  fields->addWidget(CheckBox_TiXing, 4, 3);
  fields->addWidget(NewCaption(this, "备注："), 5, 0, Qt::AlignTop);
  fields->addWidget(Memo_BeiZhu, 5, 1, 1, 3);
  fields->setColumnMinimumWidth(1, 170);
  fields->setColumnMinimumWidth(3, 170);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_HuanKa);
  buttons->addStretch();
  buttons->addWidget(BitBtn_OK);
  buttons->addWidget(BitBtn_Close);
  auto *outer = new QVBoxLayout(this);
  // Fixed size: the dialog takes its layout's size and cannot be resized.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

void TForm_FaXinKa::ClearInput() {
  for (QLineEdit *field : {LabeledEdit_KaHao, LabeledEdit_Name, LabeledEdit_Mobile, LabeledEdit_Phone})
    field->clear();
  Memo_BeiZhu->clear();
  LabeledEdit_JiFen->setText(QStringLiteral("0"));
  LabeledEdit_ChuZhi->setText(QStringLiteral("0"));
  ShowSex(sex_, kMan);
  // The birthday of a blank form defaults to today.
  DateTimePicker_BirthDay->setDate(Now().date());
}

void TForm_FaXinKa::ShowHuiYuan() {
  std::optional<HuiYuanRecord> member;
  try {
    // A database error is reported and leaves member empty, so the form keeps what the constructor
    // put in it.
    member = LoadHuiYuan(db(), setup_.huiYuanId);
  } catch (const DbError &e) {
    ShowCommandError(e);
  }
  if (!member)
    return;
  LabeledEdit_KaHao->setText(member->cid);
  LabeledEdit_JiFen->setText(FormatMoney(member->jiFen));
  LabeledEdit_ChuZhi->setText(FormatMoney(member->chuZhi));
  LabeledEdit_Name->setText(member->name);
  ShowSex(sex_, member->sex);
  LabeledEdit_Mobile->setText(member->mobile);
  LabeledEdit_Phone->setText(member->phone);
  // An invalid stored birthday leaves the picker at its current date.
  if (member->hBirthday.isValid())
    DateTimePicker_BirthDay->setDate(member->hBirthday);
  CheckBox_TiXing->setChecked(member->tiXing);
  LabeledEdit_QQ->setText(member->qq);
  Memo_BeiZhu->setPlainText(member->beiZhu);
  // Any stored calendar other than kNongLi shows as kYangLi.
  ComboBox_RiLi->setCurrentIndex(member->riLi == kNongLi ? 1 : 0);
  // Kept as the card the member had when loaded; updateHuiYuan passes it along with the input.
  previousCard_ = member->cid;
}

// Points stay text here, and the stored-value box is not read. The store functions judge the
// values and answer with a Refusal.
HuiYuanInput TForm_FaXinKa::input() const {
  HuiYuanInput in;
  in.card = LabeledEdit_KaHao->text();
  in.jiFen = LabeledEdit_JiFen->text();
  in.name = LabeledEdit_Name->text();
  in.sex = SexOf(sex_);
  in.mobile = LabeledEdit_Mobile->text();
  in.phone = LabeledEdit_Phone->text();
  in.qq = LabeledEdit_QQ->text();
  in.beiZhu = Memo_BeiZhu->toPlainText();
  in.hBirthday = DateTimePicker_BirthDay->date();
  in.tiXing = CheckBox_TiXing->isChecked();
  in.riLi = ComboBox_RiLi->currentText();
  return in;
}

void TForm_FaXinKa::refuse(const Refusal &refusal) {
  // Maps each field a Refusal can name to its edit, so the refusal is shown on that edit with its
  // text selected.
  ShowRefusal(refusal,
              {{MemberField::Card, LabeledEdit_KaHao},
               {MemberField::Name, LabeledEdit_Name},
               {MemberField::Points, LabeledEdit_JiFen}},
              RefusalSelect::Text);
}

void TForm_FaXinKa::BitBtn_OKClick() {
  // Blank balance boxes read as 0, as the operator sees them afterwards.
  for (QLineEdit *field : {LabeledEdit_JiFen, LabeledEdit_ChuZhi})
    if (field->text().trimmed().isEmpty())
      field->setText(QStringLiteral("0"));
  // Read after the zero fill, so blank balances reach the store as 0.
  const HuiYuanInput in = input();
  try {
    // The mode again comes from huiYuanId: -1 adds, anything else updates.
    setup_.huiYuanId == -1 ? addHuiYuan(in) : updateHuiYuan(in);
  } catch (const Refusal &refusal) {
    refuse(refusal);
  } catch (const DbError &e) {
    ShowCommandError(e, "storing a member:");
  }
}

void TForm_FaXinKa::addHuiYuan(const HuiYuanInput &in) {
  AddHuiYuan(db(), setup_.fenLeiId, in);
  // From the till the dialog closes with OK at once, so the till can read the card and name from
  // the still-filled fields; no data-changed message is posted then.
  if (setup_.fromTill) {
    accept();
    return;
  }
  // Otherwise the opener is told, and the form is cleared and stays open for the next card.
  PostWindowMessage(setup_.opener, WM_DATACHANGED);
  ShowTiShi(QStringLiteral("会员信息添加成功，如果需要可以继续添加"));
  ClearInput();
  LabeledEdit_KaHao->setFocus();
}

void TForm_FaXinKa::updateHuiYuan(const HuiYuanInput &in) {
  // A false return means the update failed; the dialog then stays open with the input.
  if (!UpdateHuiYuan(db(), setup_.huiYuanId, in, previousCard_)) {
    ShowTiShiIcon(QStringLiteral("数据更新失败！"), TiShi_IconError);
    return;
  }
  ShowTiShi(QStringLiteral("数据更新成功！"));
  accept();
}

void TForm_FaXinKa::BitBtn_HuanKaClick() {
  KaHaoChange change;
  try {
    // The number now in the card box becomes the member's new card. A Refusal or a database error
    // returns before previousCard_ or the box changes.
    change = ChangeKaHao(db(), setup_.huiYuanId, LabeledEdit_KaHao->text());
  } catch (const Refusal &refusal) {
    refuse(refusal);
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "changing a card:", kChangeKaHaoFailed);
    return;
  }
  // Later updates pass the new number as the previous card, not the one loaded.
  previousCard_ = change.newCard;
  LabeledEdit_KaHao->setText(change.newCard);
  PostWindowMessage(setup_.opener, WM_DATACHANGED);
  ShowTiShi(QStringLiteral("更换会员卡，老卡号：") + change.oldCard + QStringLiteral("， 新卡号：") +
            change.newCard);
}
