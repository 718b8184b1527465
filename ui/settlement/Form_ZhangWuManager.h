#pragma once
// "账务管理": the bookkeeping journal of a period, found by a keyword in the
// name, the operator or the remark, with income and expense signed in "金额".
// Entries are added, edited, deleted and cleared here by the operators with
// those rights; "查看" shows all, only income or only expenses of the list
// without a new query. A list window of the main window, one at a time.

#include "ui/common/Form_ChildFormTemplate.h"

class DataGrid;
class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class TimeRangeBox;

class TForm_ZhangWuManager : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_ZhangWuManager(QWidget *parent = nullptr);
  ~TForm_ZhangWuManager() override;

  DataGrid *grid() const { return DBGridEh_ZhangWu; }
  TimeRangeBox *timeRange() const { return GroupBox_Time; }
  QLineEdit *keywordEdit() const { return Edit_Key; }
  // A tool bar item, or one of "查看"'s items ("N_All", "N_ShouRu", "N_ZhiChu").
  QAction *command(const QString &name) const;

public slots:
  void BitBtn_Query_DtClick();    // "查询"
  void ToolButton_AddClick();     // "添加"
  void ToolButton_EditClick();    // "编辑"
  void ToolButton_DeleteClick();  // "删除"
  void ToolButton_ClearClick();   // "清空"
  void ToolButton_RefreshClick(); // "刷新"
  // "查看": "全部" (empty), "收入" or "支出".
  void ShowLeiBie(const QString &leiBie);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  QMenu *buildViewMenu();
  void applyRights();
  void refresh();

  bool shown_ = false;
  QToolBar *ToolBar;
  QActionGroup *viewGroup_;
  TimeRangeBox *GroupBox_Time;
  QLineEdit *Edit_Key;
  QPushButton *BitBtn_Query_Dt;
  DataGrid *DBGridEh_ZhangWu;
};
