#pragma once
// "提交申请": applies for a shop account on the online-query server.
// "获取编号" draws a shop number no account has (GetNewBianHao); when the
// server cannot be reached the connection test opens so that the operator
// can put it right. "提交" checks the application, sends it and keeps the
// account locally (sync/OnlineAccount.h); an application goes once per
// opening of the window. "重填" does nothing.
//
//   TForm_TiJiaoShenQing apply(this);
//   apply.exec();

#include "ui/common/Form_DialogTemplate.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TForm_TiJiaoShenQing : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_TiJiaoShenQing(QWidget *parent = nullptr);

  // Puts a new shop number no account uses into the number field and returns
  // true; false after telling the operator the server cannot be reached
  // (or when no GUID can be made).
  bool GetNewBianHao();

  bool submitted() const { return submitted_; }
  // Where the drawn numbers come from (GetGUIDStr unless set).
  void setGuidSource(std::function<QString()> newGuid) { newGuid_ = std::move(newGuid); }

public slots:
  void BitBtn_GetBianHaoClick();
  void BitBtn_TiJiaoClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();

  bool submitted_ = false;
  std::function<QString()> newGuid_;

  QLineEdit *LabeledEdit_Name;
  QLineEdit *LabeledEdit_Pwd;
  QLineEdit *LabeledEdit_Pwd2;
  QLineEdit *LabeledEdit_BianHao;
  QLineEdit *LabeledEdit_Phone;
  QLineEdit *LabeledEdit_QQ;
  QPlainTextEdit *Memo_BeiZhu;
  QPushButton *BitBtn_GetBianHao;
  QPushButton *BitBtn_TiJiao;
  QPushButton *BitBtn_Reset;
};
