#pragma once
// The payment of the rent and renewal dialogs: the total of the pending
// rows ("总金额(元)："), the payment ("付款(元)：") and the change
// ("找零(元)："), which follows both the payment and the total, so a
// receipt never shows a stale change.

#include <QWidget>

#include <optional>

class QLineEdit;

class LeasePaymentFields : public QWidget {
  Q_OBJECT
public:
  explicit LeasePaymentFields(QWidget *parent = nullptr);

  // The total as a number, and set in the money format.
  std::optional<double> total() const;
  void setTotal(double total);
  // The payment as a number inside kMoneyRange; nothing for what is not one.
  std::optional<double> paid() const;

  QLineEdit *LabeledEdit_ZongJinE;
  QLineEdit *LabeledEdit_FuKuan;
  QLineEdit *LabeledEdit_ZhaoLing;

private:
  void updateChange();
};
