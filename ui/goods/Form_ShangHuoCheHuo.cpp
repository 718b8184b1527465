/*
 * Lists stock-in and withdrawal movements in two tabbed grids, one with single records and one
 * with totals. The lists can be filtered by a time range with an optional owner and cubby, or by a
 * key word. runPeriodQuery builds one MovementQuery from the query panel and loads both grids with
 * it, while the key-word query reloads only the records grid. The view menu filters the records
 * grid's rows in place and sets view_, which also goes into the report title. Printing and the
 * exports use the records grid, and the popup menu also queues labels for the chosen rows;
 * firstShown builds it only with the export right.
 */
#include "ui/goods/Form_ShangHuoCheHuo.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "reports/LabelPrinter.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/LongChoiceBox.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/WindowParts.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The template and dataset name that loadReport binds the records grid's rows to.
const QString kReportTemplate = QStringLiteral("Files/baobiao/ShangHuoCheHuoChaXun.fr3");
const QString kReportDataSet = QStringLiteral("frxDBDataset_ShangHuoCheHuo");

Db &db() { return MyDataModule->db(); }

// The typed text of a choice list picks its item exactly, or none.
int typedChoice(const QComboBox *list) {
  // MatchFixedString is a whole-text match that ignores case, so typing "abc" picks an item "ABC",
  // while a partial word gives -1.
  return list->findText(list->currentText().trimmed(), Qt::MatchFixedString);
}

} // namespace

TForm_ShangHuoCheHuo::TForm_ShangHuoCheHuo(QWidget *parent)
    : TRecordListWindow(QStringLiteral("Form_ShangHuoCheHuo"), QStringLiteral("上货撤货记录"), parent) {

  // buildGrids must run first: it creates PageControl, which SideBySide places on the right.
  buildGrids();
  auto *queryPages = new QTabWidget;
  queryPages->addTab(buildQueryPanel(), QStringLiteral("上货撤货查询"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(buildToolBar());
  outer->addWidget(SideBySide(this, queryPages, PageControl, 260, 900), 1);

  // runPeriodQuery runs even after a DbError here; a list left empty matches nothing and so adds
  // no filter.
  try {
    fillChoices();
  } catch (const DbError &error) {
    ShowCommandError(error, "stock movement records: choice lists:");
  }
  runPeriodQuery();
}

QWidget *TForm_ShangHuoCheHuo::buildToolBar() {
  auto *bar = new QWidget;
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);

  QToolButton *refresh = TextToolButton(bar, QStringLiteral("ToolButton_Refresh"), QStringLiteral("刷新"));
  connect(refresh, &QToolButton::clicked, this, &TForm_ShangHuoCheHuo::refreshRecords);
  ToolButton_Print = TextToolButton(bar, QStringLiteral("ToolButton_Print"), QStringLiteral("打印"));
  connect(ToolButton_Print, &QToolButton::clicked, this, &TForm_ShangHuoCheHuo::ToolButton_PrintClick);

  QToolButton *look = TextToolButton(bar, QStringLiteral("ToolButton_View"), QStringLiteral("查看"));
  // InstantPopup opens the view menu on any click; the button itself has no clicked handler.
  look->setPopupMode(QToolButton::InstantPopup);
  look->setMenu(ViewChoiceMenu(look,
                               {{"上货", [this] { setView(MovementView::ShangHuo); }},
                                {"撤货", [this] { setView(MovementView::CheHuo); }},
                                {"全部", [this] { setView(MovementView::All); }}},
                               2));

  for (QToolButton *button : {refresh, ToolButton_Print, look})
    row->addWidget(button);
  row->addStretch();
  return bar;
}

QWidget *TForm_ShangHuoCheHuo::buildQueryPanel() {
  auto *panel = new QWidget;
  timeRange = new TimeRangeBox({}, panel);
  // Both lists are children of timeRange and are placed in its own grid layout, below the time
  // fields.
  ComboBox_KeHu = new LongChoiceBox(timeRange);
  ComboBox_KeHu->setObjectName(QStringLiteral("ComboBox_KeHu"));
  ComboBox_GeZi = new LongChoiceBox(timeRange);
  ComboBox_GeZi->setObjectName(QStringLiteral("ComboBox_GeZi"));
  auto *query = new QPushButton(QStringLiteral("查询"), timeRange);
  query->setObjectName(QStringLiteral("Button_Query"));
  connect(query, &QPushButton::clicked, this, &TForm_ShangHuoCheHuo::runPeriodQuery);
  // Enter in the owner list moves on to the cubby list; in the cubby list it
  // runs the query.
  connect(ComboBox_KeHu->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    ComboBox_GeZi->setFocus();
    ComboBox_GeZi->lineEdit()->selectAll();
  });
  connect(ComboBox_GeZi->lineEdit(), &QLineEdit::returnPressed, this, &TForm_ShangHuoCheHuo::runPeriodQuery);
  for (LongChoiceBox *box : {ComboBox_KeHu, ComboBox_GeZi})
    SelectFirstItemOnFocus(box);
  // This assumes TimeRangeBox lays out its children in a QGridLayout; static_cast performs no
  // check.
  auto *grid = static_cast<QGridLayout *>(timeRange->layout());
  // The new rows start after the box's last used row, so the time rows keep their places.
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QStringLiteral("客户姓名："), timeRange), row, 0);
  grid->addWidget(ComboBox_KeHu, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("查询分类："), timeRange), row + 1, 0);
  grid->addWidget(ComboBox_GeZi, row + 1, 1);
  grid->addWidget(query, row + 2, 1, Qt::AlignRight);

  auto *keyword = new QGroupBox(QStringLiteral("关键字查询"), panel);
  Edit_Key = new QLineEdit(keyword);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Enter in the key-word field runs the same query as its button.
  connect(Edit_Key, &QLineEdit::returnPressed, this, &TForm_ShangHuoCheHuo::runKeywordQuery);
  auto *keyQuery = new QPushButton(QStringLiteral("查询"), keyword);
  keyQuery->setObjectName(QStringLiteral("Button_KeyQuery"));
  connect(keyQuery, &QPushButton::clicked, this, &TForm_ShangHuoCheHuo::runKeywordQuery);
  auto *keyColumn = new QVBoxLayout(keyword);
  keyColumn->addWidget(new QLabel(QStringLiteral("输入查询关键字：  "), keyword));
  keyColumn->addWidget(Edit_Key);
  keyColumn->addWidget(keyQuery, 0, Qt::AlignRight);

  auto *column = new QVBoxLayout(panel);
  column->addWidget(timeRange);
  column->addWidget(keyword);
  column->addStretch();
  return panel;
}

