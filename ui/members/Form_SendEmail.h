#pragma once
// "邮件群发": a free text to the owners ticked in the owner tree, and to an
// extra address. "发送" asks once, hands the mails to a job and closes; the
// status bar tells how each mail went. Frees itself when closed.

#include "ui/common/Form_DialogTemplate.h"

class PersonInfoBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TForm_SendEmail : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_SendEmail(QWidget *parent = nullptr);

  // A new window, shown modally.
  static void Execute(QWidget *parent = nullptr);

  // The ticked owners' IDs, "12,40".
  QString GetCheckedIDs() const;

  QTreeWidget *tree() const { return RzCheckTree_GeZhuList; }
  PersonInfoBox *person() const { return Box_Person; }
  QLineEdit *title() const { return LabeledEdit_Title; }
  QPlainTextEdit *content() const { return Memo_NeiRong; }
  QLineEdit *extraAddress() const { return LabeledEdit_Test; }
  QPushButton *sendButton() const { return BitBtn_Send; }

public slots:
  void BitBtn_SendClick();
  void BitBtn_ClearClick();

private:
  void buildLayout();
  void showOwner(qint64 id);

  QTreeWidget *RzCheckTree_GeZhuList;
  PersonInfoBox *Box_Person;
  QLineEdit *LabeledEdit_Title;
  QPlainTextEdit *Memo_NeiRong;
  QLineEdit *LabeledEdit_Test;
  QPushButton *BitBtn_Send;
  QPushButton *BitBtn_Clear;
};
