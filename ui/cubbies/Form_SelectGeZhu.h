#pragma once
// "选择格主": the owner tree, from which the operator picks one owner for
// the command that opened the dialog. Accepted only on an owner node; the
// opener then reads the owner's ID and stored name.

#include "ui/common/Form_DialogTemplate.h"

class Db;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_SelectGeZhu : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // Fills the tree at once; a database error reaches the opener.
  explicit TForm_SelectGeZhu(Db &db, QWidget *parent = nullptr);

  // The picked owner's KeHu.ID and his name; 0 and empty until accepted.
  qint64 GeZhuID() const { return geZhuId_; }
  QString GeZhuName() const { return geZhuName_; }

  QTreeWidget *tree() const { return TreeView_KeHu; }
  QPushButton *okButton() const { return BitBtn_OK; }
  QPushButton *closeButton() const { return BitBtn_Cancel; }

public slots:
  // Accepts the selected node when it is an owner's; otherwise nothing.
  void BitBtn_OKClick();

protected:
  // Enter on an owner in the tree picks him, as a double click does; on a
  // group it opens or closes the group, and the focus stays in the tree.
  bool enterPressed(QWidget *field) override;

private:
  void buildLayout();

  qint64 geZhuId_ = 0;
  QString geZhuName_;

  QTreeWidget *TreeView_KeHu;
  QPushButton *BitBtn_OK;
  QPushButton *BitBtn_Cancel;
};
