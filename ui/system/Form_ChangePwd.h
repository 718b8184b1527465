#pragma once
// "修改密码": the logged-in operator changes his own password, typing the
// old one once and the new one twice. Enter moves on to the next field, Esc
// closes the dialog; it closes itself once the password is changed. The
// rules are ChangeOwnPassword (common/Users.h).

#include "ui/common/Form_DialogTemplate.h"

class QLineEdit;
class QPushButton;

class TForm_ChangePwd : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_ChangePwd(QWidget *parent = nullptr);

  QLineEdit *oldPwdEdit() const { return LabeledEdit_OldPwd; }
  QLineEdit *newPwd1Edit() const { return LabeledEdit_NewPwd1; }
  QLineEdit *newPwd2Edit() const { return LabeledEdit_NewPwd2; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick(); // "确定"

private:
  QLineEdit *LabeledEdit_OldPwd;
  QLineEdit *LabeledEdit_NewPwd1;
  QLineEdit *LabeledEdit_NewPwd2;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Quit;
};
