#pragma once
// "换格子（双击确定）": moves chosen goods into another cubby that the same
// owner rents. A double click on a cubby, or "确定", moves them; the goods
// keep their owner. "确定" closes with OK.
//
//   TForm_WuPinChangeBox move(wuPinIds, ownerName, ownerPwd, this);  // ids: "12,15,"
//   if (move.exec() == QDialog::Accepted) refresh();

#include "ui/common/Form_DialogTemplate.h"

class QPushButton;
class QTreeWidget;

class TForm_WuPinChangeBox : public TForm_DialogTemplate {
  Q_OBJECT
public:
  TForm_WuPinChangeBox(const QString &wuPinIds, const QString &ownerName, const QString &ownerPwd,
                       QWidget *parent = nullptr);

  QTreeWidget *tree() const { return TreeView_GeZi; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

private:
  // Moves the goods into the chosen cubby; false when none was moved.
  bool moveToChosen();

  QString wuPinIds_;
  QTreeWidget *TreeView_GeZi;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
