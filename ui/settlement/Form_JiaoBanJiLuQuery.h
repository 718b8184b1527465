#pragma once
// "交班记录查询": the shifts handed over in a period with their floats and
// the cash taken, the items of the shift clicked, and clearing every shift
// record. A list window of the main window, one at a time.

#include "ui/common/RecordListWindow.h"

class DataGrid;
class QPushButton;
class RememberedSizes;
class QSplitter;
class QTabWidget;
class TimeRangeBox;

class TForm_JiaoBanJiLuQuery : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_JiaoBanJiLuQuery(QWidget *parent = nullptr);
  ~TForm_JiaoBanJiLuQuery() override;

  DataGrid *shiftGrid() const { return DBGridEh_JiaoBanJiLu; }
  DataGrid *itemGrid() const { return DBGridEh_JiaoBanDetail; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }

public slots:
  void BitBtn_QueryByDtClick();   // "查询"
  void ToolButton_ClearClick();   // "清空交班记录"
  void ToolButton_RefreshClick(); // "刷新"
  // A click on a shift: its items.
  void ShowShiftItems(int row);

private:
  void buildLayout();
  void firstShown() override;

  RememberedSizes *sizes_ = nullptr;
  QTabWidget *PageControl_JiaoBan;
  TimeRangeBox *GroupBox_Time;
  QPushButton *BitBtn_QueryByDt;
  QSplitter *leftRight_;
  QSplitter *topBottom_;
  DataGrid *DBGridEh_JiaoBanJiLu;
  DataGrid *DBGridEh_JiaoBanDetail;
};
