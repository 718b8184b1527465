#pragma once
// "增加交班明细": a cash item typed by hand into the open shift (change
// money brought in, a small payout). Accepted once the item is stored, which
// tells the handover window to reload.

#include "ui/common/Form_DialogTemplate.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm_AddJiaoBanDetail : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_AddJiaoBanDetail(QWidget *parent = nullptr);

  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QLineEdit *jinEEdit() const { return LabeledEdit_JinE; }
  QRadioButton *jinButton() const { return RadioButton_Jin; }
  QRadioButton *chuButton() const { return RadioButton_Chu; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  bool confirmed() const;

  bool shown_ = false;

  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_JinE;
  QRadioButton *RadioButton_Jin;
  QRadioButton *RadioButton_Chu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
