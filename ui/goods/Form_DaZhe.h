#pragma once
// The cubby discount: a discount on the retail price of every goods item in
// one cubby (the cubby view's and the owner view's "批量打折"). "确定" runs
// it, says how many goods changed, tells the main window that goods changed
// (WM_DATACHANGED) and closes; "取消" or Esc closes without.

#include "ui/goods/ZheKouDialog.h"

class TForm_DaZhe : public TZheKouDialog {
  Q_OBJECT
public:
  explicit TForm_DaZhe(const QString &geZi, QWidget *parent = nullptr);

  QString geZi() const { return geZi_; }

protected:
  // "请输入折扣" for an empty field, "请正确填写折扣！" for one that is no
  // discount (a negative one too).
  std::optional<ZheKou> checkZheKou() override;
  void confirmed(const ZheKou &zheKou) override;

private:
  QString geZi_;
};
