/*
 * Builds the query tab of the sales management window: a toolbar, a query panel and the sale-line
 * grid side by side in a splitter. The cubby, owner and keyword queries each load the grid with
 * the current time range. "查看" only filters the loaded rows. byGeZi_ records whether the last
 * cubby or owner query was by cubby, and the report scope uses that. The toolbar clears lines,
 * prints the report and starts returns. The grid's context menu exports the grid or report,
 * reprints a receipt, shows member information and configures columns. The enclosing window fills
 * the choices, applies rights and loads and saves the layout through the public methods.
 */
#include "ui/settlement/SellListPage.h"

#include "data/Clock.h"
#include "data/Db.h"
#include "data/DeviceError.h"
#include "data/Languages.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "devices/ReceiptPrinter.h"
#include "members/Cards.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "settlement/SellReprint.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RightsControls.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/members/Form_FaXinKa.h"
#include "ui/reports/ReportWebPage.h"
#include "ui/settlement/ReturnStart.h"
#include "ui/settlement/SalesChoiceBoxes.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The settings section used by loading, saving and configuring the grid layout; all three must use
// the same name.
const QString kGridSection = QStringLiteral("Form_SellManager_DBGridEh_Sell");
// The hidden row-number column whose values identify lines for returns and clearing.
const QString kIdField = QStringLiteral("序号");

// Money columns share one kind. The sale-number footer counts the lines, and the quantity, amount,
// cost and profit footers sum them.
QList<GridColumn> sellColumns() {
  const auto money = GridColumnKind::Money;
  const auto sum = GridFooterKind::Sum;
  return {
      {.field = "序号", .width = 50},
      {.field = "销售编号",
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("#笔"),
       .width = 80},
      {.field = "格子号", .width = 60},
      {.field = "物品名称", .width = 140},
      {.field = "物品编号", .width = 110},
      {.field = "客户姓名",
       .title = QStringLiteral("格主姓名"),
       .footer = GridFooterKind::Text,
       .footerFormat = QStringLiteral("累计："),
       .width = 80},
      {.field = "单价", .kind = money, .width = 70},
      {.field = "数量", .kind = GridColumnKind::Quantity, .footer = sum, .width = 60},
      {.field = "原金额", .kind = money, .footer = sum, .width = 80},
      {.field = "折扣", .kind = GridColumnKind::Number, .width = 50},
      {.field = "金额", .title = QStringLiteral("实际金额"), .kind = money, .footer = sum, .width = 80},
      {.field = "ChengBenJia", .title = QStringLiteral("成本价"), .kind = money, .width = 70},
      {.field = "ChengBenJinE",
       .title = QStringLiteral("成本金额"),
       .kind = money,
       .footer = sum,
       .width = 80},
      {.field = "LiRun", .title = QStringLiteral("利润"), .kind = money, .footer = sum, .width = 80},
      {.field = "ZhiFuShouDuan", .title = QStringLiteral("支付手段"), .width = 70},
      {.field = "会员卡号", .width = 100},
      {.field = "售货员", .title = QStringLiteral("导购员"), .width = 70},
      {.field = "销售时间", .kind = GridColumnKind::DateTime, .width = 140},
      {.field = "备注", .width = 120},
  };
}

// Binds a context-menu object name and caption to the member slot it triggers.
struct ToolItem {
  const char *name;
  const char *caption;
  void (SellListPage::*handler)();
};

// Each query button calls its own handler.
QPushButton *queryButton(QWidget *parent, const char *name, QObject *receiver,
                         std::function<void()> handler) {
  auto *button = new QPushButton(QStringLiteral("查询"), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, receiver, std::move(handler));
  return button;
}

} // namespace

// The toolbar is created with the window as its parent but is laid out on this page. The splitter
// gives the grid the stretch, starting from 250 by 800 pixels.
SellListPage::SellListPage(QWidget *window) : QWidget(window) {
  setObjectName(QStringLiteral("TabSheet_Query"));
  ToolBar = buildToolBar(window);
  buildGrid();
  auto *split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(buildQueryPanel());
  split->addWidget(DBGridEh_Sell);
  split->setStretchFactor(1, 1);
  split->setSizes({250, 800});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  layout->addWidget(split, 1);
}

QToolBar *SellListPage::buildToolBar(QWidget *window) {
  QToolBar *bar =
      MakeListToolBar(window, {{"ToolButton_Clear", "清空", [this] { ToolButton_ClearClick(); }},
                               {"ToolButton_Print", "打印", [this] { ToolButton_PrintClick(); }},
                               {"ToolButton_TuiHuo", "退货", [this] { ToolButton_TuiHuoClick(); }}});
  // "查看" is inserted before the quit command found by its object name.
  QAction *quit = bar->findChild<QAction *>(QStringLiteral("ToolButton_Quit"));
  auto *view = new QAction(QStringLiteral("查看"), bar);
  view->setObjectName(QStringLiteral("ToolButton_View"));
  bar->insertAction(quit, view);
  SetToolBarMenu(bar, view, buildViewMenu());
  return bar;
}

