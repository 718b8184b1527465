/*
 * Builds the return-records list window on TRecordListWindow: a tool bar, a query page with a
 * strict time range, and a grid of return records. "查询" lists the records of the range, while "刷新"
 * repeats the grid's last statement, or runs the query first if none has run yet. Delete removes
 * the current record and clear removes every listed id, each after a question, and both refresh
 * once they have tried, even after a failure. The constructor hides both delete commands from
 * operators without the right and runs the first query at once.
 */
#include "ui/settlement/Form_TuiHuoList.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "settlement/ReturnRecords.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

QList<GridColumn> tuiHuoColumns() {
  // Quantity and money columns both get a sum footer; they differ only in kind and width, 70
  // against 90.
  const auto quantity = [](const char *field, const char *title) {
    return GridColumn{.field = field,
                      .title = QString::fromUtf8(title),
                      .kind = GridColumnKind::Quantity,
                      .footer = GridFooterKind::Sum,
                      .width = 70};
  };
  const auto money = [](const char *field, const char *title) {
    return GridColumn{.field = field,
                      .title = QString::fromUtf8(title),
                      .kind = GridColumnKind::Money,
                      .footer = GridFooterKind::Sum,
                      .width = 90};
  };
  // Both quantities and both amounts are summed, so the footer sets what was sold against what was
  // returned in the listed period.
  return {
      {.field = "KeHu", .title = QStringLiteral("格主"), .width = 80},
      {.field = "GeZi", .title = QStringLiteral("所放格子"), .width = 70},
      {.field = "WuPin", .title = QStringLiteral("商品名"), .width = 140},
      {.field = "WuPinNum", .title = QStringLiteral("商品编号"), .width = 110},
      quantity("YuanShuLiang", "原数量"),
      quantity("TuiHuoShuLiang", "退货数量"),
      money("JinE", "原金额"),
      money("TuiHuanJinE", "退还金额"),
      {.field = "UID", .title = QStringLiteral("操作员"), .width = 70},
      {.field = "TuiHuoDt",
       .title = QStringLiteral("退货时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "LiYou", .title = QStringLiteral("退货理由"), .width = 200},
  };
}

} // namespace

TForm_TuiHuoList::TForm_TuiHuoList(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_TuiHuoList"), QStringLiteral("退货记录"), parent) {
  buildLayout();
  // Delete and clear share one right; "刷新" stays visible for everyone.
  HideWithoutRight(command(QStringLiteral("ToolButton_Delete")), Right::DeleteReturnRecords);
  HideWithoutRight(command(QStringLiteral("ToolButton_Clear")), Right::DeleteReturnRecords);
  // The first query runs in the constructor with the range's initial period, so the window opens
  // already filled.
  BitBtn_QueryClick();
}

void TForm_TuiHuoList::buildLayout() {
  // Each entry's object name is the name command() looks up in the constructor.
  ToolBar = MakeListToolBar(this, {{"ToolButton_Delete", "删除", [this] { ToolButton_DeleteClick(); }},
                                   {"ToolButton_Clear", "清空", [this] { ToolButton_ClearClick(); }},
                                   {"ToolButton_Refresh", "刷新", [this] { ToolButton_RefreshClick(); }}});
  // Before and after are strict, as in the other record lists; the day ends
  // at 23:59, as the shift records' does, so an evening's returns show.
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("按退货时间查询"),
                                    .bounds = TimeRangeBounds::Strict,
                                    .endTime = QTime(23, 59, 0)},
                                   this);
  BitBtn_Query = new QPushButton(QStringLiteral("查询"), this);
  BitBtn_Query->setObjectName(QStringLiteral("BitBtn_Query"));
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_TuiHuoList::BitBtn_QueryClick);
  QTabWidget *pages =
      MakeQueryPage(this, QStringLiteral("退货记录查询"), GroupBox_Time, nullptr, BitBtn_Query);
  DBGridEh_TuiHuo = addGrid(QStringLiteral("DBGridEh_TuiHuo"), tuiHuoColumns());
  placeList(pages, DBGridEh_TuiHuo);
}

void TForm_TuiHuoList::BitBtn_QueryClick() {
  // The context text goes to listRecords together with the statement, and listRecords reports any
  // failure.
  listRecords(*DBGridEh_TuiHuo, TuiHuoListStatement(GroupBox_Time->range()), "querying the return records:");
}

// The period listed again, the cursor kept where it was.
void TForm_TuiHuoList::ToolButton_RefreshClick() {
  // Before any statement has run there is nothing to repeat, so refresh falls back to querying the
  // range.
  if (!DBGridEh_TuiHuo->model().hasStatement()) {
    BitBtn_QueryClick();
    return;
  }
  refreshRecords(*DBGridEh_TuiHuo, "refreshing the return records:");
}

void TForm_TuiHuoList::ToolButton_DeleteClick() {
  DataGrid &grid = *DBGridEh_TuiHuo;
  // With the grid unopened, empty or without a current row, the question is skipped and the list
  // is only refreshed.
  if (grid.isOpen() && grid.rowCount() > 0 && grid.currentRow() >= 0) {
    if (AskTiShi(kAskDeleteTuiHuo, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
      return;
    try {
      // The record is identified by the current row's ID.
      DeleteTuiHuoRecord(MyDataModule->db(), grid.currentValue("ID").toLongLong());
    } catch (const DbError &e) {
      ShowCommandError(e, "deleting a return record:", kTuiHuoUpkeepFailed);
    }
  }
  // Runs after a deletion, a failure or an empty grid alike, but not when the user answers No.
  ToolButton_RefreshClick();
}

// Clears the records listed, those of the period shown.
void TForm_TuiHuoList::ToolButton_ClearClick() {
  DataGrid &grid = *DBGridEh_TuiHuo;
  // An empty list asks nothing and is not refreshed.
  if (grid.rowCount() == 0)
    return;
  if (AskTiShi(kAskClearTuiHuo, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    // Only the ids that ListedIds collects from the grid are passed on.
    ClearTuiHuoRecords(MyDataModule->db(), ListedIds(grid));
  } catch (const DbError &e) {
    ShowCommandError(e, "clearing the return records:", kTuiHuoUpkeepFailed);
  }
  // Refreshes after both success and failure.
  ToolButton_RefreshClick();
}
