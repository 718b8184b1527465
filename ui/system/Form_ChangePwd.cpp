#include "ui/system/Form_ChangePwd.h"

#include "common/Users.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/RefusalPrompt.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordField(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setEchoMode(QLineEdit::Password);
  edit->setMinimumWidth(180);
  return edit;
}

} // namespace

TForm_ChangePwd::TForm_ChangePwd(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_ChangePwd"));
  setWindowTitle(QStringLiteral("修改密码"));
  LabeledEdit_OldPwd = passwordField(this, "LabeledEdit_OldPwd");
  LabeledEdit_NewPwd1 = passwordField(this, "LabeledEdit_NewPwd1");
  LabeledEdit_NewPwd2 = passwordField(this, "LabeledEdit_NewPwd2");

  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("原密码："), LabeledEdit_OldPwd);
  fields->addRow(QStringLiteral("新密码："), LabeledEdit_NewPwd1);
  fields->addRow(QStringLiteral("确认新密码："), LabeledEdit_NewPwd2);
  auto *buttons = addOkCancelRow(BitBtn_OK, BitBtn_Quit, QStringLiteral("退出"));
  BitBtn_Quit->setObjectName(QStringLiteral("BitBtn_Quit"));
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_ChangePwd::BitBtn_OKClick);

  auto *outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(fields);
  outer->addLayout(buttons);
  LabeledEdit_OldPwd->setFocus();
}

void TForm_ChangePwd::BitBtn_OKClick() {
  try {
    ChangeOwnPassword(*MyDataModule,
                      {LabeledEdit_OldPwd->text(), LabeledEdit_NewPwd1->text(), LabeledEdit_NewPwd2->text()});
  } catch (const Refusal &refusal) {
    if (refusal.text() == kPasswordMismatch) {
      LabeledEdit_NewPwd1->clear();
      LabeledEdit_NewPwd2->clear();
    }
    ShowRefusal(refusal,
                {{PasswordField::OldPwd, LabeledEdit_OldPwd},
                 {PasswordField::NewPwd1, LabeledEdit_NewPwd1},
                 {PasswordField::NewPwd2, LabeledEdit_NewPwd2}},
                RefusalSelect::Text);
    return;
  } catch (const std::exception &error) {
    ShowCommandError(error, "changing the password:");
    return;
  }
  ShowTiShi(kPasswordChanged);
  accept();
}