// Action names run N_View0, N_View1 and so on by position. ShowView relies on the menu's actions
// being in the same order as kSellViewItems.
QMenu *SellListPage::buildViewMenu() {
  std::vector<ViewChoice> choices;
  for (int i = 0; i < kSellViewItems.size(); ++i)
    choices.push_back({kSellViewItems[i], [this, item = kSellViewItems[i]] { ShowView(item); },
                       QStringLiteral("N_View%1").arg(i)});
  viewMenu_ = ViewChoiceMenu(this, choices);
  return viewMenu_;
}

QWidget *SellListPage::buildQueryPanel() {
  auto *panel = new QWidget(this);
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("按销售时间查询")}, panel);
  ComboBox_GeZi = new QComboBox(panel);
  ComboBox_GeZi->setObjectName(QStringLiteral("ComboBox_GeZi"));
  ComboBox_KeHu = new QComboBox(panel);
  ComboBox_KeHu->setObjectName(QStringLiteral("ComboBox_KeHu"));
  Edit_Key = new QLineEdit(panel);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Return or Enter in any of these three fields runs that field's query through eventFilter.
  for (QWidget *field : std::initializer_list<QWidget *>{ComboBox_GeZi, ComboBox_KeHu, Edit_Key})
    field->installEventFilter(this);

  auto *layout = new QVBoxLayout(panel);
  layout->addWidget(GroupBox_Time);
  auto row = [panel, layout](const QString &label, QWidget *field, QPushButton *button) {
    layout->addWidget(new QLabel(label, panel));
    auto *line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(button);
    layout->addLayout(line);
  };
  row(QStringLiteral("格子号："), ComboBox_GeZi,
      queryButton(panel, "BitBtn_QueryByGeZiNum", this, [this] { BitBtn_QueryByGeZiNumClick(); }));
  row(QStringLiteral("格主姓名："), ComboBox_KeHu,
      queryButton(panel, "BitBtn_QueryByKeHu", this, [this] { BitBtn_QueryByKeHuClick(); }));
  row(QStringLiteral("输入查询关键字："), Edit_Key,
      queryButton(panel, "BitBtn_Query_Key", this, [this] { BitBtn_Query_KeyClick(); }));
  layout->addStretch();
  return panel;
}

void SellListPage::buildGrid() {
  DBGridEh_Sell = new DataGrid(this);
  DBGridEh_Sell->setObjectName(QStringLiteral("DBGridEh_Sell"));
  DBGridEh_Sell->setColumns(sellColumns());
  // The row number stays in the model for returns and clearing but is not shown.
  DBGridEh_Sell->setColumnVisible(DBGridEh_Sell->columnOfField(kIdField), false);
  const ToolItem items[] = {{"N_ToExcel", "导出到Excel", &SellListPage::N_ToExcelClick},
                            {"N_ToWeb", "导出成网页", &SellListPage::N_ToWebClick},
                            {"N_BuDaXiaoPiao", "补打小票", &SellListPage::N_BuDaXiaoPiaoClick},
                            {"N_HuiYuanInfo", "查看会员信息", &SellListPage::N_HuiYuanInfoClick},
                            {"N_Config", "配置当前客户显示内容", &SellListPage::N_ConfigClick}};
  // The actions belong to the grid view, and with ActionsContextMenu they form its right-click
  // menu; command() also finds them there.
  for (const ToolItem &item : items) {
    auto *action = new QAction(QString::fromUtf8(item.caption), DBGridEh_Sell->view());
    action->setObjectName(QString::fromLatin1(item.name));
    connect(action, &QAction::triggered, this, item.handler);
    DBGridEh_Sell->view()->addAction(action);
  }
  DBGridEh_Sell->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Searches the toolbar first, then the view menu, then the grid's context actions; returns nullptr
// when no object has that name.
QAction *SellListPage::command(const QString &name) const {
  if (QAction *action = ToolBar->findChild<QAction *>(name))
    return action;
  for (QAction *action : viewMenu_->actions())
    if (action->objectName() == name)
      return action;
  for (QAction *action : DBGridEh_Sell->view()->actions())
    if (action->objectName() == name)
      return action;
  return nullptr;
}

void SellListPage::fillChoices(const QStringList &cubbies, const QList<OwnerChoice> &owners) {
  FillGeZiBox(ComboBox_GeZi, cubbies);
  FillKeHuBox(ComboBox_KeHu, owners);
}

void SellListPage::applyRights() {
  HideWithoutRight(command(QStringLiteral("ToolButton_Print")), Right::Print);
  HideWithoutRight(command(QStringLiteral("ToolButton_TuiHuo")), Right::Return);
  HideWithoutRight(command(QStringLiteral("ToolButton_Clear")), Right::ClearSales);
  // Without the export right, the whole context menu is switched off, which also removes
  // reprinting, member information and column configuration.
  if (!HasQuanXian(Right::Export))
    DBGridEh_Sell->view()->setContextMenuPolicy(Qt::NoContextMenu);
  HideWithoutRight(command(QStringLiteral("N_Config")), Right::ConfigColumns);
}

// Cost columns are hidden after the saved layout is applied, so a stored layout cannot bring them
// back.
void SellListPage::loadLayout() {
  LoadGridLayout(*DBGridEh_Sell, kGridSection);
  HideCostColumns(*DBGridEh_Sell);
}

void SellListPage::saveLayout() const { SaveGridLayout(*DBGridEh_Sell, kGridSection); }

bool SellListPage::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // The key is consumed only when it comes from one of the three query fields; other watched
    // objects get the default handling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == ComboBox_GeZi)
        BitBtn_QueryByGeZiNumClick();
      else if (watched == ComboBox_KeHu)
        BitBtn_QueryByKeHuClick();
      else if (watched == Edit_Key)
        BitBtn_Query_KeyClick();
      else
        return QWidget::eventFilter(watched, event);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- queries

void SellListPage::runQuery(const Statement &statement) {
  // The grid takes the statement's SQL and bindings; on a DbError the error is shown and the grid
  // is left as it was.
  try {
    DBGridEh_Sell->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e, "querying the sales list:");
  }
}

