#pragma once
// "销售结账": the checkout dialog. Shows the amount due, takes the payment
// method and the amount the customer hands over, and shows the change as it
// is typed. Enter in the paid box confirms; Esc goes back to the till.

#include "till/SaveSell.h"
#include "ui/common/Form_DialogTemplate.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_JieZhang : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_JieZhang(QWidget *parent = nullptr);

  // The amount due, and the member's stored value (0 without a member): a
  // stored-value payment must be covered by it.
  void setSale(double due, double memberBalance);

  // The payment confirmed (valid after OK).
  SellPayment payment() const { return payment_; }

  QComboBox *methodBox() const { return ComboBox_ZhiFu; }
  QLineEdit *dueEdit() const { return Edit_YingFu; }
  QLineEdit *paidEdit() const { return Edit_FuKuan; }
  QLineEdit *changeEdit() const { return Edit_ZhaoLing; }
  QCheckBox *printBox() const { return CheckBox_Print; }
  QPushButton *okButton() const { return BitBtn_OK; }

  // "确认(Enter)": checks the payment and closes with OK, or says why not.
  void BitBtn_OKClick();

  void done(int result) override;

protected:
  bool enterPressed(QWidget *field) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void paidChanged(const QString &text);

  double due_ = 0;
  double memberBalance_ = 0;
  SellPayment payment_;

  QComboBox *ComboBox_ZhiFu;
  QLineEdit *Edit_YingFu;
  QLineEdit *Edit_FuKuan;
  QLineEdit *Edit_ZhaoLing;
  QCheckBox *CheckBox_Print;
  QPushButton *BitBtn_OK;
  QLabel *Label_TiShi;
};
