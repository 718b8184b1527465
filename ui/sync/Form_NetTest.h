#pragma once
// "网络测试": builds and tests the connection to the online-query server.
// With the shop's own server (UseDuLiDB) the panel of its database, login
// and password shows and the window is 213 pixels high; otherwise only the
// address of the public server is typed and it is 110 high. "测试连接"
// connects, keeps what it connected with (sync/OnlineAccount.h) and closes
// with OK; a failure says so and the window stays.
//
//   TForm_NetTest test(this);
//   if (test.exec() == QDialog::Accepted) startTheUpload();

#include "ui/common/Form_DialogTemplate.h"

class QLineEdit;
class QPushButton;

class TForm_NetTest : public TForm_DialogTemplate {
  Q_OBJECT
public:
  static constexpr int kHeightWithPanel = 213;
  static constexpr int kHeightWithoutPanel = 110;

  explicit TForm_NetTest(QWidget *parent = nullptr);

  QWidget *panelInfo() const { return Panel_Info; }
  QLineEdit *addressEdit() const { return LabeledEdit_IP; }
  QPushButton *testButton() const { return BitBtn_Test; }

public slots:
  void BitBtn_TestClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShow();

  bool shown_ = false;
  QWidget *Panel_Info;
  QLineEdit *LabeledEdit_DBName;
  QLineEdit *LabeledEdit_DBID;
  QLineEdit *LabeledEdit_DBPwd;
  QLineEdit *LabeledEdit_IP;
  QPushButton *BitBtn_Test;
};
