/*
 * Builds the shift records window: a query panel on the left with a login-time range, and a
 * vertical splitter on the right with the shifts above and the items of the chosen shift below.
 * The shifts are queried on first show and on "查询". A click on a shift, or activating it, lists
 * its items. Each new query closes the item grid first. The panel width and the shift grid's
 * height are remembered and stored when the window is destroyed. Clearing asks twice before
 * removing every shift record, and then refreshes both grids.
 */
#include "ui/settlement/Form_JiaoBanJiLuQuery.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "till/ShiftRecords.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RememberedSizes.h"
#include "ui/common/TimeRangeBox.h"

#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace {

// These are the keys and defaults for the remembered panel width and shift grid height.
const QString kPanelWidthKey = QStringLiteral("PageControl_JiaoBan_Width");
const QString kShiftHeightKey = QStringLiteral("DBGridEh_JiaoBanJiLu_Height");
constexpr int kDefaultPanelWidth = 249;
constexpr int kDefaultShiftHeight = 500;

// The count footer is "累计：", the money format from the current settings, then "笔". The settings
// are read when the columns are built.
GridColumn countColumn(const char *field, const char *title, int width) {
  return {.field = field,
          .title = QString::fromUtf8(title),
          .footer = GridFooterKind::Count,
          .footerFormat = QStringLiteral("累计：") + CurrentSettings()->MoneyFormat + QStringLiteral("笔"),
          .width = width};
}

// Each money column is 100 wide and has no footer.
QList<GridColumn> shiftColumns() {
  const auto money = [](const char *field, const char *title) {
    return GridColumn{
        .field = field, .title = QString::fromUtf8(title), .kind = GridColumnKind::Money, .width = 100};
  };
  return {
      countColumn("UserName", "交班人", 90),
      {.field = "HostID", .title = QStringLiteral("主机ID"), .width = 80},
      money("YuanShiBeiYongJin", "上班遗留备用金"),
      money("ShiJiBeiYongJin", "实际遗留备用机"),
      {.field = "BeiZhu", .title = QStringLiteral("备用金说明"), .width = 120},
      money("BeiYongJin", "本班遗留备用金"),
      money("TiZou", "提走现金"),
      {.field = "LiuYan", .title = QStringLiteral("交班备注"), .width = 120},
      {.field = "LoginDt",
       .title = QStringLiteral("登录时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "JiaoBanDt",
       .title = QStringLiteral("交班时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
  };
}

QList<GridColumn> itemColumns() {
  return {countColumn("Name", "类别", 160),
          {.field = "CValue", .title = QStringLiteral("值"), .kind = GridColumnKind::Number, .width = 100}};
}

} // namespace

TForm_JiaoBanJiLuQuery::TForm_JiaoBanJiLuQuery(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_JiaoBanJiLuQuery"), QStringLiteral("交班记录查询"), parent) {
  buildLayout();
}

// Stores the sizes remembered for the panel and the shift grid.
TForm_JiaoBanJiLuQuery::~TForm_JiaoBanJiLuQuery() { sizes_->store(); }

void TForm_JiaoBanJiLuQuery::buildLayout() {
  ToolBar = MakeListToolBar(this, {{"ToolButton_Clear", "清空交班记录", [this] { ToolButton_ClearClick(); }},
                                   {"ToolButton_Refresh", "刷新", [this] { ToolButton_RefreshClick(); }}});
  // The time range has strict bounds, and its end time defaults to 23:59.
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("按登录时间查询"),
                                    .bounds = TimeRangeBounds::Strict,
                                    .endTime = QTime(23, 59, 0)},
                                   this);
  BitBtn_QueryByDt = new QPushButton(QStringLiteral("查询"), this);
  BitBtn_QueryByDt->setObjectName(QStringLiteral("BitBtn_QueryByDt"));
  connect(BitBtn_QueryByDt, &QPushButton::clicked, this, &TForm_JiaoBanJiLuQuery::BitBtn_QueryByDtClick);
  PageControl_JiaoBan =
      MakeQueryPage(this, QStringLiteral("交班记录查询"), GroupBox_Time, nullptr, BitBtn_QueryByDt);

  // A click and the grid's rowActivated signal both go to ShowShiftItems, which checks the row.
  DBGridEh_JiaoBanJiLu = addGrid(QStringLiteral("DBGridEh_JiaoBanJiLu"), shiftColumns());
  // A click shows the shift's items, and so does Enter on it.
  connect(DBGridEh_JiaoBanJiLu->view(), &QAbstractItemView::clicked, this,
          [this](const QModelIndex &index) { ShowShiftItems(index.row()); });
  connect(DBGridEh_JiaoBanJiLu, &DataGrid::rowActivated, this, &TForm_JiaoBanJiLuQuery::ShowShiftItems);
  DBGridEh_JiaoBanDetail = addGrid(QStringLiteral("DBGridEh_JiaoBanDetail"), itemColumns());

  topBottom_ = new QSplitter(Qt::Vertical, this);
  topBottom_->addWidget(DBGridEh_JiaoBanJiLu);
  topBottom_->addWidget(DBGridEh_JiaoBanDetail);
  // The query page is placed at the default width of 249 beside the splitter.
  leftRight_ = placeList(PageControl_JiaoBan, topBottom_, kDefaultPanelWidth);

  sizes_ = new RememberedSizes(this);
  // The callbacks apply a remembered size. For example, a width of 249 in a 1000-wide splitter
  // gives the sizes {249, 751}. qMax keeps the other pane at least 1 when the stored size is
  // larger than the splitter.
  sizes_->panel(kPanelWidthKey, kDefaultPanelWidth, PageControl_JiaoBan, Qt::Horizontal, [this](int width) {
    leftRight_->setSizes({width, qMax(1, leftRight_->width() - width)});
  });
  sizes_->panel(kShiftHeightKey, kDefaultShiftHeight, DBGridEh_JiaoBanJiLu, Qt::Vertical, [this](int height) {
    topBottom_->setSizes({height, qMax(1, topBottom_->height() - height)});
  });
}

