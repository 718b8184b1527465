#pragma once
// "邮件发送": a free text to one owner. "发送" hands the mail to a job of its
// own and the window closes at once; the status bar tells how it went. It
// stays on top and frees itself when closed.
//
//   TForm_P2PEmail::Execute(owner.name, owner.email, this);

#include "ui/common/Form_DialogTemplate.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm_P2PEmail : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_P2PEmail(QWidget *parent = nullptr);

  // Set by the opener before the window is shown.
  QString GeZhuName;
  QString GeZhuEMail;

  // A new window with the fields set, shown modally.
  static void Execute(const QString &name, const QString &email, QWidget *parent = nullptr);

  QLineEdit *address() const { return LabeledEdit_Email; }
  QLineEdit *title() const { return LabeledEdit_Title; }
  QPlainTextEdit *content() const { return Memo_NeiRong; }
  QPushButton *sendButton() const { return BitBtn_Send; }

public slots:
  void BitBtn_SendClick();
  void BitBtn_ClearClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool shown_ = false;
  QLineEdit *LabeledEdit_Email;
  QLineEdit *LabeledEdit_Title;
  QPlainTextEdit *Memo_NeiRong;
  QPushButton *BitBtn_Send;
  QPushButton *BitBtn_Clear;
};
