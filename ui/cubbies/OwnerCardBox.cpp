/*
 * Lays out the read-only owner card as caption-and-field rows in a grid and fills it from an
 * OwnerCard. The field helper creates each read-only edit, places it with its caption on the
 * current row and advances the row counter, so rows follow the order of the calls. showOwner
 * copies each field and records the owner ID; clearOwner reuses it with an empty card. The QQ
 * button's click and a double click on the QQ edit both emit qqChatRequested.
 */
#include "ui/cubbies/OwnerCardBox.h"

#include "cubbies/CubbyView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

OwnerCardBox::OwnerCardBox(QWidget *parent) : QGroupBox(QStringLiteral("格主信息"), parent) {
  setObjectName(QStringLiteral("Panel_KeHuInfo"));
  auto *grid = new QGridLayout(this);
  int row = 0;
  auto field = [&](const char *name, const QString &caption) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // Tab skips these display-only fields, while a click can still focus one to select or copy its
    // text.
    edit->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
    return edit;
  };
  LabeledEdit_Name = field("LabeledEdit_Name", QStringLiteral("格主姓名："));

  // The sex is shown, not chosen.
  RadioButton_Nan = new QRadioButton(QStringLiteral("男"), this);
  RadioButton_Nan->setObjectName(QStringLiteral("RadioButton_Nan"));
  RadioButton_Nv = new QRadioButton(QStringLiteral("女"), this);
  RadioButton_Nv->setObjectName(QStringLiteral("RadioButton_Nv"));
  auto *sexGroup = new QButtonGroup(this);
  sexGroup->addButton(RadioButton_Nan);
  sexGroup->addButton(RadioButton_Nv);
  auto *sexRow = new QHBoxLayout;
  for (QRadioButton *button : {RadioButton_Nan, RadioButton_Nv}) {
    // The buttons ignore the mouse and take no focus, so the operator cannot change them and only
    // showOwner sets them.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setFocusPolicy(Qt::NoFocus);
    sexRow->addWidget(button);
  }
  sexRow->addStretch();
  // The sex row has no caption and uses only grid column 1.
  grid->addLayout(sexRow, row++, 1);

  LabeledEdit_Phone = field("LabeledEdit_Phone", QStringLiteral("电话："));
  LabeledEdit_QQ = field("LabeledEdit_QQ", QStringLiteral("QQ："));
  Button_QQ = new QPushButton(QStringLiteral("QQ"), this);
  Button_QQ->setObjectName(QStringLiteral("Button_QQ"));
  // field has already moved past the QQ row, so row - 1 puts the button beside the QQ edit.
  grid->addWidget(Button_QQ, row - 1, 2);
  connect(Button_QQ, &QPushButton::clicked, this, &OwnerCardBox::qqChatRequested);
  LabeledEdit_QQ->installEventFilter(this);
  LabeledEdit_MSN = field("LabeledEdit_MSN", QStringLiteral("MSN："));
  LabeledEdit_EMail = field("LabeledEdit_EMail", QStringLiteral("电子邮件："));
  LabeledEdit_BeiZhu = field("LabeledEdit_KeHuBeiZhu", QStringLiteral("备注："));
  LabeledEdit_Pwd = field("LabeledEdit_Pwd", QStringLiteral("查询密码："));
  // The empty row after the last field takes the spare height, which keeps the fields at the top.
  grid->setRowStretch(row, 1);
  // Runs last, once every widget it touches exists.
  clearOwner();
}

bool OwnerCardBox::eventFilter(QObject *watched, QEvent *event) {
  // The double click is consumed, so the edit does not also select a word.
  if (watched == LabeledEdit_QQ && event->type() == QEvent::MouseButtonDblClick) {
    emit qqChatRequested();
    return true;
  }
  return QGroupBox::eventFilter(watched, event);
}

void OwnerCardBox::showOwner(const OwnerCard &owner) {
  ownerId_ = owner.id;
  LabeledEdit_Name->setText(owner.name);
  (owner.male ? RadioButton_Nan : RadioButton_Nv)->setChecked(true);
  LabeledEdit_Phone->setText(owner.phone);
  LabeledEdit_QQ->setText(owner.qq);
  LabeledEdit_MSN->setText(owner.msn);
  LabeledEdit_EMail->setText(owner.email);
  LabeledEdit_BeiZhu->setText(owner.beiZhu);
  LabeledEdit_Pwd->setText(owner.pwd);
}

void OwnerCardBox::clearOwner() {
  OwnerCard none;
  // Set explicitly so the cleared card shows "男".
  none.male = true;
  showOwner(none);
}

QString OwnerCardBox::name() const { return LabeledEdit_Name->text(); }
QString OwnerCardBox::pwd() const { return LabeledEdit_Pwd->text(); }
// Only the QQ number is trimmed, so spaces around it do not reach the chat; name and pwd return
// the raw text.
QString OwnerCardBox::qq() const { return LabeledEdit_QQ->text().trimmed(); }
