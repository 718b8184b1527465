/*
 * Lists bookkeeping entries in a toolbar-and-grid window and runs the commands on them. On first
 * show it applies the operator's rights, then queries the entries of the chosen period and keyword
 * into the grid. "查看" only filters the rows already loaded by their LeiBie value and never queries
 * again. Add and edit open TForm_ZhangWuEdit modally and refresh the grid afterwards. Delete and
 * clear go to the database directly, and each ends with a refresh unless the database raised
 * DbError.
 */
#include "ui/settlement/Form_ZhangWuManager.h"

#include "common/GridFormat.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "settlement/Bookkeeping.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/Form_ZhangWuEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

namespace {

// The Name footer counts the listed entries, and the ShiJiJinE footer sums the amounts in the
// shop's current money display format.
QList<GridColumn> zhangWuColumns() {
  return {
      {.field = "Name",
       .title = QStringLiteral("账务名称"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 140},
      {.field = "ShiJiJinE",
       .title = QStringLiteral("金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .footerFormat = QStringLiteral("总计：") + CurrentMoneyDisplayFormat(),
       .width = 100},
      {.field = "LeiBie", .title = QStringLiteral("类别"), .width = 50},
      {.field = "FaShengDt", .title = QStringLiteral("发生时间"), .kind = GridColumnKind::Date, .width = 90},
      {.field = "CreateDt", .title = QStringLiteral("录入时间"), .kind = GridColumnKind::Date, .width = 90},
      {.field = "UName", .title = QStringLiteral("操作人"), .width = 80},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 200},
  };
}

} // namespace

TForm_ZhangWuManager::TForm_ZhangWuManager(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_ZhangWuManager"), QStringLiteral("账务管理"), parent) {
  buildLayout();
}

void TForm_ZhangWuManager::buildLayout() {
  // Each entry pairs an object name with its caption and handler; applyRights and the grid's row
  // activation later find these commands by the object name through command().
  ToolBar = MakeListToolBar(this, {{"ToolButton_Add", "添加", [this] { ToolButton_AddClick(); }},
                                   {"ToolButton_Edit", "编辑", [this] { ToolButton_EditClick(); }},
                                   {"ToolButton_Delete", "删除", [this] { ToolButton_DeleteClick(); }},
                                   {"ToolButton_Clear", "清空", [this] { ToolButton_ClearClick(); }},
                                   {"ToolButton_Refresh", "刷新", [this] { ToolButton_RefreshClick(); }}});
  // "查看" and its separator sit before "退出".
  QAction *quit = command(QStringLiteral("ToolButton_Quit"));
  // The separator is inserted before "退出" first, and "查看" then goes between the separator and
  // "退出". The separator is named so that applyRights can hide it together with "查看".
  QAction *separator = ToolBar->insertSeparator(quit);
  separator->setObjectName(QStringLiteral("ToolButton_ViewSeparator"));
  auto *view = new QAction(QStringLiteral("查看"), ToolBar);
  view->setObjectName(QStringLiteral("ToolButton_View"));
  ToolBar->insertAction(quit, view);
  // The three choices carry the object names N_All, N_ShouRu and N_ZhiChu, which ShowLeiBie looks
  // up to move the check mark when a view is chosen in code.
  SetToolBarMenu(ToolBar, view,
                 ViewChoiceMenu(this, {{"全部", [this] { ShowLeiBie(QString()); }, "N_All"},
                                       {"收入", [this] { ShowLeiBie(kShouRu); }, "N_ShouRu"},
                                       {"支出", [this] { ShowLeiBie(kZhiChu); }, "N_ZhiChu"}}));

  GroupBox_Time = new TimeRangeBox({.bounds = TimeRangeBounds::Strict}, this);
  Edit_Key = new QLineEdit(this);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Pressing Return in the keyword field runs the same query as the "查询" button.
  connect(Edit_Key, &QLineEdit::returnPressed, this, &TForm_ZhangWuManager::BitBtn_Query_DtClick);
  BitBtn_Query_Dt = new QPushButton(QStringLiteral("查询"), this);
  BitBtn_Query_Dt->setObjectName(QStringLiteral("BitBtn_Query_Dt"));
  connect(BitBtn_Query_Dt, &QPushButton::clicked, this, &TForm_ZhangWuManager::BitBtn_Query_DtClick);
  QTabWidget *pages =
      MakeQueryPage(this, QStringLiteral("账务查询"), GroupBox_Time, Edit_Key, BitBtn_Query_Dt);

  DBGridEh_ZhangWu = addGrid(QStringLiteral("DBGridEh_ZhangWu"), zhangWuColumns());
  // Activating a row opens the editor only while the edit command can be found and is enabled, so
  // this path obeys the same gate as the toolbar button.
  connect(DBGridEh_ZhangWu, &DataGrid::rowActivated, this, [this] {
    if (QAction *edit = command(QStringLiteral("ToolButton_Edit")); edit && edit->isEnabled())
      ToolButton_EditClick();
  });

  placeList(pages, DBGridEh_ZhangWu);
}

// Each toolbar command is hidden when the operator lacks its right; the separator before "查看" is
// hidden only when HideWithoutRight reports that "查看" itself was hidden.
void TForm_ZhangWuManager::applyRights() {
  HideWithoutRight(command(QStringLiteral("ToolButton_Add")), Right::AddEntry);
  HideWithoutRight(command(QStringLiteral("ToolButton_Edit")), Right::EditEntry);
  HideWithoutRight(command(QStringLiteral("ToolButton_Delete")), Right::DeleteEntry);
  HideWithoutRight(command(QStringLiteral("ToolButton_Clear")), Right::ClearEntries);
  if (HideWithoutRight(command(QStringLiteral("ToolButton_View")), Right::ViewEntry))
    HideCommand(command(QStringLiteral("ToolButton_ViewSeparator")));
}

// Rights are applied before the first query, so the commands are already settled when the list
// first fills.
void TForm_ZhangWuManager::firstShown() {
  applyRights();
  BitBtn_Query_DtClick();
}

// The statement is built from the current time range and keyword text; the string is the context
// shown if the query fails.
void TForm_ZhangWuManager::BitBtn_Query_DtClick() {
  listRecords(*DBGridEh_ZhangWu, ZhangWuListStatement(GroupBox_Time->range(), Edit_Key->text()),
              "querying the bookkeeping journal:");
}

void TForm_ZhangWuManager::ShowLeiBie(const QString &leiBie) {
  // An empty category maps to N_All and kShouRu maps to N_ShouRu; any other value maps to
  // N_ZhiChu.
  const char *name = leiBie.isEmpty() ? "N_All" : leiBie == kShouRu ? "N_ShouRu" : "N_ZhiChu";
  command(QString::fromLatin1(name))->setChecked(true);
  // For example, ShowLeiBie(kZhiChu) keeps only the rows whose LeiBie equals kZhiChu, and the
  // footers then count and sum those rows.
  if (leiBie.isEmpty())
    DBGridEh_ZhangWu->model().clearRowFilter();
  else
    DBGridEh_ZhangWu->model().setRowFilter({{.field = QStringLiteral("LeiBie"), .value = leiBie}});
}

// Reloads the grid through refreshRecords; any failure is reported with this context.
void TForm_ZhangWuManager::refresh() {
  refreshRecords(*DBGridEh_ZhangWu, "refreshing the bookkeeping journal:");
}

void TForm_ZhangWuManager::ToolButton_RefreshClick() { refresh(); }

void TForm_ZhangWuManager::ToolButton_AddClick() {
  // −1 opens the editor on a new entry.
  TForm_ZhangWuEdit editor(-1, this);
  editor.exec();
  // The grid is refreshed whatever the dialog returned.
  refresh();
}

void TForm_ZhangWuManager::ToolButton_EditClick() {
  DataGrid &grid = *DBGridEh_ZhangWu;
  // Nothing happens without a current row; unlike delete, edit shows no prompt here.
  if (grid.rowCount() == 0 || grid.currentRow() < 0)
    return;
  // The entry is identified by the ID value of the current row, even though the grid does not list
  // that field as a column.
  TForm_ZhangWuEdit editor(grid.currentValue("ID").toLongLong(), this);
  if (editor.exec() == QDialog::Accepted)
    refresh();
}

// Asks before deleting the current row's entry, then reports success and refreshes. With no
// current row it says so, and a "No" leaves everything as it was.
void TForm_ZhangWuManager::ToolButton_DeleteClick() {
  DataGrid &grid = *DBGridEh_ZhangWu;
  if (grid.rowCount() == 0 || grid.currentRow() < 0) {
    ShowTiShi(kZhangWuNothingToDelete);
    return;
  }
  if (AskTiShi(kZhangWuAskDelete, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    DeleteZhangWu(MyDataModule->db(), grid.currentValue("ID").toLongLong());
  } catch (const DbError &e) {
    // On a database error the message is shown and the method stops before the success prompt and
    // the refresh.
    ShowCommandError(e, "deleting a bookkeeping entry:", kZhangWuDeleteFailed);
    return;
  }
  ShowTiShi(kZhangWuDeleted);
  refresh();
}

void TForm_ZhangWuManager::ToolButton_ClearClick() {
  DataGrid &grid = *DBGridEh_ZhangWu;
  // An empty grid returns silently, with no prompt.
  if (grid.rowCount() == 0)
    return;
  if (AskTiShi(kZhangWuAskClear, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    // The IDs come from the grid through ListedIds rather than from a new query; after a DbError
    // the grid is not refreshed.
    ClearZhangWu(MyDataModule->db(), ListedIds(grid));
  } catch (const DbError &e) {
    ShowCommandError(e, "clearing the bookkeeping journal:", kZhangWuDeleteFailed);
    return;
  }
  refresh();
}
