#pragma once
// "增加租金": raises (or, with a negative amount, lowers) the monthly rent of
// every cubby, or of one shelf's cubbies, by one amount. Closes with OK once
// the rents are changed.
//
//   TForm_AddZuJin change(this);
//   if (change.exec() == QDialog::Accepted) refresh();

#include "ui/common/Form_DialogTemplate.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TForm_AddZuJin : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_AddZuJin(QWidget *parent = nullptr);

  QComboBox *huoJiaBox() const { return ComboBox_HuoJia; }
  QLineEdit *amountEdit() const { return LabeledEdit_AddZuJinValue; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

private:
  QComboBox *ComboBox_HuoJia;
  QLineEdit *LabeledEdit_AddZuJinValue;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
