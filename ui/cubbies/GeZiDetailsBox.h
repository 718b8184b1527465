#pragma once
// The cubby's details in the lease dialogs, read-only: number, shelf, row,
// column, model, monthly rent and remark.

#include <QGroupBox>

struct GeZiDetails;
class QLineEdit;

class GeZiDetailsBox : public QGroupBox {
  Q_OBJECT
public:
  // objectPrefix tells the boxes of one dialog apart ("" or "New").
  GeZiDetailsBox(const QString &title, const QString &objectPrefix, QWidget *parent = nullptr);

  void showDetails(const GeZiDetails &details);
  void clearDetails();

  qint64 geZiId() const { return geZiId_; } // 0 while none is shown
  QString num() const;
  QString zuJin() const; // the monthly rent in the money format; empty while none is shown

  QLineEdit *numEdit() const { return LabeledEdit_Num; }
  QLineEdit *zuJinEdit() const { return LabeledEdit_ZuJin; }

private:
  qint64 geZiId_ = 0;
  QLineEdit *LabeledEdit_Num;
  QLineEdit *LabeledEdit_HuoJia;
  QLineEdit *LabeledEdit_Hang;
  QLineEdit *LabeledEdit_Lie;
  QLineEdit *LabeledEdit_XingHao;
  QLineEdit *LabeledEdit_ZuJin;
  QLineEdit *LabeledEdit_BeiZhu;
};
