#pragma once
// Base of the record list windows ("充值记录", "退货记录", "账务管理",
// "交班记录查询", "导购销售统计", "租赁查询", "上货撤货记录", "盘点记录查询",
// "物品盘点", "操作日志"): a text tool bar with "退出" at its end above a
// query panel on the left and the records on the right. The grids' column
// layouts are loaded when the window is first shown and kept when it closes;
// a query or a refresh that fails is shown to the operator. A window whose
// area differs (buttons for a tool bar, the records on pages) lays it out
// itself and takes the rest. Each window brings its caption, columns, query
// and commands:
//
//   TForm_TuiHuoList::TForm_TuiHuoList(QWidget *parent)
//       : TRecordListWindow(QStringLiteral("Form_TuiHuoList"), QStringLiteral("退货记录"), parent) {
//     ToolBar = MakeListToolBar(this, {...});
//     DBGridEh_TuiHuo = addGrid(QStringLiteral("DBGridEh_TuiHuo"), tuiHuoColumns());
//     placeList(queryPage, DBGridEh_TuiHuo);
//   }

#include "ui/common/Form_ChildFormTemplate.h"

#include "common/GridColumn.h"

#include <QList>
#include <QString>

class DataGrid;
class QAction;
class QSplitter;
class QToolBar;
struct Statement;

class TRecordListWindow : public TForm_ChildFormTemplate {
  Q_OBJECT
public:
  ~TRecordListWindow() override;

  // A command of the window (a tool bar item or a menu item) by its object
  // name, or nullptr.
  QAction *command(const QString &name) const;

protected:
  TRecordListWindow(const QString &name, const QString &title, QWidget *parent);

  // A grid of the window, named name; its layout is kept under the window's
  // and the grid's names.
  DataGrid *addGrid(const QString &name, const QList<GridColumn> &columns);
  // The window's area: the tool bar above, the query panel and the records
  // side by side, the panel panelWidth wide at first.
  QSplitter *placeList(QWidget *queryPanel, QWidget *records, int panelWidth = 260);

  // Lists the statement's rows in the grid; a failure is shown, with what
  // the window was doing for the log.
  void listRecords(DataGrid &grid, const Statement &statement, const char *doing);
  // Lists the grid's rows again, the cursor kept where it was.
  void refreshRecords(DataGrid &grid, const char *doing);

  // Runs once, when the window is first shown, after the grids' layouts are
  // loaded.
  virtual void firstShown() {}
  void showEvent(QShowEvent *event) override;
  // Where the grid's column layout is kept: the window's and the grid's names.
  QString layoutSection(const DataGrid &grid) const;

  QToolBar *ToolBar = nullptr;

private:
  QList<DataGrid *> grids_;
  bool shown_ = false;
};
