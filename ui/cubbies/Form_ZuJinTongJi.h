#pragma once
// "租赁查询": the lease records by the time they started, of every cubby or
// one ("按开始出租时间查询"), narrowed by "查看" to ended or running leases,
// printed through the lease report, exported to a workbook or a web page,
// and an ended record deleted. A list window of the main window, one at a
// time.

#include "cubbies/LeaseQuery.h"
#include "ui/common/LongChoiceBox.h"
#include "ui/common/RecordListWindow.h"

class DataGrid;
class QMenu;
class QPushButton;
class TimeRangeBox;

class TForm_ZuJinTongJi : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_ZuJinTongJi(QWidget *parent = nullptr);

  DataGrid *grid() const { return DBGridEh_ZuLin; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QComboBox *geZiBox() const { return ComboBox_GeZi; }
  QMenu *viewMenu() const { return PopupMenu_View; }
  QMenu *gridMenu() const { return PopupMenu_Grid; } // null without the export right

  LeaseView view() const { return view_; }
  void setView(LeaseView view);
  // The title of print-outs and web pages, and the workbook's.
  QString title() const;
  QString excelTitle() const;

public slots:
  void BitBtn_QueryClick();       // "查询"
  void ToolButton_PrintClick();   // "打印"
  void ToolButton_DeleteClick();  // "删除"
  void ToolButton_RefreshClick(); // "刷新"
  void N_ExportExcelClick();      // "导出到Excel"
  void N_ExportHtmlClick();       // "导出成网页"

private:
  void buildLayout();
  QWidget *buildQueryPanel();
  void buildViewMenu();
  void buildGridMenu();
  void fillGeZiBox();
  void firstShown() override;
  bool loadReport();

  LeaseView view_ = LeaseView::All;

  QMenu *PopupMenu_View;
  QMenu *PopupMenu_Grid = nullptr;
  TimeRangeBox *GroupBox_Time;
  LongChoiceBox *ComboBox_GeZi;
  QPushButton *BitBtn_Query;
  DataGrid *DBGridEh_ZuLin;
};
