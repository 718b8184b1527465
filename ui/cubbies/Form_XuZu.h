#pragma once
// "续租": renews active leases of one owner in one payment. The tree lists
// the owner's rented cubbies; for each chosen one the operator sets the
// extra months, discount and bonus days, sees the new end, the rent and the
// management fee, gathers the rows, takes the payment and renews ("出租"):
// the leases' ends move, months, bonus days and money add up, the owner's
// debt takes an underpayment and the booking "格子租金" the money received
// (Renting.h); the receipt follows when PrintOnZuGeZi is set.
//
//   TForm_XuZu renew(owner, geZiNum, this);
//   if (renew.exec() == QDialog::Accepted) showCubbyAgain();

#include "ui/cubbies/LeaseDialogBase.h"

class TForm_XuZu : public LeaseDialogBase {
  Q_OBJECT
public:
  explicit TForm_XuZu(const GeZhu &owner, const QString &geZiNum = {}, QWidget *parent = nullptr);

  const QList<XuZuRow> &pendingRows() const { return rows_; }
  qint64 loadedLeaseId() const { return zuLinId_; }

public slots:
  void BitBtn_AddClick();
  void BitBtn_DelClick();
  void BitBtn_ChuZuClick();

private:
  void selectNode(QTreeWidgetItem *node);
  // The term rule sets the new end, the rent and the fee; a discount sets
  // the rent; bonus days set the new end and the fee.
  void termRule();
  void discountRule();
  void bonusRule();
  bool hasGeZiAndFigures();

  qint64 zuLinId_ = 0; // the lease loaded last
  QList<XuZuRow> rows_;
};
