#pragma once
// "换格子": moves the active lease of a cubby, with the goods in it, to a
// free cubby (LeaseChanges.h). Choosing a dearer cubby suggests the rent
// difference in "增加租金"; a cut is typed as a negative amount. "确定"
// closes with OK, also when nothing was chosen, except when the move
// failed: then the dialog stays open with its message.
//
//   TForm_ChangeBox move(oldNum, this);
//   if (move.exec() == QDialog::Accepted) refresh();

#include "ui/common/Form_DialogTemplate.h"

class GeZiDetailsBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_ChangeBox : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_ChangeBox(const QString &oldNum, QWidget *parent = nullptr);

  QTreeWidget *tree() const { return TreeView_GeZi; }
  GeZiDetailsBox *oldDetails() const { return GroupBox_Old; }
  GeZiDetailsBox *newDetails() const { return GroupBox_New; }
  QLineEdit *addZuJinEdit() const { return LabeledEdit_AddZuJin; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  void BitBtn_OKClick();

private:
  void selectNode(QTreeWidgetItem *node);

  QString oldNum_;
  QTreeWidget *TreeView_GeZi;
  GeZiDetailsBox *GroupBox_Old;
  GeZiDetailsBox *GroupBox_New;
  QLineEdit *LabeledEdit_AddZuJin;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
