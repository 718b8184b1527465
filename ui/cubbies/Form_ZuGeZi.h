#pragma once
// "选择格子": rents free cubbies to one owner in one payment. The operator
// picks cubbies in the tree of free cubbies (or looks one up by number on
// the page "查询"), sets each one's term and money, gathers them in the
// pending list, takes the payment and rents ("出租"): leases, cubby
// states, the owner's debt for an underpayment and the booking "格子租金"
// are written together (Renting.h), then the receipt prints when
// PrintOnZuGeZi is set. Nothing is written before "出租".
//
//   TForm_ZuGeZi rent(owner, preselectedNum, this);
//   if (rent.exec() == QDialog::Accepted) refresh();   // also after "关闭(&C)"

#include "ui/cubbies/LeaseDialogBase.h"

#include <optional>

class QLineEdit;
class RememberedSizes;
struct GeZiDetails;

class TForm_ZuGeZi : public LeaseDialogBase {
  Q_OBJECT
public:
  // The tree and the preselected cubby are read at once; a database error
  // reaches the opener.
  explicit TForm_ZuGeZi(const GeZhu &owner, const QString &geZiNum = {}, QWidget *parent = nullptr);

  QLineEdit *queryEdit() const { return LabeledEdit_QueryNum; }
  QPushButton *queryButton() const { return BitBtn_Query; }
  const QList<ZuGeZiRow> &pendingRows() const { return rows_; }

public slots:
  void BitBtn_AddClick();
  void BitBtn_DelClick();
  void BitBtn_ChuZuClick();
  void BitBtn_QueryClick();

protected:
  void done(int result) override;

private:
  void fillTree();
  void selectNode(QTreeWidgetItem *node);
  void showGeZi(const std::optional<GeZiDetails> &details);
  // The rules of the term fields: the term rule sets end, rent and fee; a
  // discount sets the rent; bonus days and the start set end and fee.
  void termRule();
  void discountRule();
  void bonusRule();
  void startRule();
  bool hasGeZiAndFigures();
  void setEndAndFee(int months, int youHui);

  QString preselect_;
  QList<ZuGeZiRow> rows_;
  QLineEdit *LabeledEdit_QueryNum;
  QPushButton *BitBtn_Query;
  RememberedSizes *sizes_ = nullptr;
};
