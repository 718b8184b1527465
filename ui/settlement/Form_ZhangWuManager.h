#pragma once
// "账务管理": the bookkeeping journal of a period, found by a keyword in the
// name, the operator or the remark, with income and expense signed in "金额".
// Entries are added, edited, deleted and cleared here by the operators with
// those rights; "查看" shows all, only income or only expenses of the list
// without a new query. A list window of the main window, one at a time.

#include "ui/common/RecordListWindow.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class TimeRangeBox;

class TForm_ZhangWuManager : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_ZhangWuManager(QWidget *parent = nullptr);

  DataGrid *grid() const { return DBGridEh_ZhangWu; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QLineEdit *keywordEdit() const { return Edit_Key; }
  // command() finds "查看"'s items too: "N_All", "N_ShouRu", "N_ZhiChu".

public slots:
  void BitBtn_Query_DtClick();    // "查询"
  void ToolButton_AddClick();     // "添加"
  void ToolButton_EditClick();    // "编辑"
  void ToolButton_DeleteClick();  // "删除"
  void ToolButton_ClearClick();   // "清空"
  void ToolButton_RefreshClick(); // "刷新"
  // "查看": "全部" (empty), "收入" or "支出".
  void ShowLeiBie(const QString &leiBie);

private:
  void buildLayout();
  void applyRights();
  void firstShown() override;
  void refresh();

  TimeRangeBox *GroupBox_Time;
  QLineEdit *Edit_Key;
  QPushButton *BitBtn_Query_Dt;
  DataGrid *DBGridEh_ZhangWu;
};
