#pragma once
// The owner of a rented cubby, read-only, in the cubby view: name, sex,
// phone, QQ, MSN, e-mail, remark and owner key. A double click on the QQ
// number or its button opens a chat with it.

#include <QGroupBox>

struct OwnerCard;
class QLineEdit;
class QPushButton;
class QRadioButton;

class OwnerCardBox : public QGroupBox {
  Q_OBJECT
public:
  explicit OwnerCardBox(QWidget *parent = nullptr);

  void showOwner(const OwnerCard &owner);
  // Empties every field; the sex falls back to "男".
  void clearOwner();

  qint64 ownerId() const { return ownerId_; } // 0 while none is shown
  QString name() const;
  QString pwd() const;
  QString qq() const;

  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QLineEdit *qqEdit() const { return LabeledEdit_QQ; }
  QLineEdit *pwdEdit() const { return LabeledEdit_Pwd; }
  QRadioButton *maleButton() const { return RadioButton_Nan; }
  QRadioButton *femaleButton() const { return RadioButton_Nv; }

signals:
  void qqChatRequested();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  qint64 ownerId_ = 0;
  QLineEdit *LabeledEdit_Name;
  QRadioButton *RadioButton_Nan;
  QRadioButton *RadioButton_Nv;
  QLineEdit *LabeledEdit_Phone;
  QLineEdit *LabeledEdit_QQ;
  QPushButton *Button_QQ;
  QLineEdit *LabeledEdit_MSN;
  QLineEdit *LabeledEdit_EMail;
  QLineEdit *LabeledEdit_BeiZhu;
  QLineEdit *LabeledEdit_Pwd;
};