void SellListPage::BitBtn_QueryByGeZiNumClick() {
  // The flag is set before the query runs, so the report scope follows the last cubby or owner
  // query even if that query failed.
  byGeZi_ = true;
  runQuery(SellListByGeZi(GroupBox_Time->range(), ChosenGeZi(ComboBox_GeZi)));
}

void SellListPage::BitBtn_QueryByKeHuClick() {
  byGeZi_ = false;
  runQuery(SellListByKeHu(GroupBox_Time->range(), ChosenKeHu(ComboBox_KeHu)));
}

// The keyword query leaves byGeZi_ unchanged.
void SellListPage::BitBtn_Query_KeyClick() {
  runQuery(SellListByKeyword(GroupBox_Time->range(), Edit_Key->text()));
}

void SellListPage::ShowView(const QString &item) {
  // An item that is not in kSellViewItems is ignored.
  const int index = int(kSellViewItems.indexOf(item));
  if (index < 0)
    return;
  // Checks the menu item at the same position and filters the loaded rows by that view's
  // conditions without querying again.
  viewMenu_->actions().at(index)->setChecked(true);
  DBGridEh_Sell->model().setRowFilter(SellViewConditions(item));
}

// True only while a query is loaded and has at least one row.
bool SellListPage::hasRows() const { return DBGridEh_Sell->isOpen() && DBGridEh_Sell->rowCount() > 0; }

// ---- upkeep

