#pragma once
// "导购销售统计": each shop assistant's sales of a period with the
// commission at the rate typed in "提成比例：", printed or exported. Nothing
// is computed before "统计". A list window of the main window, one at a
// time; the rate typed is kept for the next opening.

#include "ui/common/RecordListWindow.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class TimeRangeBox;

class TForm_DaoGouXiaoShouTongJi : public TRecordListWindow {
  Q_OBJECT
public:
  explicit TForm_DaoGouXiaoShouTongJi(QWidget *parent = nullptr);
  ~TForm_DaoGouXiaoShouTongJi() override;

  DataGrid *grid() const { return DBGridEh_DaoGou; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QLineEdit *rateEdit() const { return LabeledEdit_BiLi; }

public slots:
  void BitBtn_Query_DtClick();    // "统计"
  void ToolButton_PrintClick();   // "打印统计报表"
  void ToolButton_ToExcelClick(); // "导出到Excel"
  void ToolButton_ToWebClick();   // "导出到Web"

private:
  void firstShown() override;
  bool fillReport();

  bool shown_ = false;
  TimeRangeBox *GroupBox_Time;
  QLineEdit *LabeledEdit_BiLi;
  QPushButton *BitBtn_Query_Dt;
  DataGrid *DBGridEh_DaoGou;
};
