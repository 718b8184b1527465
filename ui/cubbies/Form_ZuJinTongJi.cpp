/*
 * A list window that queries lease records by start-time range and cubby number, filters them by
 * view (ended, running, all) and offers delete, refresh, print and export. The constructor builds
 * toolbar, grid and query panel, fills the cubby box and runs the first query; parts that depend
 * on rights are set up in firstShown. A query sets the grid's statement, while a view only changes
 * the model's row filter, so switching views does not query again. Print and the web-page export
 * both go through loadReport, which hands the report the grid's model and a title built from range
 * and view.
 */
#include "ui/cubbies/Form_ZuJinTongJi.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/LongChoiceBox.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/reports/ReportWebPage.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

namespace {

Db &db() { return MyDataModule->db(); }

// The item of "查看" that shows the view.
int viewItem(LeaseView view) { return view == LeaseView::Ended ? 0 : view == LeaseView::Running ? 1 : 2; }

// The name column footer counts rows and the rent column footer sums them.
QList<GridColumn> zuLinColumns() {
  return {
      {.field = "客户姓名",
       .title = QStringLiteral("客户姓名"),
       .footer = GridFooterKind::Count,
       .width = 90},
      {.field = "格子号", .title = QStringLiteral("格子号"), .width = 70},
      {.field = "出租时间",
       .title = QStringLiteral("出租时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "到期时间",
       .title = QStringLiteral("到期时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "折扣", .title = QStringLiteral("折扣"), .kind = GridColumnKind::Number, .width = 50},
      {.field = "优惠", .title = QStringLiteral("优惠(天)"), .width = 60},
      {.field = "租金",
       .title = QStringLiteral("租金"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 90},
      {.field = "操作员", .title = QStringLiteral("操作员"), .width = 70},
      {.field = "备注", .title = QStringLiteral("备注"), .width = 200},
  };
}

} // namespace

TForm_ZuJinTongJi::TForm_ZuJinTongJi(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_ZuJinTongJi"), QStringLiteral("租赁查询"), parent) {
  buildLayout();
  try {
    // A failed cubby list is reported and the window still opens, and the query below runs anyway.
    fillGeZiBox();
  } catch (const DbError &error) {
    ShowCommandError(error, "lease query: the cubby list:");
  }
  BitBtn_QueryClick();
}

void TForm_ZuJinTongJi::buildLayout() {
  ToolBar = MakeListToolBar(this, {{"ToolButton_Print", "打印", [this] { ToolButton_PrintClick(); }},
                                   {"ToolButton_Delete", "删除", [this] { ToolButton_DeleteClick(); }},
                                   {"ToolButton_Refresh", "刷新", [this] { ToolButton_RefreshClick(); }},
                                   {"ToolButton_View", "查看", [] {}}});
  buildViewMenu();

  DBGridEh_ZuLin = addGrid(QStringLiteral("DBGridEh_ZuLin"), zuLinColumns());
  placeList(buildQueryPanel(), DBGridEh_ZuLin);
}

QWidget *TForm_ZuJinTongJi::buildQueryPanel() {
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("按开始出租时间查询")}, this);
  ComboBox_GeZi = new LongChoiceBox(GroupBox_Time);
  ComboBox_GeZi->setObjectName(QStringLiteral("ComboBox_GeZi"));
  // Relies on the time box using a grid layout; the cubby row goes below its existing rows.
  auto *grid = static_cast<QGridLayout *>(GroupBox_Time->layout());
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QStringLiteral("格子号："), GroupBox_Time), row, 0);
  grid->addWidget(ComboBox_GeZi, row, 1);

  BitBtn_Query = new QPushButton(QStringLiteral("查询"), this);
  BitBtn_Query->setObjectName(QStringLiteral("BitBtn_Query"));
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_ZuJinTongJi::BitBtn_QueryClick);
  connect(ComboBox_GeZi->lineEdit(), &QLineEdit::returnPressed, this, &TForm_ZuJinTongJi::BitBtn_QueryClick);
  return MakeQueryPage(this, QStringLiteral("租赁查询"), GroupBox_Time, nullptr, BitBtn_Query);
}

void TForm_ZuJinTongJi::buildViewMenu() {
  PopupMenu_View = ViewChoiceMenu(this,
                                  {{"已经到期", [this] { setView(LeaseView::Ended); }},
                                   {"未到期", [this] { setView(LeaseView::Running); }},
                                   {"全部租赁记录", [this] { setView(LeaseView::All); }}},
                                  viewItem(view_));
  PopupMenu_View->setObjectName(QStringLiteral("PopupMenu_View"));
  SetToolBarMenu(ToolBar, command(QStringLiteral("ToolButton_View")), PopupMenu_View);
}

void TForm_ZuJinTongJi::buildGridMenu() {
  // Without the export right no grid menu is built at all.
  if (!HasQuanXian(Right::Export))
    return;
  PopupMenu_Grid = new QMenu(this);
  PopupMenu_Grid->setObjectName(QStringLiteral("PopupMenu_Grid"));
  QAction *excel = PopupMenu_Grid->addAction(QStringLiteral("导出到Excel"));
  excel->setObjectName(QStringLiteral("N_ExportExcel"));
  connect(excel, &QAction::triggered, this, &TForm_ZuJinTongJi::N_ExportExcelClick);
  QAction *html = PopupMenu_Grid->addAction(QStringLiteral("导出成网页"));
  html->setObjectName(QStringLiteral("N_ExportHtml"));
  connect(html, &QAction::triggered, this, &TForm_ZuJinTongJi::N_ExportHtmlClick);

  PopUpOnGrid(*DBGridEh_ZuLin, PopupMenu_Grid);
}

