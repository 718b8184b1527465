#pragma once
// "店内公告": the notice the owners' pages show for this shop. It opens with
// the notice of the account the program uses (its number in the title);
// "提交" replaces it, "重填" empties the memo, "关闭" closes. Without the
// online query the memo says that an application comes first.
//
//   TForm_DianNeiGongGao notice(this);
//   notice.exec();

#include "ui/common/Form_DialogTemplate.h"

class QPlainTextEdit;
class QPushButton;

class TForm_DianNeiGongGao : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_DianNeiGongGao(QWidget *parent = nullptr);

public slots:
  void BitBtn_GengXinClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShow();

  bool shown_ = false;
  QPlainTextEdit *Memo_GongGao;
  QPushButton *BitBtn_GengXin;
  QPushButton *BitBtn_Reset;
  QPushButton *BitBtn_Close;
};
