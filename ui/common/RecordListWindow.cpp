/*
 * Base window for record lists. Subclasses register grids with addGrid, arrange the tool bar,
 * query panel and records with placeList, and fill grids through listRecords or refreshRecords.
 * Those two report DbError to the operator instead of letting it propagate. On the first show
 * every registered grid's column layout is loaded before firstShown runs, and the destructor saves
 * each layout again.
 */
#include "ui/common/RecordListWindow.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Statement.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"

#include <QAction>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

TRecordListWindow::TRecordListWindow(const QString &name, const QString &title, QWidget *parent)
    : TForm_ChildFormTemplate(parent) {
  setObjectName(name);
  setWindowTitle(title);
}

TRecordListWindow::~TRecordListWindow() {
  for (DataGrid *grid : grids_)
    SaveGridLayout(*grid, layoutSection(*grid));
}

QString TRecordListWindow::layoutSection(const DataGrid &grid) const {
  // For example, window "Form_TuiHuoList" and grid "DBGridEh_TuiHuo" give
  // "Form_TuiHuoList_DBGridEh_TuiHuo", so renaming either one loses the saved layout.
  return objectName() + QStringLiteral("_") + grid.objectName();
}

QAction *TRecordListWindow::command(const QString &name) const { return findChild<QAction *>(name); }

DataGrid *TRecordListWindow::addGrid(const QString &name, const QList<GridColumn> &columns) {
  auto *grid = new DataGrid(this);
  grid->setObjectName(name);
  grid->setColumns(columns);
  grids_ << grid;
  return grid;
}

QSplitter *TRecordListWindow::placeList(QWidget *queryPanel, QWidget *records, int panelWidth) {
  auto *split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(queryPanel);
  split->addWidget(records);
  split->setStretchFactor(1, 1);
  split->setSizes({panelWidth, 700});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The tool bar goes on top, so the subclass sets ToolBar before this call. Stretch 1 gives the
  // splitter all the spare height.
  layout->addWidget(ToolBar);
  layout->addWidget(split, 1);
  return split;
}

void TRecordListWindow::listRecords(DataGrid &grid, const Statement &statement, const char *doing) {
  try {
    grid.setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e, doing);
  }
}

void TRecordListWindow::refreshRecords(DataGrid &grid, const char *doing) {
  try {
    RefreshQueryKeepPos(grid);
  } catch (const DbError &e) {
    ShowCommandError(e, doing);
  }
}

void TRecordListWindow::showEvent(QShowEvent *event) {
  TForm_ChildFormTemplate::showEvent(event);
  // Only the first show loads layouts, so hiding and showing again keeps the column changes the
  // operator made meanwhile.
  if (shown_)
    return;
  shown_ = true;
  for (DataGrid *grid : grids_)
    LoadGridLayout(*grid, layoutSection(*grid));
  firstShown();
}