// kQuanBuGeZi goes first, so index 0 stands for every cubby in BitBtn_QueryClick.
void TForm_ZuJinTongJi::fillGeZiBox() { ComboBox_GeZi->fill(kQuanBuGeZi, GeZiChoices(db())); }

void TForm_ZuJinTongJi::firstShown() {
  HideWithoutRight(command(QStringLiteral("ToolButton_Print")), Right::Print);
  HideWithoutRight(command(QStringLiteral("ToolButton_Delete")), Right::DeleteLeaseRecords);
  buildGridMenu();
}

void TForm_ZuJinTongJi::setView(LeaseView view) {
  view_ = view;
  DBGridEh_ZuLin->model().setRowFilter(LeaseViewFilter(view));
  // Keeps the menu's check mark in step with view_.
  PopupMenu_View->actions().at(viewItem(view))->setChecked(true);
}

QString TForm_ZuJinTongJi::title() const { return LeaseQueryTitle(GroupBox_Time->range(), view_); }

QString TForm_ZuJinTongJi::excelTitle() const { return LeaseQueryExcelTitle(GroupBox_Time->range(), view_); }

void TForm_ZuJinTongJi::BitBtn_QueryClick() {
  // The typed text picks its cubby in the box; a text that is none is
  // looked for as it is.
  const QString typed = ComboBox_GeZi->currentText().trimmed();
  // MatchFixedString matches the whole text ignoring case, so a typed number in other case still
  // finds its item.
  const int item = ComboBox_GeZi->findText(typed, Qt::MatchFixedString);
  if (item >= 0)
    ComboBox_GeZi->setCurrentIndex(item);
  // Index 0 gives an empty number, which queries every cubby; a text found nowhere (index -1) is
  // searched as typed.
  const QString geZiNum = item == 0 ? QString() : typed;
  listRecords(*DBGridEh_ZuLin, LeaseQueryStatement(GroupBox_Time->range(), geZiNum), "querying the leases:");
}

void TForm_ZuJinTongJi::ToolButton_RefreshClick() {
  // With no statement yet, for instance after a failed first query, a refresh runs a full query
  // instead.
  if (!DBGridEh_ZuLin->model().hasStatement()) {
    BitBtn_QueryClick();
    return;
  }
  refreshRecords(*DBGridEh_ZuLin, "refreshing the leases:");
}

void TForm_ZuJinTongJi::ToolButton_DeleteClick() {
  DataGrid &grid = *DBGridEh_ZuLin;
  // No current row counts as zero rows, so CheckLeaseDeletable refuses before the state is used.
  const int rows = grid.currentRow() < 0 ? 0 : grid.rowCount();
  const QString refused = CheckLeaseDeletable(rows, grid.currentValue(QStringLiteral("State")));
  if (!refused.isEmpty()) {
    ShowTiShi(refused);
    return;
  }
  // Deletes only on an explicit Yes.
  if (AskTiShi(kAskDeleteZuLin, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  if (RunCommand("deleting a lease record:", [&] {
        // The record is named by its "序号" column and the deletion carries the session's user name.
        DeleteEndedLease(db(), grid.currentValue(QStringLiteral("序号")).toLongLong(),
                         CurrentSession().userName);
      }))
    ShowTiShi(kZuLinDeleted);
  // Refreshes whether or not the deletion succeeded, so the grid shows what is stored.
  ToolButton_RefreshClick();
}

bool TForm_ZuJinTongJi::loadReport() {
  Report &report = frxReport_BaoBiao();
  report.load(kZuLinReport);
  report.setText(kZuLinReportTitle, title());
  report.setDataSet(kZuLinReportDataSet, ReportDataSet::fromGridModel(DBGridEh_ZuLin->model()));
  report.setExportFileName(title());
  // The result is used only by the web-page export; printing goes on either way.
  return report.isLoaded();
}

void TForm_ZuJinTongJi::ToolButton_PrintClick() {
  // An empty grid is told and not printed.
  if (DBGridEh_ZuLin->rowCount() == 0) {
    ShowTiShi(kNoZuLinToPrint);
    return;
  }
  loadReport();
  RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

void TForm_ZuJinTongJi::N_ExportHtmlClick() {
  // An empty grid exports nothing, silently.
  if (DBGridEh_ZuLin->rowCount() == 0)
    return;
  if (!loadReport()) {
    ShowTiShiIcon(frxReport_BaoBiao().errorText(), TiShi_IconError);
    return;
  }
  ExportBaoBiaoAsWebPage(QStringLiteral("导出成网页"));
}

// Exports the grid itself, not the report, under a title from the range and view.
void TForm_ZuJinTongJi::N_ExportExcelClick() { ExportGridToExcel(excelTitle(), *DBGridEh_ZuLin); }
