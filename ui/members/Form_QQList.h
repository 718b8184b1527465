#pragma once
// "联系格主": a narrow window on top of the others that lists the owners in
// the four groups of the owner tree, each owner marked by whether he left
// a QQ number; a double click opens a QQ chat with him. Several may be
// open at once; each frees itself when closed and keeps its size in the
// settings.

#include <QWidget>

class RememberedSizes;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_QQList : public QWidget {
  Q_OBJECT
public:
  explicit TForm_QQList(QWidget *parent = nullptr);
  ~TForm_QQList() override;

  // A new window, shown and brought to the front.
  static TForm_QQList *Open(QWidget *parent = nullptr);

  // Builds the tree: the top "格主列表" and its four groups with their
  // owners. A database error leaves what was built.
  void FillQQTree(QTreeWidget *tree);

  QTreeWidget *tree() const { return RzTreeView_GeZhuList; }

  // Pictures of the nodes: an owner with a QQ number, one without, a group
  // and a selected group.
  enum QQImage { QQImage_HasQQ = 0, QQImage_NoQQ = 1, QQImage_Group = 2, QQImage_GroupSelected = 3 };
  static int nodeImage(const QTreeWidgetItem *node);

public slots:
  void RzTreeView_GeZhuListDblClick();

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  RememberedSizes *sizes_;
  QTreeWidget *RzTreeView_GeZhuList;
};
