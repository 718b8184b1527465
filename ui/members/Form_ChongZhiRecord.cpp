/*
 * Builds the top-up record list window: a toolbar with clear and refresh, a query page holding a
 * strict time range, a keyword box and a query button, and a grid laid out by recordColumns.
 * Querying goes through listRecords with a statement built from the range and the keyword, and the
 * first showing runs that query once. Refresh re-runs the grid's query keeping its position.
 * Clearing deletes exactly the IDs of the rows the grid lists at that moment, then reloads it.
 */
#include "ui/members/Form_ChongZhiRecord.h"

#include "common/Rights.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "members/MemberLists.h"
#include "members/MemberUpkeep.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The name column's footer counts the listed rows, and both money columns' footers sum theirs.
// Each field names a column of the records the query statement lists.
QList<GridColumn> recordColumns() {
  return {
      {.field = "Name",
       .title = QStringLiteral("客户姓名"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 100},
      {.field = "CID", .title = QStringLiteral("卡号"), .width = 110},
      {.field = "ChongZhi",
       .title = QStringLiteral("充值金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 100},
      {.field = "ZengSong",
       .title = QStringLiteral("赠送金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 100},
      {.field = "CreateDt",
       .title = QStringLiteral("充值时间"),
       .kind = GridColumnKind::DateTime,
       .width = 150},
      {.field = "UName", .title = QStringLiteral("操作员"), .width = 90},
  };
}

} // namespace

TForm_ChongZhiRecord::TForm_ChongZhiRecord(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_ChongZhiRecord"), QStringLiteral("充值记录"), parent) {
  buildLayout();
  // The clear command is found by the same object name given to it in MakeListToolBar. It is
  // hidden unless the current operator holds the right to clear top-up records.
  HideWithoutRight(command(QStringLiteral("ToolButton_Clear")), Right::ClearTopUpRecords);
}

void TForm_ChongZhiRecord::buildLayout() {
  ToolBar = MakeListToolBar(this, {{"ToolButton_Clear", "清空", [this] { ToolButton_ClearClick(); }},
                                   {"ToolButton_Refresh", "刷新", [this] { ToolButton_RefreshClick(); }}});
  GroupBox_Time = new TimeRangeBox({.bounds = TimeRangeBounds::Strict}, this);
  Edit_Key = new QLineEdit(this);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Enter in the keyword box runs the same query as the button.
  connect(Edit_Key, &QLineEdit::returnPressed, this, &TForm_ChongZhiRecord::BitBtn_QueryClick);
  BitBtn_Query = new QPushButton(QStringLiteral("查询"), this);
  BitBtn_Query->setObjectName(QStringLiteral("BitBtn_Query"));
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_ChongZhiRecord::BitBtn_QueryClick);
  QTabWidget *pages =
      MakeQueryPage(this, QStringLiteral("充值记录查询"), GroupBox_Time, Edit_Key, BitBtn_Query);
  DBGridEh_ChongZhiRecord = addGrid(QStringLiteral("DBGridEh_ChongZhiRecord"), recordColumns());
  placeList(pages, DBGridEh_ChongZhiRecord);
}

// The list fills itself on first showing, with whatever the range and keyword boxes hold then.
void TForm_ChongZhiRecord::firstShown() { BitBtn_QueryClick(); }

void TForm_ChongZhiRecord::BitBtn_QueryClick() {
  listRecords(*DBGridEh_ChongZhiRecord, ChongZhiRecordStatement(GroupBox_Time->range(), Edit_Key->text()),
              "querying the top-up records:");
}

void TForm_ChongZhiRecord::ToolButton_RefreshClick() {
  try {
    // Re-runs the grid's current query and keeps the position. A database error here is only
    // logged and told to the operator.
    RefreshQueryKeepPos(*DBGridEh_ChongZhiRecord);
  } catch (const DbError &e) {
    qWarning() << "refreshing the top-up records:" << e.what();
    ShowTiShi(QStringLiteral("刷新失败！"));
  }
}

void TForm_ChongZhiRecord::ToolButton_ClearClick() {
  DataGrid &grid = *DBGridEh_ChongZhiRecord;
  // With nothing listed there is nothing to clear, so it returns without asking.
  if (grid.rowCount() == 0)
    return;
  if (AskTiShi(QStringLiteral("清空记录后将无法查询！也无法恢复！确定要清空记录？"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) != TiShi_Yes)
    return;
  // Exactly the rows listed now.
  try {
    // Records outside the current range or keyword are not in the list, so they survive. The
    // reload then shows what remains.
    ClearChongZhiRecords(MyDataModule->db(), ListedIds(grid));
    grid.reload();
  } catch (const DbError &e) {
    ShowCommandError(e, "clearing the top-up records:");
  }
}
