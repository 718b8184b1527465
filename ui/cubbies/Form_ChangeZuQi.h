#pragma once
// "租期修改": rewrites the start, months, bonus days, discount and money of
// one active lease; the end follows the rent dialog's rule. When the money
// changed, the operator is asked afterwards whether to book the difference
// ("增加租金" or "退还租金"). Closes with OK after a change.
//
//   TForm_ChangeZuQi change(zuLinId, geZiNum, this);
//   if (change.exec() == QDialog::Accepted) showCubbyAgain();

#include "ui/common/Form_DialogTemplate.h"

class GeZiDetailsBox;
class LeaseTermFields;
class QPushButton;

class TForm_ChangeZuQi : public TForm_DialogTemplate {
  Q_OBJECT
public:
  TForm_ChangeZuQi(qint64 zuLinId, const QString &geZiNum, QWidget *parent = nullptr);

  GeZiDetailsBox *details() const { return GroupBox_GeZi; }
  LeaseTermFields *term() const { return GroupBox_ZuLin; }
  QPushButton *okButton() const { return BitBtn_OK; }
  QString loadedJinE() const { return loadedJinE_; }

public slots:
  void BitBtn_OKClick();

private:
  void load();
  // Months or start: end and money; discount: money; bonus days: end.
  void monthsRule();
  void discountRule();
  void bonusRule();

  qint64 zuLinId_;
  QString geZiNum_;
  QString loadedJinE_;

  GeZiDetailsBox *GroupBox_GeZi;
  LeaseTermFields *GroupBox_ZuLin;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
