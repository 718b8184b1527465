#pragma once
// "物品盘点": goods across every owner with their stock and its cost value,
// listed by category, by a key word, by comparing price or stock with a
// value, or by creation time; the goods that need restocking shown alone;
// the stock per category as a pie; the list printed or exported. It changes
// nothing: a double click shows a goods item in the goods editor. A list
// window: one instance in the main window's MDI area; it follows
// WM_DATACHANGED.

#include "ui/common/RecordListWindow.h"
#include "ui/goods/SearchRows.h"

class DataGrid;
class QAction;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TimeRangeBox;

class TForm_WuPinPanDian : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_WuPinPanDian(QWidget *parent = nullptr);
  ~TForm_WuPinPanDian() override;

  // "多字段查询": a fuzzy search needs a key word of two bytes or more, an
  // exact one any word; either lists at most kMaxSearchRows goods.
  void runKeywordQuery();
  void runValueQuery();   // "按值查询"
  void runCreatedQuery(); // "按商品录入时间查询"
  void ToolButton_RefreshClick();
  void setRestockView(bool restock); // "查看": "需要补货的物品" or "全部物品"
  void ToolButton_PrintClick();
  void N_ExportHtmlClick();
  void N_ConfigColumnsClick();
  // A double click on a row: the goods editor shows the item.
  void showGoods(int row);

  QSplitter *splitter = nullptr;
  QTabWidget *PageControl_Left = nullptr;
  QTreeWidget *TreeView_LeiBie = nullptr;
  QLineEdit *Edit_Key = nullptr;
  QRadioButton *RadioButton_MoHu = nullptr;
  QRadioButton *RadioButton_JingQue = nullptr;
  QComboBox *ComboBox_Field = nullptr;
  QComboBox *ComboBox_Compare = nullptr;
  QLineEdit *Edit_Value = nullptr;
  TimeRangeBox *timeRange = nullptr;
  QTabWidget *PageControl_Right = nullptr;
  DataGrid *DBGridEh_WuPin = nullptr;
  QLabel *Label_More = nullptr;
  QChartView *DBChart_WuPin = nullptr;
  QToolButton *ToolButton_Print = nullptr;
  QMenu *PopupMenu_WuPin = nullptr; // null without the export right
  QAction *N_ExportExcel = nullptr;
  QAction *N_ConfigColumns = nullptr;

protected:
  void customEvent(QEvent *event) override;

private:
  QWidget *buildToolBar();
  QWidget *buildQueryPage();
  QWidget *buildKeywordGroup();
  QWidget *buildValueGroup();
  QWidget *buildCreatedGroup();
  void buildGrid();
  void buildPopupMenu();
  void fillCategories();
  void fillPie(); // once, when the chart page is first shown
  void categoryChosen(QTreeWidgetItem *node);
  void openList(const Statement &statement, ListRows rows = ListRows::All);
  void loadReport();
  void firstShown() override;

  bool shown_ = false;
  bool pieFilled_ = false;
};
