#pragma once
// Copies a cubby: a new free cubby under a new number on a chosen shelf,
// with the row, column, model, rent and remark of the source. The dialog
// stays open after each copy, so one cubby can be copied several times.
//
//   TForm_FuZhiGeZi copy(sourceId, sourceNum, this);
//   copy.exec();
//   refresh();

#include "ui/common/Form_DialogTemplate.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TForm_FuZhiGeZi : public TForm_DialogTemplate {
  Q_OBJECT
public:
  TForm_FuZhiGeZi(qint64 sourceId, const QString &sourceNum, QWidget *parent = nullptr);

  QComboBox *huoJiaBox() const { return ComboBox_HuoJiaID; }
  QLineEdit *nameEdit() const { return LabeledEdit_Name; }
  QPushButton *copyButton() const { return BitBtn_FuZhi; }
  QToolButton *huoJiaButton() const { return SpeedButton_HuoJia; }

public slots:
  void BitBtn_FuZhiClick();
  void SpeedButton_HuoJiaClick();

private:
  qint64 sourceId_;

  QComboBox *ComboBox_HuoJiaID;
  QToolButton *SpeedButton_HuoJia;
  QLineEdit *LabeledEdit_Name;
  QPushButton *BitBtn_FuZhi;
  QPushButton *BitBtn_Close;
};
