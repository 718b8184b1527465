#pragma once
// "重新上传数据": the date from which the upload sends everything again,
// preset to three months back. "确定" sets the re-upload's begin date
// (SetReUploadBeginDt) to the picked date at midnight and closes with OK; "取消" and Esc close with Cancel.
//
//   TForm_ReSyncBeginDt date(this);
//   if (date.exec() == QDialog::Accepted) logInAndUploadAgain();

#include "ui/common/Form_DialogTemplate.h"

class QDateEdit;
class QPushButton;

class TForm_ReSyncBeginDt : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_ReSyncBeginDt(QWidget *parent = nullptr);

  QDateEdit *picker() const { return DateTimePicker1; }

public slots:
  void BitBtn_OKClick();

private:
  QDateEdit *DateTimePicker1;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