void TForm_ShangHuoCheHuo::buildGrids() {
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl_Right"));
  DBGridEh_ShangHuoCheHuo =
      addGrid(QStringLiteral("DBGridEh_ShangHuoCheHuo"),
              {
                  {.field = "KeHu",
                   .title = QStringLiteral("格主姓名"),
                   .footer = GridFooterKind::Count,
                   .width = 90},
                  {.field = "WuPin", .title = QStringLiteral("物品名称"), .width = 140},
                  {.field = "WuPinNum", .title = QStringLiteral("物品编号"), .width = 100},
                  {.field = "DanJia", .title = QStringLiteral("零售价"), .kind = GridColumnKind::Money},
                  {.field = "ChengBenJia",
                   .title = QStringLiteral("本次上货成本价"),
                   .kind = GridColumnKind::Money,
                   .width = 110},
                  {.field = "ShuLiang",
                   .title = QStringLiteral("数量"),
                   .kind = GridColumnKind::Quantity,
                   .footer = GridFooterKind::Sum},
                  {.field = "GeZi", .title = QStringLiteral("格子"), .width = 70},
                  {.field = "UID", .title = QStringLiteral("操作员"), .width = 80},
                  {.field = "OperateDt",
                   .title = QStringLiteral("操作时间"),
                   .kind = GridColumnKind::DateTime,
                   .width = 150},
                  {.field = "Operate", .title = QStringLiteral("操作"), .width = 60},
              });
  // Withdrawals in the grey of a classic menu bar.
  DBGridEh_ShangHuoCheHuo->model().setRowColorRule([](const GridModel &model, int row) {
    // Every other row gets an invalid QColor from this rule.
    return model.value(row, QStringLiteral("Operate")).toString() == kCheHuo ? QColor(212, 208, 200)
                                                                             : QColor();
  });
  // The statistics grid is loaded from the same MovementQuery as the records grid.
  DBGridEh_TongJi = addGrid(QStringLiteral("DBGridEh_TongJi"),
                            {
                                {.field = "KeHu",
                                 .title = QStringLiteral("格主姓名"),
                                 .footer = GridFooterKind::Count,
                                 .width = 90},
                                {.field = "WuPin", .title = QStringLiteral("物品名称"), .width = 160},
                                {.field = "WuPinNum", .title = QStringLiteral("物品编号"), .width = 110},
                                {.field = "ShuLiang",
                                 .title = QStringLiteral("累计数量"),
                                 .kind = GridColumnKind::Quantity,
                                 .footer = GridFooterKind::Sum},
                            });
  PageControl->addTab(DBGridEh_ShangHuoCheHuo, QStringLiteral("上货撤货记录"));
  PageControl->addTab(DBGridEh_TongJi, QStringLiteral("上货撤货统计"));
}

