#pragma once
// "盘点记录查询": the stock-take records by batch number or by a search in the
// owner, cubby or goods number column, printed or exported. A list window:
// one instance in the main window's MDI area.

#include "ui/common/RecordListWindow.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_PanDianQuery : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_PanDianQuery(QWidget *parent = nullptr);

  // Each change of the key word: the records containing it, once the word
  // has two bytes or more.
  void searchContaining();
  // "精确查询": the records equal to it. Either lists at most kMaxSearchRows
  // records.
  void Button_JingQueClick();
  void Button_PrintClick();     // "打印盘点结果"
  void Button_ExportWebClick(); // "导出到Web"

  QTabWidget *PageControl_Left = nullptr;
  QTreeWidget *TreeView_PiHao = nullptr;
  QLineEdit *Edit_Key = nullptr;
  QComboBox *ComboBox_Field = nullptr;
  DataGrid *DBGridEh_PanDian = nullptr;
  QLabel *Label_More = nullptr;
  QToolButton *Button_ExportExcel = nullptr;

private:
  QWidget *buildToolBar();
  QWidget *buildSearchPage();
  void buildGrid();
  void fillBatches();
  void batchChosen(QTreeWidgetItem *node);
  void search(bool exact);
  void firstShown() override;
};
