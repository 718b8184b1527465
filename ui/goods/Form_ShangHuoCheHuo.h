#pragma once
// "上货撤货记录": the stock movement records, by period, owner and cubby or
// by a key word, with the movements summed per owner and goods item on a
// second page. The list can be narrowed to stock-ins or withdrawals, printed,
// exported, and its stock-ins queued for labels. It changes no stock.
// A list window: one instance in the main window's MDI area.

#include "goods/StockMovements.h"
#include "ui/common/LongChoiceBox.h"
#include "ui/common/RecordListWindow.h"

class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class TimeRangeBox;

class TForm_ShangHuoCheHuo : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_ShangHuoCheHuo(QWidget *parent = nullptr);

  // "查询" of the period group: records and statistics.
  void runPeriodQuery();
  // "查询" of the key word group: records only.
  void runKeywordQuery();
  // "刷新": the records again, on the same row number.
  void refreshRecords();
  // "查看": the kinds shown.
  void setView(MovementView view);
  MovementView view() const { return view_; }
  // The title of print-outs and exports.
  QString title() const;

  void ToolButton_PrintClick();  // "打印"
  void N_ExportHtmlClick();      // "导出成网页"
  void N_PrintTiaoMaClick();     // "打印条码" for the selected stock-ins
  void N_AddToTiaoMaListClick(); // "添加到待打印物品列表"

  TimeRangeBox *timeRange = nullptr;
  LongChoiceBox *ComboBox_KeHu = nullptr;
  LongChoiceBox *ComboBox_GeZi = nullptr;
  QLineEdit *Edit_Key = nullptr;
  QTabWidget *PageControl = nullptr;
  DataGrid *DBGridEh_ShangHuoCheHuo = nullptr;
  DataGrid *DBGridEh_TongJi = nullptr;
  QToolButton *ToolButton_Print = nullptr;
  QMenu *PopupMenu_Records = nullptr; // null without the export right
  QAction *N_ExportExcel = nullptr;

private:
  QWidget *buildQueryPanel();
  QWidget *buildToolBar();
  void buildGrids();
  void buildRecordMenu();
  void fillChoices();
  MovementQuery periodQuery() const;
  void openGrid(DataGrid &grid, const Statement &statement);
  // The chosen rows: the selected ones, or the current one.
  QList<MovedGoods> selectedMovements() const;
  bool queueSelectedLabels();
  bool loadReport();
  void firstShown() override;

  MovementView view_ = MovementView::All;
};
