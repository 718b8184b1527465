#pragma once
// "充值记录": the top-up records of a period, found by a keyword in the
// member's name, the operator or the card, and cleared by the operator with
// the right to clear them. A list window of the main window, one at a time.

#include "ui/common/RecordListWindow.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class TimeRangeBox;

class TForm_ChongZhiRecord : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_ChongZhiRecord(QWidget *parent = nullptr);

  DataGrid *grid() const { return DBGridEh_ChongZhiRecord; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QLineEdit *keywordEdit() const { return Edit_Key; }

public slots:
  void BitBtn_QueryClick(); // "查询"
  void ToolButton_ClearClick();
  void ToolButton_RefreshClick();

private:
  void buildLayout();
  void firstShown() override;

  TimeRangeBox *GroupBox_Time;
  QLineEdit *Edit_Key;
  QPushButton *BitBtn_Query;
  DataGrid *DBGridEh_ChongZhiRecord;
};
