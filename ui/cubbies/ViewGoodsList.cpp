/*
 * Shows one cubby's or one owner's goods in a grid, with a toolbar and a popup menu whose commands
 * act on the current or chosen rows. The constructor builds the grid, then the toolbar, then the
 * menu, which reuses toolbar actions by object name. Prepare names the form for the saved layout
 * and applies rights, and SetContext stores the owner and cubby the commands use. ShowCubbyGoods
 * and ShowOwnerGoods open a paged list, QuickFind swaps it for search results through the owner's
 * key and back, and CloseList empties it. A data-changed window message reloads the list at its
 * row, and exports and reports pick their name, template and data set by host.
 */
#include "ui/cubbies/ViewGoodsList.h"

#include "common/GridFormat.h"
#include "common/Rights.h"
#include "common/WindowMessages.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "goods/GoodsSearch.h"
#include "goods/ViewGoods.h"
#include "reports/LabelPrinter.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/RightsControls.h"
#include "ui/cubbies/Form_WuPinChangeBox.h"
#include "ui/goods/Form_DaYinTiaoMa.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/Form_WuPinEdit.h"
#include "ui/goods/GoodsListCommands.h"
#include "ui/goods/SearchRows.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Db &db() { return MyDataModule->db(); }

// Also the state of N_SelectAll: while the action shows this caption, the next toggle selects
// every row.
const QString kSelectAll = QStringLiteral("选择全部物品");
const QString kNotRented = QStringLiteral("该格子不是在租状态，不能添加物品！");
const QString kNoGoods = QStringLiteral("没有物品，请先添加物品！");
const QString kChooseOwnerFirst = QStringLiteral("请先选择格主！");
const QString kChooseGoodsToMove = QStringLiteral("请选择要更换格子的物品！");
const QString kExportDone = QStringLiteral("导出完成！");

// The rows of a cubby's or an owner's goods read at first, and then each
// time the list is scrolled to the end of them: a large owner has
// thousands.
constexpr int kGoodsPageRows = 500;

// The figures of a goods row are drawn in red.
GridColumn redColumn(const char *field, const char *title, GridColumnKind kind,
                     GridFooterKind footer = GridFooterKind::None) {
  return {.field = QString::fromLatin1(field),
          .title = QString::fromUtf8(title),
          .kind = kind,
          .footer = footer,
          .textColor = Qt::red};
}

GridColumn money(const char *field, const char *title, GridFooterKind footer = GridFooterKind::None) {
  return redColumn(field, title, GridColumnKind::Money, footer);
}

