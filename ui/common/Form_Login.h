#pragma once
// "用户登录": the operator's login. At start-up it runs without a modal loop
// and reports through its tag; as the lock screen it runs modally over the
// translucent layer with the operator's name fixed.

#include "ui/common/Form_DialogTemplate.h"

#include <QPoint>

#include <functional>

class Db;
class QLabel;
class QLineEdit;
class QPushButton;

// Opens the float dialog that starts a new shift; true when a shift was
// opened. The shift windows live above this library, so the application
// installs the opener at start-up; without one no shift can be opened and
// an operator who needs one stays at the login.
void SetFloatDialogOpener(std::function<bool(QWidget *parent)> opener);

class TForm_Login : public TForm_DialogTemplate {
  Q_OBJECT
public:
  enum Mode { StartUpMode, LockMode };

  explicit TForm_Login(Mode mode = StartUpMode, QWidget *parent = nullptr);

  bool lockMode() const { return lockMode_; }
  // Start-up mode: 0 while open, 1 logged in, -1 cancelled.
  int tag() const { return tag_; }

  // The operator of the newest open shift, as the last shift check found it.
  QString shiftUserId() const { return shiftUserId_; }
  QString shiftUserName() const { return shiftUserName_; }

  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QLineEdit *passwordEdit() const { return LabeledEdit_Pwd; }
  QPushButton *loginButton() const { return BitBtn_Login; }
  QPushButton *quitButton() const { return BitBtn_Quit; }
  QLabel *hintLabel() const { return Label_LoginInfo; }

signals:
  void tagChanged(int tag);

public slots:
  void BitBtn_LoginClick();
  void BitBtn_QuitClick();

protected:
  bool enterPressed(QWidget *field) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void buildLayout();
  void login();
  bool shiftAllowsLogin(Db &db);
  bool confirmQuit();
  void setTag(int tag);

  bool lockMode_;
  int tag_ = 0;
  QString shiftUserId_;
  QString shiftUserName_;
  bool dragging_ = false;
  QPoint dragOffset_;

  QLabel *Label_Title;
  QLabel *Image_Login;
  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_Pwd;
  QPushButton *BitBtn_Login;
  QPushButton *BitBtn_Quit;
  QLabel *Label_LoginInfo;
};

// Start-up: shows a start-up mode login without a modal loop and processes
// events until it has a result. Returns 1 (logged in) or -1 (cancelled).
int WaitForStartUpLogin(TForm_Login &login);
int RunStartUpLogin();
