#pragma once
// "选择所属分类": the member category tree, from which the operator picks
// the category of a new card or of a member. The root node is no choice.
//
//   TForm_FenLei picker(db, "HuiYuanFenLei", this);
//   if (picker.exec() == QDialog::Accepted) use(picker.chosen());

#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/Tree.h"

// The picker's word when the shop has no member category yet.
inline const QString kNoHuiYuanFenLei =
    QStringLiteral("还没有会员分类，请先添加：打开“会员管理”，在左边的分类树上点右键，选“添加会员分类”。");

class Db;
class QPushButton;
class QTreeWidget;

class TForm_FenLei : public TForm_DialogTemplate {
  Q_OBJECT
public:
  // Fills the tree from the table at once; a database error reaches the
  // opener.
  TForm_FenLei(Db &db, const QString &table, QWidget *parent = nullptr);

  // The chosen category (ID, name, discount and price column); empty until
  // accepted.
  const TNodeInfo &chosen() const { return chosen_; }
  QString chosenName() const { return chosenName_; }

  QTreeWidget *tree() const { return TreeView_FenLei; }
  QPushButton *okButton() const { return BitBtn_OK; }

public slots:
  // Accepts the selected node; the root, or no node, is refused with a
  // word, and a tree without categories says where to add them.
  void BitBtn_OKClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // Enter on a node chooses it, as "确定" does.
  bool enterPressed(QWidget *field) override;

private:
  void buildLayout();

  TNodeInfo chosen_;
  QString chosenName_;

  QTreeWidget *TreeView_FenLei = nullptr;
  QPushButton *BitBtn_OK = nullptr;
  QPushButton *BitBtn_Cancel = nullptr;
};

// The picker over the member categories; true with the category when the
// operator chose one.
bool PickHuiYuanFenLei(Db &db, QWidget *parent, TNodeInfo &category, QString *name = nullptr);
