#pragma once
// "退货记录": the returns of a period, newest first, with deleting one record
// and clearing the records listed for the operator who may. It opens on the
// current month, as the other record lists do, so it does not grow with the
// shop's age; the query page on the left chooses another period. A list
// window of the main window, one at a time; it shows new returns after
// "刷新".

#include "ui/common/RecordListWindow.h"

class DataGrid;
class QPushButton;
class TimeRangeBox;

class TForm_TuiHuoList : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_TuiHuoList(QWidget *parent = nullptr);

  DataGrid *grid() const { return DBGridEh_TuiHuo; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }

public slots:
  void BitBtn_QueryClick();       // "查询"
  void ToolButton_DeleteClick();  // "删除"
  void ToolButton_ClearClick();   // "清空"
  void ToolButton_RefreshClick(); // "刷新"

private:
  void buildLayout();

  TimeRangeBox *GroupBox_Time;
  QPushButton *BitBtn_Query;
  DataGrid *DBGridEh_TuiHuo;
};
