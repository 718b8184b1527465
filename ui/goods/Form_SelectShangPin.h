#pragma once
// "选择商品": the till's goods picker. The operator finds goods by shelf and
// cubby or by a key word and sends them one by one to the till that opened
// the picker (a double click or Enter on a row); each send adds one piece to
// the sale before the picker goes on. It stays on top beside the till until
// Esc or its close button, and frees itself when closed.

#include "ui/common/Form_GridConfig.h"
#include "ui/goods/SearchRows.h"

#include <QPointer>
#include <QWidget>

class DataGrid;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_SelectShangPin : public QWidget {
  Q_OBJECT
public:
  // The till receives WM_ADDSELLWUPIN for every goods item sent.
  explicit TForm_SelectShangPin(QWidget *till, QWidget *parent = nullptr);
  ~TForm_SelectShangPin() override;

  // The tree's node kinds (their data under Qt::UserRole).
  enum NodeKind { RootNode, ShelfNode, CubbyNode };

  // A cubby node lists its goods, the root every goods item with a cubby; a
  // shelf node leaves the list as it is.
  void chooseNode(QTreeWidgetItem *node);
  // The goods whose texts contain the key word, the first kMaxSearchRows of
  // them; a word shorter than two bytes changes nothing.
  void searchKeyword(const QString &keyword);
  // Sends the current row's goods item to the till.
  void sendCurrentGoods();
  // "配置当前客户显示内容": the column chooser of the goods list.
  void configColumns(const GridConfigRunner &run = {});

  QTabWidget *PageControl = nullptr;
  QTreeWidget *TreeView_GeZi = nullptr;
  QLineEdit *Edit_Key = nullptr;
  DataGrid *DBGridEh_WuPin = nullptr;
  QLabel *Label_More = nullptr;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void fillTree();
  void openGoods(const Statement &statement, ListRows rows);
  QString layoutSection() const;

  QPointer<QWidget> till_;
  bool placed_ = false;
};
