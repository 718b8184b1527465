#pragma once
// "网络数据管理": logs the program in with an existing shop account. The
// number field shows the last number kept ("DianPuID") and the password
// takes the focus. OK once the account is open and the program uses it
// (sync/OnlineAccount.h); Cancel when it is not open yet. With "保存店铺编号"
// unticked the number is not kept for the next time.
//
//   TForm_NetLogin login(this);
//   if (login.exec() == QDialog::Accepted) uploadAgain();

#include "ui/common/Form_DialogTemplate.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TForm_NetLogin : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_NetLogin(QWidget *parent = nullptr);

public slots:
  void BitBtn_TiJiaoClick();
  void BitBtn_ResetClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool shown_ = false;
  QLineEdit *LabeledEdit_BianHao;
  QLineEdit *LabeledEdit_Pwd;
  QCheckBox *CheckBox_SaveBianHao;
  QPushButton *BitBtn_TiJiao;
  QPushButton *BitBtn_Reset;
};