void SellListPage::ToolButton_ClearClick() {
  // A list that was never queried and an empty list each get their own prompt before anything is
  // asked.
  DataGrid &grid = *DBGridEh_Sell;
  if (!grid.isOpen()) {
    ShowTiShi(kSellClearQueryFirst);
    return;
  }
  if (grid.rowCount() == 0) {
    ShowTiShi(kSellClearNoRows);
    return;
  }
  // Two confirmations; the second is asked only after a Yes to the first.
  if (AskTiShi(kSellAskClear, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes ||
      AskTiShi(kSellAskClearAgain, TiShi_ButtonsYesNo, TiShi_IconQuestion) != TiShi_Yes)
    return;
  try {
    ClearSellRecords(MyDataModule->db(), ListedIds(grid, kIdField));
  } catch (const DbError &e) {
    ShowCommandError(e, "clearing sale lines:", kSellClearFailed);
  }
  // The list is closed in both cases, so a later "清空" says kSellClearQueryFirst until a new query
  // is run.
  grid.model().close();
}

void SellListPage::ToolButton_TuiHuoClick() {
  // When StartTuiHuo asks for a new query, the cubby query is run again with the current choices.
  if (StartTuiHuo(*DBGridEh_Sell, kIdField, window()))
    BitBtn_QueryByGeZiNumClick();
}

// ---- print-outs and exports

SellReportScope SellListPage::reportScope() const {
  // The scope is the last query's kind plus the current cubby and owner choices; "all" gives an
  // empty cubby or no owner.
  return {byGeZi_, ChosenGeZi(ComboBox_GeZi), ChosenKeHu(ComboBox_KeHu)};
}

// Fills the report from the current period and scope. It returns true only when lines were filled;
// no lines, a missing template and a database error all return false.
bool SellListPage::fillReport(bool sayWhenEmpty) {
  Report &report = frxReport_BaoBiao();
  try {
    switch (FillSellReport(MyDataModule->db(), report, GroupBox_Time->range(), reportScope())) {
    case SellReportFill::Filled:
      return true;
    case SellReportFill::NoLines:
      // Printing tells the user when there is nothing to print, while the web export stays silent.
      if (sayWhenEmpty)
        ShowTiShi(kSellNothingToPrint);
      return false;
    case SellReportFill::NoTemplate:
      ShowTiShiIcon(report.errorText(), TiShi_IconError);
      return false;
    }
  } catch (const DbError &e) {
    ShowCommandError(e, "filling the sales report:");
  }
  return false;
}

void SellListPage::ToolButton_PrintClick() {
  // Printing runs under RunCommand with this context text for any error.
  if (fillReport(true))
    RunCommand("printing the report:", [this] { PrintBaoBiao(window()); });
}

// The report is exported as a web page only when it was filled.
void SellListPage::N_ToWebClick() {
  if (fillReport(false))
    ExportBaoBiaoAsWebPage(QStringLiteral("导出成网页"));
}

void SellListPage::N_ToExcelClick() {
  // Exports the grid as it stands, titled with the period of the current time range.
  ExportGridToExcel(SellPeriodTitle(GroupBox_Time->range()), *DBGridEh_Sell);
}

void SellListPage::N_BuDaXiaoPiaoClick() {
  // Nothing happens when receipt printing is off in the settings or the list has no rows.
  if (!CurrentSettings()->PrintOnSell || !hasRows())
    return;
  Db &db = MyDataModule->db();
  try {
    // The receipt is rebuilt from the current row's sale number, with the current time passed to
    // SellReprintLines.
    const QStringList lines =
        SellReprintLines(db, DBGridEh_Sell->currentValue(QStringLiteral("销售编号")).toLongLong(), Now());
    // No lines means that sale was not found, and the user is told so.
    if (lines.isEmpty()) {
      ShowTiShi(kReprintNoSale);
      return;
    }
    // Prints as many copies as the settings' XiaoPiaoShuLiang.
    PrintXiaoPiaoCopies(lines, CurrentSettings()->XiaoPiaoShuLiang);
  } catch (const DeviceError &e) {
    // A device error is shown with its context.
    ShowCommandError(e, "reprinting a receipt:");
  } catch (const std::exception &e) {
    // Any other standard exception is logged and shown as a warning in the current language.
    qWarning() << "reprinting a receipt:" << e.what();
    ShowTiShiCaption(Lang(db, QStringLiteral("警告")), Lang(db, QStringLiteral("文本打印出错!")));
  }
}

void SellListPage::N_HuiYuanInfoClick() {
  if (!hasRows())
    return;
  // The card number is trimmed, so a value of only spaces counts as no card.
  const QString card = DBGridEh_Sell->currentValue(QStringLiteral("会员卡号")).toString().trimmed();
  if (card.isEmpty()) {
    ShowTiShi(QStringLiteral("本次消费没有使用会员卡！"));
    return;
  }
  std::optional<HuiYuanRecord> member;
  try {
    // A database error ends the lookup after it is shown.
    member = FindHuiYuanByCard(MyDataModule->db(), card);
  } catch (const DbError &e) {
    ShowCommandError(e, "looking up a member:");
    return;
  }
  // A card with no matching member gets its own prompt.
  if (!member) {
    ShowTiShi(QStringLiteral("没有找到该卡号的相关记录！"));
    return;
  }
  // The member dialog is opened on the found member's ID.
  TForm_FaXinKa dialog({.huiYuanId = member->id}, window());
  // Shown here to be looked at; only an operator who may edit members keeps
  // the dialog's saving and card change, as in the member manager.
  if (!HasQuanXian(Right::EditMembers)) {
    // Disabling the OK and card-change buttons leaves the dialog for viewing only.
    dialog.okButton()->setEnabled(false);
    dialog.huanKaButton()->setEnabled(false);
  }
  dialog.exec();
}

// After configuring, the cost columns are hidden again, as after loading a layout.
void SellListPage::N_ConfigClick() {
  ConfigGridColumns(kGridSection, *DBGridEh_Sell);
  HideCostColumns(*DBGridEh_Sell);
}
