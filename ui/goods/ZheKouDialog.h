#pragma once
// What the discount dialogs share: a discount field that takes only the
// characters of a number ("请输入数字!" without an icon for any other key),
// followed by "折", above a row of "确定" and a closing button (Esc presses
// it). "确定" checks the typed discount (checkZheKou) and hands a good one
// to confirmed(), which by default ends the dialog with OK.

#include "goods/GoodsDiscounts.h"
#include "ui/common/Form_DialogTemplate.h"

#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;

// A discount field with the number filter of the discount dialogs.
QLineEdit *NewZheKouField(QWidget *parent, const QString &name);

class TZheKouDialog : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // The discount "确定" accepted.
  std::optional<ZheKou> zheKou() const { return zheKou_; }

  QLineEdit *LabeledEdit_ZheKou = nullptr;
  QPushButton *BitBtn_OK = nullptr;
  QPushButton *BitBtn_Cancel = nullptr;

  void BitBtn_OKClick();

protected:
  // The field's caption and the closing button's text.
  TZheKouDialog(const QString &caption, const QString &prompt, const QString &cancelText, QWidget *parent);

  // Rows below the discount (label in column 0, field in 1) go here.
  QGridLayout *fields() const { return fields_; }

  // The typed discount, or nothing after its refusal was shown: an empty or
  // unreadable discount gives "请确认输入的折扣是否正确！" with the error icon.
  virtual std::optional<ZheKou> checkZheKou();
  virtual void confirmed(const ZheKou &zheKou);

private:
  QGridLayout *fields_ = nullptr;
  std::optional<ZheKou> zheKou_;
};
