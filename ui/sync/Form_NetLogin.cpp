/*
 * Logs in to the online-query server with a shop number and query password in a modal dialog. On
 * first showing, the number field is filled from the DianPuID setting and the password field takes
 * the focus. "提交" hands both fields and the save-number choice to NetLogin. The dialog closes with
 * OK when logged in and with Cancel otherwise; a refusal or error leaves it open.
 */
#include "ui/sync/Form_NetLogin.h"

#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/SettingKeys.h"
#include "sync/OnlineAccount.h"
#include "sync/ServerSettings.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/sync/AccountFields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_NetLogin::TForm_NetLogin(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_NetLogin"));
  setWindowTitle(QStringLiteral("网络数据管理"));
  setModal(true);
  setEscapeCloses(true);

  auto *fields = new QFormLayout;
  LabeledEdit_BianHao = AddLabeledEdit(fields, QStringLiteral("店铺编号："), "LabeledEdit_BianHao");
  LabeledEdit_Pwd = AddLabeledEdit(fields, QStringLiteral("查询密码："), "LabeledEdit_Pwd");
  // The password shows as '$' characters.
  MaskPassword(LabeledEdit_Pwd, u'$');
  CheckBox_SaveBianHao = new QCheckBox(QStringLiteral("保存店铺编号"), this);
  CheckBox_SaveBianHao->setObjectName(QStringLiteral("CheckBox_SaveBianHao"));
  // The box is ticked by default, so the number is kept unless the user unticks it.
  CheckBox_SaveBianHao->setChecked(true);
  fields->addRow(QString(), CheckBox_SaveBianHao);

  BitBtn_TiJiao = new QPushButton(QStringLiteral("提交"), this);
  BitBtn_TiJiao->setObjectName(QStringLiteral("BitBtn_TiJiao"));
  BitBtn_Reset = new QPushButton(QStringLiteral("重填"), this);
  BitBtn_Reset->setObjectName(QStringLiteral("BitBtn_Reset"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *button : {BitBtn_TiJiao, BitBtn_Reset}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }

  auto *outer = new QVBoxLayout(this);
  outer->addLayout(fields);
  outer->addLayout(buttons);

  connect(BitBtn_TiJiao, &QPushButton::clicked, this, &TForm_NetLogin::BitBtn_TiJiaoClick);
  connect(BitBtn_Reset, &QPushButton::clicked, this, &TForm_NetLogin::BitBtn_ResetClick);
}

void TForm_NetLogin::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // Filling and focusing happen only on the first showing, so later showings keep what was typed.
  if (shown_)
    return;
  shown_ = true;
  try {
    LabeledEdit_BianHao->setText(GetConfigStr(SettingKey::DianPuID.name, QString()));
  } catch (const std::exception &error) {
    ShowCommandError(error, "reading the shop number:");
  }
  LabeledEdit_Pwd->setFocus();
}

void TForm_NetLogin::BitBtn_TiJiaoClick() {
  NetLoginResult result = NetLoginResult::NotOpen;
  try {
    result = NetLogin(*MyDataModule, OnlineQueryServerSettings(), LabeledEdit_BianHao->text(),
                      LabeledEdit_Pwd->text(), CheckBox_SaveBianHao->isChecked());
  } catch (const Refusal &refusal) {
    // The pairing ties a refusal about the password to the password edit.
    ShowRefusal(refusal, {{NetLoginField::Pwd, LabeledEdit_Pwd}});
    return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "logging in to the online-query server:", OnlineAccountTexts::ServerFailed);
    return;
  }
  if (result == NetLoginResult::LoggedIn) {
    accept();
    return;
  }
  ShowTiShi(OnlineAccountTexts::NotOpenYet);
  // Any result other than LoggedIn is treated as an account not yet open: the user is told, and
  // the dialog closes with Cancel.
  reject();
}

void TForm_NetLogin::BitBtn_ResetClick() {
  // Only the two edits are cleared; the save-number box keeps its state.
  LabeledEdit_BianHao->clear();
  LabeledEdit_Pwd->clear();
}
