#pragma once
// "退货记录": every return, newest first, with deleting one record and
// clearing the list for the operator who may. A list window of the main
// window, one at a time; it shows new returns after "刷新".

#include "common/Form_ChildFormTemplate.h"

class DataGrid;
class QAction;
class QToolBar;

class TForm_TuiHuoList : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  explicit TForm_TuiHuoList(QWidget *parent = nullptr);
  ~TForm_TuiHuoList() override;

  DataGrid *grid() const { return DBGridEh_TuiHuo; }
  QAction *command(const QString &name) const;

public slots:
  void ToolButton_DeleteClick();  // "删除"
  void ToolButton_ClearClick();   // "清空"
  void ToolButton_RefreshClick(); // "刷新"

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void query();

  bool shown_ = false;
  QToolBar *ToolBar;
  DataGrid *DBGridEh_TuiHuo;
};