// The list is filled as soon as the window is first shown.
void TForm_JiaoBanJiLuQuery::firstShown() { BitBtn_QueryByDtClick(); }

// The item grid is closed first so that it never shows items of a shift that is no longer listed.
void TForm_JiaoBanJiLuQuery::BitBtn_QueryByDtClick() {
  DBGridEh_JiaoBanDetail->model().close();
  listRecords(*DBGridEh_JiaoBanJiLu, JiaoBanListStatement(GroupBox_Time->range()),
              "querying the shift records:");
}

// Rows outside the list, such as -1 from an invalid index, are ignored.
void TForm_JiaoBanJiLuQuery::ShowShiftItems(int row) {
  DataGrid &shifts = *DBGridEh_JiaoBanJiLu;
  if (row < 0 || row >= shifts.rowCount())
    return;
  listRecords(*DBGridEh_JiaoBanDetail,
              JiaoBanDetailStatement(shifts.model().value(row, QStringLiteral("JiaoBanNum")).toString()),
              "querying the shift items:");
}

// Both grids are re-queried and keep their positions. A database error shows a message rather than
// propagating.
void TForm_JiaoBanJiLuQuery::ToolButton_RefreshClick() {
  try {
    RefreshQueryKeepPos(*DBGridEh_JiaoBanJiLu);
    RefreshQueryKeepPos(*DBGridEh_JiaoBanDetail);
  } catch (const DbError &e) {
    ShowCommandError(e, "refreshing the shift records:");
  }
}

// Nothing is cleared unless both questions are answered Yes; the second one carries an error icon.
// The refresh runs even after a failed clear, so the grids show what is stored.
void TForm_JiaoBanJiLuQuery::ToolButton_ClearClick() {
  if (AskTiShi(kAskClearJiaoBan, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes ||
      AskTiShi(kAskClearJiaoBanAgain, TiShi_ButtonsYesNo, TiShi_IconError) != TiShi_Yes)
    return;
  try {
    ClearShiftRecords(MyDataModule->db());
  } catch (const DbError &e) {
    ShowCommandError(e, "clearing the shift records:", kClearJiaoBanFailed);
  }
  ToolButton_RefreshClick();
}
