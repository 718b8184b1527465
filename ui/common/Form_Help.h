#pragma once
// "系统快捷键": the keys of the till, opened from the till with F1. Modal,
// in the middle of the screen; Enter or Esc closes it (rejected), and it
// frees itself once closed.

#include "ui/common/Form_DialogTemplate.h"

class TForm_Help : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_Help(QWidget *parent = nullptr);

  // Shows a new one modally; it is gone when this returns.
  static void Execute(QWidget *parent);

protected:
  bool enterPressed(QWidget *field) override;
  void showEvent(QShowEvent *event) override;
};
