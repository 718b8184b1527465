#pragma once
// "退格子": ends an active lease early with a refund (LeaseChanges.h): the
// cubby is freed, its goods stay with the owner in no cubby, and a refund
// is booked as "退格子". Closes with OK once the lease is ended; stays open
// with the message when it could not be.
//
//   TForm_TuiGeZi end(zuLinId, geZiNum, this);
//   if (end.exec() == QDialog::Accepted) refresh();

#include "ui/common/Form_DialogTemplate.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TForm_TuiGeZi : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // geZiNum is the cubby as the opener shows it; the lease's own number is
  // the one freed.
  TForm_TuiGeZi(qint64 zuLinId, const QString &geZiNum, QWidget *parent = nullptr);

  QTreeWidget *leaseList() const { return ListView_ZuLin; }
  QLineEdit *refundEdit() const { return LabeledEdit_TuiHuan; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

private:
  qint64 zuLinId_;
  QTreeWidget *ListView_ZuLin;
  QLineEdit *LabeledEdit_TuiHuan;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