QAction *makeAction(QObject *parent, const char *name, const char *caption) {
  auto *action = new QAction(QString::fromUtf8(caption), parent);
  // The object name is how command() finds the action later, both for the popup menu and for
  // applyRights.
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// A tool button that runs its action on a click and offers the menu's
// commands beside it.
void addDropDown(QToolBar *bar, QAction *action, QMenu *menu) {
  // MenuButtonPopup makes the button's main part trigger the action and its arrow open the menu.
  // Without a QToolButton behind the action, the mode stays as it was.
  action->setMenu(menu);
  bar->addAction(action);
  if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace

ViewGoodsList::ViewGoodsList(GoodsListHost host, QWidget *parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("ViewGoodsList"));
  buildGrid();
  buildToolBar();
  // buildMenu has to follow buildToolBar, because it takes the discount, export and print actions
  // by name from those the toolbar made.
  buildMenu();
  Label_More = MoreRowsLabel(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(ToolBar_WuPin);
  column->addWidget(GridWithMoreRows(DBGridEh_WuPin, Label_More), 1);
}

ViewGoodsList::~ViewGoodsList() = default;

// ------------------------------------------------------------ building

void ViewGoodsList::buildGrid() {
  DBGridEh_WuPin = new DataGrid(this);
  DBGridEh_WuPin->setObjectName(QStringLiteral("DBGridEh_WuPin"));
  // The footers count the goods under the name column and sum the retail amount, the quantity and
  // the stock cost.
  DBGridEh_WuPin->setColumns({
      {.field = "WuPin", .title = QStringLiteral("商品名称"), .footer = GridFooterKind::Count, .width = 140},
      {.field = "WuPinNum", .title = QStringLiteral("编号/条码"), .width = 110},
      {.field = "GeZi", .title = QStringLiteral("所放格子"), .width = 70},
      {.field = "LeiBie", .title = QStringLiteral("类别"), .width = 70},
      money("DanJia", "零售价"),
      money("LingShouJinE", "零售金额", GridFooterKind::Sum),
      money("ChengBenJia", "成本价"),
      money("DanJia1", "DanJia1"),
      money("DanJia2", "DanJia2"),
      money("DanJia3", "DanJia3"),
      money("DanJia4", "DanJia4"),
      redColumn("ShuLiang", "数量", GridColumnKind::Quantity, GridFooterKind::Sum),
      money("KuCunChengBen", "库存成本", GridFooterKind::Sum),
      {.field = "UseHuiYuanZheKou", .title = QStringLiteral("是否参与会员折扣")},
      redColumn("CXZheKou", "促销折扣", GridColumnKind::Number),
      {.field = "CXEndDt",
       .title = QStringLiteral("促销结束时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140,
       .textColor = Qt::red},
      {.field = "CreateDt",
       .title = QStringLiteral("创建时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 160},
  });
  // Goods running out: less than one piece left. With promotions as the
  // member benefit, a promotion still running marks its goods instead.
  DBGridEh_WuPin->model().setRowColorRule([](const GridModel &model, int row) {
    // A promotion whose end is still later than now wins over the stock warning; the end is
    // compared as text with the current time in storage form. Otherwise a quantity of 0.5 gets
    // WarnColor, while 1 or a null quantity gets none.
    if (CurrentSettings()->HuiYuanYouHui == 2) {
      const QVariant end = model.value(row, QStringLiteral("CXEndDt"));
      if (!end.isNull() && end.toString() > ToStorageText(Now()))
        return MoneyGreenColor();
    }
    const QVariant stock = model.value(row, QStringLiteral("ShuLiang"));
    return !stock.isNull() && stock.toDouble() < 1 ? WarnColor() : QColor();
  });
  // Activating a row runs EditCurrent, with its right and empty-grid checks.
  connect(DBGridEh_WuPin, &DataGrid::rowActivated, this, [this] { EditCurrent(); });
}

void ViewGoodsList::buildToolBar() {
  ToolBar_WuPin = new QToolBar(this);
  ToolBar_WuPin->setObjectName(QStringLiteral("ToolBar_WuPin"));
  ToolBar_WuPin->setToolButtonStyle(Qt::ToolButtonTextOnly);

  // Makes and connects an action without placing it; the caller puts it on the toolbar or in a
  // drop-down menu.
  auto add = [this](const char *name, const char *caption, auto handler) {
    QAction *action = makeAction(this, name, caption);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  ToolBar_WuPin->addAction(add("ToolButton_AddWuPin", "添加新物品", [this] { AddGoods(); }));
  ToolBar_WuPin->addAction(
      add("ToolButton_ShangHuo", "上货", [this] { OpenStockWindow(StockDirection::ShangHuo); }));
  ToolBar_WuPin->addAction(
      add("ToolButton_CheHuo", "撤货", [this] { OpenStockWindow(StockDirection::CheHuo); }));
  ToolBar_WuPin->addAction(add("ToolButton_ShanChu", "批量删除", [this] { DeleteChosen(); }));

  // The drop-downs' commands are the menu's as well.
  auto *discounts = new QMenu(this);
  discounts->addAction(add("N_DaZhe", "批量给物品零售价打折", [this] { CutPrices(); }));
  discounts->addAction(add("N_CuXiao", "批量设置促销折扣和时间", [this] { SetPromotion(); }));
  // The button and its first menu command both run CutPrices, as the export and print buttons do
  // with their first commands.
  addDropDown(ToolBar_WuPin, add("ToolButton_DaZhe", "批量打折", [this] { CutPrices(); }), discounts);

  auto *exports = new QMenu(this);
  exports->addAction(add("N_ExportExcel", "导出到Excel", [this] { ExportToExcel(); }));
  exports->addAction(add("N_ExportHtml", "导出成网页", [this] { ExportWebPage(); }));
  addDropDown(ToolBar_WuPin, add("ToolButton_Export", "导出", [this] { ExportToExcel(); }), exports);

  auto *prints = new QMenu(this);
  prints->addAction(add("N_PrintReport", "打印报表", [this] { PrintReport(); }));
  prints->addAction(add("N_PrintTiaoMa", "打印条码", [this] { PrintLabels(); }));
  addDropDown(ToolBar_WuPin, add("ToolButton_Print", "打印", [this] { PrintReport(); }), prints);

  ToolBar_WuPin->addSeparator();
  ToolBar_WuPin->addWidget(new QLabel(QStringLiteral(" 快速查找："), ToolBar_WuPin));
  RzEdit_QuickFind = new QLineEdit(ToolBar_WuPin);
  RzEdit_QuickFind->setObjectName(QStringLiteral("RzEdit_QuickFind"));
  RzEdit_QuickFind->setPlaceholderText(QStringLiteral("编号、名称、拼音、格子、类别"));
  RzEdit_QuickFind->setClearButtonEnabled(true);
  RzEdit_QuickFind->setMaximumWidth(200);
  ToolBar_WuPin->addWidget(RzEdit_QuickFind);
  // Every keystroke reaches QuickFind, which decides whether a query is needed at all.
  connect(RzEdit_QuickFind, &QLineEdit::textChanged, this, &ViewGoodsList::QuickFind);
}

void ViewGoodsList::buildMenu() {
  PopupMenu_WuPin = new QMenu(this);
  PopupMenu_WuPin->setObjectName(QStringLiteral("PopupMenu_WuPin"));
  // Unlike the toolbar's helper, this one also adds the action to the popup menu.
  auto add = [this](const char *name, const char *caption, auto handler) {
    QAction *action = makeAction(this, name, caption);
    connect(action, &QAction::triggered, this, handler);
    PopupMenu_WuPin->addAction(action);
  };
  add("N_AddWuPin", "添加新物品", [this] { AddGoods(); });
  PopupMenu_WuPin->addSeparator();
  add("N_ShangHuo", "当前物品上货", [this] { OpenStockWindow(StockDirection::ShangHuo); });
  add("N_CheHuo", "当前物品撤货", [this] { OpenStockWindow(StockDirection::CheHuo); });
  PopupMenu_WuPin->addSeparator();
  add("N_SelectAll", "选择全部物品", [this] { ToggleSelectAll(); });
  add("N_ChangeBox", "选中物品换格子", [this] { MoveChosen(); });
  add("N_AddTiaoMa", "当前物品添加到条码待打印列表", [this] { QueueLabels(); });
  add("N_ShanChu", "删除选中物品", [this] { DeleteChosen(); });
  PopupMenu_WuPin->addSeparator();
  PopupMenu_WuPin->addAction(command(QStringLiteral("N_DaZhe")));
  PopupMenu_WuPin->addAction(command(QStringLiteral("N_CuXiao")));
  PopupMenu_WuPin->addSeparator();
  PopupMenu_WuPin->addAction(command(QStringLiteral("N_ExportExcel")));
  PopupMenu_WuPin->addAction(command(QStringLiteral("N_ExportHtml")));
  PopupMenu_WuPin->addAction(command(QStringLiteral("N_PrintReport")));
  PopupMenu_WuPin->addSeparator();
  add("N_ConfigColumns", "配置当前客户显示内容", [this] { ConfigColumns(); });

  QWidget *view = DBGridEh_WuPin->view();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // The request's position is mapped through the view's viewport to screen coordinates for the
    // menu.
    PopupMenu_WuPin->exec(DBGridEh_WuPin->view()->viewport()->mapToGlobal(at));
  });
}

QAction *ViewGoodsList::command(const QString &name) const { return findChild<QAction *>(name); }

// ------------------------------------------------------------ preparing

void ViewGoodsList::Prepare(const QString &formName) {
  // SaveLayout saves nothing until this has run, because the form name makes the layout's settings
  // section. Rights are applied last, after the saved layout and the member price columns.
  formName_ = formName;
  LoadGridLayout(*DBGridEh_WuPin, layoutSection());
  SetMemberPriceColumns(*DBGridEh_WuPin);
  applyRights();
}

void ViewGoodsList::SaveLayout() {
  if (!formName_.isEmpty())
    SaveGridLayout(*DBGridEh_WuPin, layoutSection());
}

// A form named "Form_A" gives the section "Form_A_DBGridEh_WuPin".
QString ViewGoodsList::layoutSection() const { return formName_ + "_" + DBGridEh_WuPin->objectName(); }

void ViewGoodsList::applyRights() {
  HideCostColumns(*DBGridEh_WuPin);
  const struct {
    const char *command;
    int right;
  } guarded[] = {
      {"ToolButton_Print", Right::Print},
      {"N_PrintReport", Right::Print},
      {"N_PrintTiaoMa", Right::Print},
      {"N_AddTiaoMa", Right::Print},
      {"ToolButton_Export", Right::Export},
      {"N_ExportExcel", Right::Export},
      {"N_ExportHtml", Right::Export},
      {"N_ChangeBox", Right::MoveGoodsToCubby},
      {"ToolButton_ShangHuo", Right::StockInOut},
      {"ToolButton_CheHuo", Right::StockInOut},
      {"N_ShangHuo", Right::StockInOut},
      {"N_CheHuo", Right::StockInOut},
      {"ToolButton_ShanChu", Right::DeleteGoods},
      {"N_ShanChu", Right::DeleteGoods},
      {"ToolButton_AddWuPin", Right::NewGoods},
      {"N_AddWuPin", Right::NewGoods},
      {"ToolButton_DaZhe", Right::BatchDiscount},
      {"N_DaZhe", Right::BatchDiscount},
      {"N_CuXiao", Right::BatchDiscount},
      {"N_ConfigColumns", Right::ConfigColumns},
  };
  // Each command lacking its right is hidden. N_CuXiao is also hidden whenever the member benefit
  // setting is not 2, whatever the right.
  for (const auto &g : guarded)
    HideWithoutRight(command(QString::fromLatin1(g.command)), g.right);
  // Promotions are set only where they are the member benefit.
  if (CurrentSettings()->HuiYuanYouHui != 2)
    HideCommand(command(QStringLiteral("N_CuXiao")));
}

void ViewGoodsList::SetContext(const WuPinOwner &owner, const QString &geZi) {
  // Only stores the context; nothing is reloaded. Clearing the found keyword makes the next quick
  // find query again, this time through the new owner's key.
  owner_ = owner;
  geZi_ = geZi;
  foundKeyword_.clear();
}

// ------------------------------------------------------------ the list

void ViewGoodsList::showFound(const Statement &statement) {
  try {
    // Database errors are shown here and not passed on.
    ShowListRows(db(), statement, *DBGridEh_WuPin, *Label_More);
  } catch (const DbError &error) {
    ShowCommandError(error, "goods list:");
  }
}

void ViewGoodsList::showContextList() {
  if (!context_)
    return;
  try {
    DBGridEh_WuPin->model().setPagedQuery(db(), context_->sql, context_->bindings, kGoodsPageRows);
    // The paged query replaces any search result, so the more-rows label that search results use
    // is hidden.
    Label_More->hide();
  } catch (const DbError &error) {
    ShowCommandError(error, "goods list:");
  }
  // From here QuickFind knows the context's list is on screen, so a short text needs no reload.
  showingContext_ = true;
  foundKeyword_.clear();
}

void ViewGoodsList::ShowCubbyGoods(const QString &geZi) {
  context_ = CubbyGoodsListStatement(geZi);
  // Blocking the edit's signals keeps clear() from calling QuickFind, which would otherwise reload
  // or search on its own.
  const QSignalBlocker quiet(RzEdit_QuickFind);
  RzEdit_QuickFind->clear();
  // A new list has no rows chosen, so the select-all caption goes back to its first state.
  resetSelectAll();
  showContextList();
}

void ViewGoodsList::ShowOwnerGoods() {
  // Uses the owner's key stored by SetContext.
  context_ = OwnerKeyGoodsListStatement(owner_.pwd);
  const QSignalBlocker quiet(RzEdit_QuickFind);
  RzEdit_QuickFind->clear();
  resetSelectAll();
  showContextList();
}

void ViewGoodsList::CloseList() {
  context_.reset();
  showingContext_ = false;
  foundKeyword_.clear();
  DBGridEh_WuPin->model().close();
  Label_More->hide();
  resetSelectAll();
}

bool ViewGoodsList::isListOpen() const { return DBGridEh_WuPin->isOpen(); }

void ViewGoodsList::ReloadKeepRow() {
  // With no list ever opened there is nothing to reload.
  if (!DBGridEh_WuPin->model().hasStatement())
    return;
  try {
    RefreshQueryKeepPos(*DBGridEh_WuPin);
  } catch (const DbError &error) {
    ShowCommandError(error, "goods list:");
  }
}

void ViewGoodsList::customEvent(QEvent *event) {
  // A data-changed message reloads the list at its row, and every custom event still goes to the
  // base.
  if (AsWindowMessage(event, WM_DATACHANGED))
    ReloadKeepRow();
  QWidget::customEvent(event);
}

// Each change of the text costs at most the one query through the owner's
// key; a text that leaves the list as it is (too short while the context's
// list is shown, or the same keyword with blanks around it) costs none.
void ViewGoodsList::QuickFind(const QString &text) {
  // Without an owner key there is nothing to search through, so the text is ignored.
  if (owner_.pwd.trimmed().isEmpty())
    return;
  const QString keyword = text.trimmed();
  if (!IsGoodsSearchKeyword(keyword)) {
    foundKeyword_.clear();
    // Falls back to the context's list only once, not on every short keystroke.
    if (!showingContext_)
      showContextList();
    return;
  }
  // " ab " and "ab" trim to the same keyword, so the second one stops here without a query.
  if (keyword == foundKeyword_)
    return;
  showingContext_ = false;
  foundKeyword_ = keyword;
  showFound(QuickFindGoodsStatement(owner_.pwd, keyword));
}

// ------------------------------------------------------------ the commands

void ViewGoodsList::AddGoods() {
  // Without the right the command does nothing, and no prompt is shown.
  if (!HasQuanXian(Right::NewGoods))
    return;
  // An empty owner name means the cubby has no tenant, so goods cannot be added.
  if (owner_.name.isEmpty()) {
    ShowTiShi(kNotRented);
    return;
  }
  TForm_WuPinEdit::Add(owner_, geZi_, this);
  // If no list has been opened, the dialog's result is not shown.
  if (!DBGridEh_WuPin->model().hasStatement())
    return;
  // The new item comes last: the rows before it are read too.
  try {
    DBGridEh_WuPin->reload();
    DBGridEh_WuPin->model().readAll();
  } catch (const DbError &error) {
    ShowCommandError(error, "goods list:");
    return;
  }
  DBGridEh_WuPin->setCurrentRow(DBGridEh_WuPin->rowCount() - 1);
}

void ViewGoodsList::EditCurrent() {
  // An empty grid has no current ID. The list reloads only when the edit is accepted.
  if (!HasQuanXian(Right::EditGoods) || DBGridEh_WuPin->rowCount() == 0)
    return;
  const qint64 id = DBGridEh_WuPin->currentValue(QStringLiteral("ID")).toLongLong();
  if (TForm_WuPinEdit::Edit(id, false, this) == QDialog::Accepted)
    ReloadKeepRow();
}

void ViewGoodsList::DeleteChosen() {
  // Without an open list no owner was chosen, so the operator is told to choose one first.
  if (!isListOpen()) {
    ShowTiShi(kChooseOwnerFirst);
    return;
  }
  DeleteChosenGoodsCommand(*DBGridEh_WuPin, owner_);
}

QString ViewGoodsList::selectAllCaption() const {
  return host_ == GoodsListHost::GeZiView ? QStringLiteral("取消选择") : QStringLiteral("全部取消选择");
}

void ViewGoodsList::resetSelectAll() { command(QStringLiteral("N_SelectAll"))->setText(kSelectAll); }

void ViewGoodsList::ToggleSelectAll() {
  QAction *selectAll = command(QStringLiteral("N_SelectAll"));
  // The caption is the state. 选择全部物品 selects every row and switches to the host's undo caption;
  // any other caption clears the selection and restores it.
  if (selectAll->text() == kSelectAll) {
    DBGridEh_WuPin->selectAllRows();
    selectAll->setText(selectAllCaption());
  } else {
    DBGridEh_WuPin->clearSelection();
    selectAll->setText(kSelectAll);
  }
}

void ViewGoodsList::MoveChosen() {
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  QString ids;
  // Chosen IDs 3 and 7 make "3,7,", with a comma after each. The dialog also gets the owner's name
  // and key.
  for (qint64 id : ChosenGoodsIds(*DBGridEh_WuPin))
    ids += QString::number(id) + ",";
  if (ids.isEmpty()) {
    ShowTiShi(kChooseGoodsToMove);
    return;
  }
  TForm_WuPinChangeBox move(ids, owner_.name, owner_.pwd, this);
  if (move.exec() == QDialog::Accepted)
    ReloadKeepRow();
}

void ViewGoodsList::QueueLabels() {
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  const int row = DBGridEh_WuPin->currentRow();
  // The current row is noted and put back after queueing. When queueing succeeds, the label window
  // opens on the current row's ID and number and is announced through labelWindowShown.
  if (QueueChosenGoodsLabels(*DBGridEh_WuPin)) {
    QWidget *window =
        ShowDaYinTiaoMaWith(DBGridEh_WuPin->currentValue(QStringLiteral("ID")).toLongLong(),
                            DBGridEh_WuPin->currentValue(QStringLiteral("WuPinNum")).toString(), this);
    emit labelWindowShown(window);
  }
  DBGridEh_WuPin->setCurrentRow(row);
}

void ViewGoodsList::PrintLabels() {
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  const int row = DBGridEh_WuPin->currentRow();
  if (QueueChosenGoodsLabels(*DBGridEh_WuPin)) {
    try {
      // Prints the queued labels; a database error is shown, not passed on.
      PrintTiaoMa(db(), false);
    } catch (const DbError &error) {
      ShowCommandError(error, "goods list: printing labels:");
    }
  }
  DBGridEh_WuPin->setCurrentRow(row);
}

void ViewGoodsList::OpenStockWindow(StockDirection direction) {
  // The stock window works on the current row's ID and number, so an empty list gets a prompt
  // instead.
  if (DBGridEh_WuPin->rowCount() == 0) {
    ShowTiShi(kNoGoods);
    return;
  }
  TForm_EditWuPinCount::OpenFor(direction, DBGridEh_WuPin->currentValue(QStringLiteral("ID")).toLongLong(),
                                DBGridEh_WuPin->currentValue(QStringLiteral("WuPinNum")).toString(), this);
}

void ViewGoodsList::CutPrices() { DiscountChosenGoodsCommand(*DBGridEh_WuPin, owner_.name, this); }

void ViewGoodsList::SetPromotion() {
  // The same setting that hides N_CuXiao also stops this command when it is reached another way.
  if (CurrentSettings()->HuiYuanYouHui != 2)
    return;
  PromoteChosenGoodsCommand(*DBGridEh_WuPin, owner_.name, this);
}

void ViewGoodsList::ConfigColumns() {
  // Cost columns are hidden again after configuring, so the column dialog's choices do not leave
  // them shown.
  ConfigGridColumns(layoutSection(), *DBGridEh_WuPin);
  HideCostColumns(*DBGridEh_WuPin);
}

// ------------------------------------------------------------ exports and print-outs

QString ViewGoodsList::exportName() const { return host_ == GoodsListHost::GeZiView ? geZi_ : owner_.name; }

QString ViewGoodsList::reportTemplate() const {
  // The cubby view prints the cubby template and other hosts the owner template; reportDataSet
  // pairs the data set the same way.
  return host_ == GoodsListHost::GeZiView ? QStringLiteral("Files/baobiao/GeZiKuCun.fr3")
                                          : QStringLiteral("Files/baobiao/GeZhuKuCun.fr3");
}

QString ViewGoodsList::reportDataSet() const {
  return host_ == GoodsListHost::GeZiView ? QStringLiteral("frxDBDataset_GeZiWuPin")
                                          : QStringLiteral("frxDBDataset_GeZhuWuPin");
}

QString ViewGoodsList::exportTitle() const {
  // For cubby A01 the title is "A01【", then the current time, then "】存货"; owner views use the
  // owner's name instead.
  return exportName() + QStringLiteral("【") + ToTitleDateTime(Now()) + QStringLiteral("】存货");
}

void ViewGoodsList::ExportToExcel() { ExportGridToExcel(exportTitle(), *DBGridEh_WuPin); }

bool ViewGoodsList::loadReport() {
  // All rows are read first, so the report holds every goods row, not only the pages read so far.
  // Returns whether the template loaded.
  DBGridEh_WuPin->model().readAll();
  Report &report = frxReport_BaoBiao();
  report.load(reportTemplate());
  report.setText(QStringLiteral("Memo21"), QStringLiteral("统计时间：") + ToDisplayDate(Now().date()));
  // The report's data come from the grid's model, so the report shows the list as it stands.
  report.setDataSet(reportDataSet(), ReportDataSet::fromGridModel(DBGridEh_WuPin->model()));
  report.setExportFileName(exportTitle());
  return report.isLoaded();
}

void ViewGoodsList::setWebPageFileChooser(std::function<QString(const QString &)> chooser) {
  // A chooser set here replaces the save-file dialog in ExportWebPage; an empty one brings the
  // dialog back.
  chooseWebPageFile_ = std::move(chooser);
}

void ViewGoodsList::ExportWebPage() {
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  if (!loadReport()) {
    // A template that fails to load shows the report's own error text.
    ShowTiShiIcon(frxReport_BaoBiao().errorText(), TiShi_IconError);
    return;
  }
  const QString suggested = exportTitle() + QStringLiteral(".htm");
  QString path = chooseWebPageFile_
                     ? chooseWebPageFile_(suggested)
                     : PickSaveFile(QStringLiteral("导出成网页"), suggested, QStringLiteral("html (*.htm)"));
  // An empty path ends the export.
  if (path.isEmpty())
    return;
  // A name without a suffix gets .htm: "stock" becomes "stock.htm", while "stock.html" is kept.
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".htm");
  // The done prompt appears only when RunCommand reports success.
  if (RunCommand("exporting the report:", [&] { ExportBaoBiao(path, true); }))
    ShowTiShi(kExportDone);
}

void ViewGoodsList::PrintReport() {
  if (DBGridEh_WuPin->rowCount() == 0)
    return;
  loadReport();
  // Errors while printing are handled by RunCommand.
  RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}