void TForm_ShangHuoCheHuo::buildRecordMenu() {
  // Reset first, so that without Right::Export both stay null and PopUpOnGrid is never reached.
  PopupMenu_Records = nullptr;
  N_ExportExcel = nullptr;
  if (!HasQuanXian(Right::Export))
    return;
  PopupMenu_Records = new QMenu(this);
  QAction *printLabels = PopupMenu_Records->addAction(QStringLiteral("打印条码"));
  connect(printLabels, &QAction::triggered, this, &TForm_ShangHuoCheHuo::N_PrintTiaoMaClick);
  QAction *addLabels = PopupMenu_Records->addAction(QStringLiteral("添加到待打印物品列表"));
  addLabels->setObjectName(QStringLiteral("N_AddToTiaoMaList"));
  connect(addLabels, &QAction::triggered, this, &TForm_ShangHuoCheHuo::N_AddToTiaoMaListClick);
  // Inside the export-right menu this action also needs the print right; "打印条码" above has no such
  // check.
  HideWithoutRight(addLabels, Right::Print);
  PopupMenu_Records->addSeparator();
  N_ExportExcel = PopupMenu_Records->addAction(QStringLiteral("导出到Excel"));
  connect(N_ExportExcel, &QAction::triggered, this,
          [this] { ExportGridToExcel(title(), *DBGridEh_ShangHuoCheHuo); });
  QAction *html = PopupMenu_Records->addAction(QStringLiteral("导出成网页"));
  connect(html, &QAction::triggered, this, &TForm_ShangHuoCheHuo::N_ExportHtmlClick);

  // The menu opens only over the records grid, and each action works from that grid's chosen rows
  // or its whole contents.
  PopUpOnGrid(*DBGridEh_ShangHuoCheHuo, PopupMenu_Records);
}

void TForm_ShangHuoCheHuo::fillChoices() {
  ComboBox_KeHu->fill(kQuanBu, OwnerChoices(db()));
  ComboBox_GeZi->fill(kQuanBu, CubbyChoices(db()));
}

void TForm_ShangHuoCheHuo::firstShown() {
  // Rights are applied here, at first show, not in the constructor.
  HideWithoutRight(ToolButton_Print, Right::Print);
  buildRecordMenu();
  PageControl->setCurrentWidget(DBGridEh_ShangHuoCheHuo);
  ComboBox_KeHu->setFocus();
  ComboBox_KeHu->lineEdit()->selectAll();
}

MovementQuery TForm_ShangHuoCheHuo::periodQuery() const {
  // Starts with the time range and with no owner or cubby filter.
  MovementQuery query{timeRange->range(), std::nullopt, QString()};
  const int owner = typedChoice(ComboBox_KeHu);
  // Only an index above 0 filters, so the first item, filled from kQuanBu, and unmatched text (-1)
  // both mean every owner. The owner filter comes from the item's data, the cubby filter from its
  // text.
  if (owner > 0)
    query.keHuId = ComboBox_KeHu->itemData(owner).toLongLong();
  const int cubby = typedChoice(ComboBox_GeZi);
  if (cubby > 0)
    query.geZi = ComboBox_GeZi->itemText(cubby);
  return query;
}

void TForm_ShangHuoCheHuo::openGrid(DataGrid &grid, const Statement &statement) {
  try {
    // The statement's SQL and bindings go to the grid, which runs them on the data module's
    // database.
    grid.setQuery(db(), statement.sql, statement.bindings);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock movement records:");
  }
}

void TForm_ShangHuoCheHuo::runPeriodQuery() {
  for (QComboBox *list : {ComboBox_KeHu, ComboBox_GeZi}) {
    // Snaps each list to the item its typed text matched, so the list shows that item's own
    // spelling; unmatched text stays as typed.
    const int choice = typedChoice(list);
    if (choice >= 0)
      list->setCurrentIndex(choice);
  }
  const MovementQuery query = periodQuery();
  openGrid(*DBGridEh_ShangHuoCheHuo, MovementRecordsStatement(query));
  // Both grids get the same query, so the records and the totals cover the same movements.
  openGrid(*DBGridEh_TongJi, MovementStatisticsStatement(query));
}

void TForm_ShangHuoCheHuo::runKeywordQuery() {
  const QString keyword = Edit_Key->text().trimmed();
  // Only the records grid is reloaded; the statistics tab keeps its last period result.
  if (!keyword.isEmpty())
    openGrid(*DBGridEh_ShangHuoCheHuo, MovementKeywordStatement(keyword));
}

