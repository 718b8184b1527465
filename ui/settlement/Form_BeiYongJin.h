#pragma once
// "备用金": the float counted into the drawer when an operator opens a shift.
// Shown by the login when a new shift is needed; accepted once the shift is
// stored, so the operator stays at the login otherwise.

#include "ui/common/Form_DialogTemplate.h"

class QLineEdit;
class QPushButton;

class TForm_BeiYongJin : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_BeiYongJin(QWidget *parent = nullptr);

  // A dialog that frees itself when closed, as the login opens it.
  static TForm_BeiYongJin *Create(QWidget *parent = nullptr);
  // Shows it modally; true when a shift was opened (the login's opener).
  static bool Execute(QWidget *parent = nullptr);

  QLineEdit *yiLiuJinEEdit() const { return LabeledEdit_YiLiuJinE; }
  QLineEdit *shiJiJinEEdit() const { return LabeledEdit_ShiJiJinE; }
  QLineEdit *beiZhuEdit() const { return LabeledEdit_BeiZhu; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void FormShow();
  QLineEdit *fieldFor(const QString &refusal) const;

  bool shown_ = false;

  QLineEdit *LabeledEdit_YiLiuJinE;
  QLineEdit *LabeledEdit_ShiJiJinE;
  QLineEdit *LabeledEdit_BeiZhu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
