/*
 * Applies for a shop account on the online-query server. The shop number is not typed: "获取编号"
 * draws one from the server with newGuid_, and when that yields nothing the connection test dialog
 * opens so the server settings can be set. "提交" gathers all fields into a ShenQing and passes it
 * to SubmitShenQing together with submitted_. submitted_ becomes true after the first successful
 * submission. A refusal clears the passwords when it names them and points the user at the refused
 * field.
 */
#include "ui/sync/Form_TiJiaoShenQing.h"

#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "sync/OnlineAccount.h"
#include "sync/ServerSettings.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/sync/AccountFields.h"
#include "ui/sync/Form_NetTest.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_TiJiaoShenQing::TForm_TiJiaoShenQing(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_TiJiaoShenQing"));
  setWindowTitle(QStringLiteral("提交申请"));
  setModal(true);
  setEscapeCloses(true);
  buildLayout();
  connect(BitBtn_GetBianHao, &QPushButton::clicked, this, &TForm_TiJiaoShenQing::BitBtn_GetBianHaoClick);
  connect(BitBtn_TiJiao, &QPushButton::clicked, this, &TForm_TiJiaoShenQing::BitBtn_TiJiaoClick);
}

void TForm_TiJiaoShenQing::buildLayout() {
  auto *fields = new QFormLayout;
  LabeledEdit_Name = AddLabeledEdit(fields, QStringLiteral("店铺名称："), "LabeledEdit_Name");
  LabeledEdit_Pwd = AddLabeledEdit(fields, QStringLiteral("查询密码："), "LabeledEdit_Pwd");
  LabeledEdit_Pwd2 = AddLabeledEdit(fields, QStringLiteral("确认密码："), "LabeledEdit_Pwd2");
  for (QLineEdit *pwd : {LabeledEdit_Pwd, LabeledEdit_Pwd2})
    MaskPassword(pwd, u'$');

  // The number is read-only and comes only from the server through "获取编号".
  LabeledEdit_BianHao = new QLineEdit(this);
  LabeledEdit_BianHao->setObjectName(QStringLiteral("LabeledEdit_BianHao"));
  LabeledEdit_BianHao->setReadOnly(true);
  LabeledEdit_BianHao->setToolTip(OnlineAccountTexts::BianHaoHint);
  BitBtn_GetBianHao = new QPushButton(QStringLiteral("获取编号"), this);
  BitBtn_GetBianHao->setObjectName(QStringLiteral("BitBtn_GetBianHao"));
  auto *number = new QHBoxLayout;
  number->addWidget(LabeledEdit_BianHao, 1);
  number->addWidget(BitBtn_GetBianHao);
  fields->addRow(QStringLiteral("店铺编号："), number);

  LabeledEdit_Phone = AddLabeledEdit(fields, QStringLiteral("联系电话："), "LabeledEdit_Phone");
  LabeledEdit_QQ = AddLabeledEdit(fields, QStringLiteral("QQ："), "LabeledEdit_QQ");
  // What the server keeps of a line of the application.
  for (QLineEdit *line :
       {LabeledEdit_Name, LabeledEdit_Pwd, LabeledEdit_Pwd2, LabeledEdit_Phone, LabeledEdit_QQ})
    line->setMaxLength(kMaxShenQingText);
  // The remarks memo has no length limit set here, unlike the single-line fields.
  Memo_BeiZhu = new QPlainTextEdit(this);
  Memo_BeiZhu->setObjectName(QStringLiteral("Memo_BeiZhu"));
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setFixedHeight(80);
  fields->addRow(QStringLiteral("备注："), Memo_BeiZhu);

  BitBtn_TiJiao = new QPushButton(QStringLiteral("提交"), this);
  BitBtn_TiJiao->setObjectName(QStringLiteral("BitBtn_TiJiao"));
  BitBtn_Reset = new QPushButton(QStringLiteral("重填"), this);
  BitBtn_Reset->setObjectName(QStringLiteral("BitBtn_Reset"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  // The get-number button sits in the number row, but like the others it is not an auto-default
  // button.
  for (QPushButton *button : {BitBtn_GetBianHao, BitBtn_TiJiao, BitBtn_Reset})
    button->setAutoDefault(false);
  buttons->addWidget(BitBtn_TiJiao);
  buttons->addWidget(BitBtn_Reset);

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(fields);
  outer->addLayout(buttons);
}

void TForm_TiJiaoShenQing::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // The name field takes the focus on every showing, not just the first.
  LabeledEdit_Name->setFocus();
}

bool TForm_TiJiaoShenQing::GetNewBianHao() {
  try {
    const QString number = DrawShopNumber(OnlineQueryServerSettings(), newGuid_);
    // An empty number counts as a failure and leaves the field as it was.
    if (number.isEmpty())
      return false;
    LabeledEdit_BianHao->setText(number);
    return true;
  } catch (const Refusal &refusal) {
    // A refusal is shown and also counts as a failure.
    ShowRefusal(refusal);
  }
  return false;
}

void TForm_TiJiaoShenQing::BitBtn_GetBianHaoClick() {
  if (GetNewBianHao())
    return;
  // Any failure to get a number opens the connection test; its result is not used here.
  TForm_NetTest test(this);
  test.exec();
}

void TForm_TiJiaoShenQing::BitBtn_TiJiaoClick() {
  ShenQing form;
  form.name = LabeledEdit_Name->text();
  form.pwd = LabeledEdit_Pwd->text();
  form.pwd2 = LabeledEdit_Pwd2->text();
  form.bianHao = LabeledEdit_BianHao->text();
  form.phone = LabeledEdit_Phone->text();
  form.qq = LabeledEdit_QQ->text();
  form.beiZhu = Memo_BeiZhu->toPlainText();
  try {
    SubmitShenQing(*MyDataModule, OnlineQueryServerSettings(), form, submitted_);
  } catch (const Refusal &refusal) {
    // When the refusal names the passwords, both fields are emptied so they are typed again
    // together.
    if (refusal.names(ShenQingField::Passwords)) {
      LabeledEdit_Pwd->clear();
      LabeledEdit_Pwd2->clear();
    }
    // A refusal of the number points at the get-number button, since its edit is read-only; a
    // refusal of the passwords as a pair points at the first password field.
    ShowRefusal(refusal, {{ShenQingField::Name, LabeledEdit_Name},
                          {ShenQingField::BianHao, BitBtn_GetBianHao},
                          {ShenQingField::Pwd, LabeledEdit_Pwd},
                          {ShenQingField::Passwords, LabeledEdit_Pwd}});
    return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "applying for a shop account:", OnlineAccountTexts::ApplyFailed);
    return;
  }
  ShowTiShi(OnlineAccountTexts::Applied);
  // After success the new number is focused and selected.
  FocusAndSelect(LabeledEdit_BianHao);
  // submitted_ is set only after success, so every later SubmitShenQing call from this dialog gets
  // true.
  submitted_ = true;
}