void TForm_ShangHuoCheHuo::refreshRecords() {
  try {
    // Runs the records grid's query again and keeps its current position; the statistics grid is
    // not refreshed.
    RefreshQueryKeepPos(*DBGridEh_ShangHuoCheHuo);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock movement records:");
  }
}

void TForm_ShangHuoCheHuo::setView(MovementView view) {
  view_ = view;
  // Only a row filter over the rows already loaded; nothing is queried again.
  DBGridEh_ShangHuoCheHuo->model().setRowFilter(MovementViewFilter(view));
}

// Built from the current range and view, so the print, the exports and the export file name follow
// the latest setView.
QString TForm_ShangHuoCheHuo::title() const { return MovementTitle(timeRange->range(), view_); }

bool TForm_ShangHuoCheHuo::loadReport() {
  // Loads the template, puts title() into Memo20, binds the records grid's model and names export
  // files after title(); it returns whether the template loaded.
  Report &report = frxReport_BaoBiao();
  report.load(kReportTemplate);
  report.setText(QStringLiteral("Memo20"), title());
  report.setDataSet(kReportDataSet, ReportDataSet::fromGridModel(DBGridEh_ShangHuoCheHuo->model()));
  report.setExportFileName(title());
  return report.isLoaded();
}

void TForm_ShangHuoCheHuo::ToolButton_PrintClick() {
  // An empty grid prints nothing and tells the operator so.
  if (DBGridEh_ShangHuoCheHuo->rowCount() == 0) {
    ShowTiShi(QStringLiteral("没有记录需要打印！"));
    return;
  }
  loadReport();
  RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

void TForm_ShangHuoCheHuo::N_ExportHtmlClick() {
  // An empty grid exports nothing and shows no message.
  if (DBGridEh_ShangHuoCheHuo->rowCount() == 0)
    return;
  // A failed load shows the report's error text and stops before the file dialog opens.
  if (!loadReport()) {
    ShowTiShiIcon(frxReport_BaoBiao().errorText(), TiShi_IconError);
    return;
  }
  const QString file = PickSaveFile(QStringLiteral("导出成网页"), title() + QStringLiteral(".htm"),
                                    QStringLiteral("html (*.htm)"));
  // An empty file name stops the export.
  if (file.isEmpty())
    return;
  // The completion message appears only when RunCommand reports success.
  if (RunCommand("exporting the report:", [&] { ExportBaoBiao(file, true); }))
    ShowTiShi(QStringLiteral("导出完成！"));
}

QList<MovedGoods> TForm_ShangHuoCheHuo::selectedMovements() const {
  const GridModel &model = DBGridEh_ShangHuoCheHuo->model();
  QList<MovedGoods> rows;
  // One MovedGoods per chosen row, with name, price, number, cubby, quantity and operation; the
  // braced values follow MovedGoods' member order.
  for (int row : DBGridEh_ShangHuoCheHuo->chosenRows())
    rows.append({model.value(row, QStringLiteral("WuPin")).toString(),
                 model.value(row, QStringLiteral("DanJia")).toDouble(),
                 model.value(row, QStringLiteral("WuPinNum")).toString(),
                 model.value(row, QStringLiteral("GeZi")).toString(),
                 model.value(row, QStringLiteral("ShuLiang")).toDouble(),
                 model.value(row, QStringLiteral("Operate")).toString()});
  return rows;
}

// True when the chosen rows were queued; both callers stop on false.
bool TForm_ShangHuoCheHuo::queueSelectedLabels() {
  try {
    QueueMovementLabels(db(), selectedMovements());
    return true;
  } catch (const DbError &error) {
    // Rolled back: no label of the batch is queued.
    ShowCommandError(error, "stock movement records: queueing labels:");
    return false;
  }
}

void TForm_ShangHuoCheHuo::N_PrintTiaoMaClick() {
  if (!queueSelectedLabels())
    return;
  try {
    PrintTiaoMa(db(), false);
  } catch (const DbError &error) {
    ShowCommandError(error, "stock movement records: printing labels:");
  }
}

void TForm_ShangHuoCheHuo::N_AddToTiaoMaListClick() {
  // All chosen rows are queued first. The label window then opens for the current row only, and
  // not at all when there is no current row.
  if (!queueSelectedLabels() || DBGridEh_ShangHuoCheHuo->currentRow() < 0)
    return;
  // Opened with the current row's WuPinID and goods number, over this window's top-level window.
  ShowDaYinTiaoMaWith(DBGridEh_ShangHuoCheHuo->currentValue(QStringLiteral("WuPinID")).toLongLong(),
                      DBGridEh_ShangHuoCheHuo->currentValue(QStringLiteral("WuPinNum")).toString(), window());
}
