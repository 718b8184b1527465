/*
 * Lists one owner's goods in a top-level window, read through a paged query built from the owner's
 * id. On the first show, the grid's saved layout is loaded, member-price columns and rights are
 * applied, and the query is opened. The layout is saved again when the window is destroyed, under
 * the same settings section. Toolbar commands act on the grid's chosen or current rows through
 * shared goods-list commands. WM_DATACHANGED, posted by a stock window opened from here, refreshes
 * the list in place.
 */
#include "ui/goods/Form_GeZhuWuPin.h"

#include "common/GridFormat.h"
#include "common/WindowMessages.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "goods/OwnerGoods.h"
#include "reports/LabelPrinter.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/ListWindowParts.h"
#include "ui/common/RightsControls.h"
#include "ui/goods/Form_EditWuPinCount.h"
#include "ui/goods/GoodsListCommands.h"

#include <QAction>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The number of rows each page of the paged query reads.
constexpr int kOwnerGoodsPageRows = 500;

Db &db() { return MyDataModule->db(); }

const QString kMeiYouWuPin = QStringLiteral("没有物品，请先添加物品！");

// A money column with an optional footer; by default the footer is none.
GridColumn moneyColumn(const char *field, const char *title, GridFooterKind footer = GridFooterKind::None) {
  return {.field = QString::fromLatin1(field),
          .title = QString::fromUtf8(title),
          .kind = GridColumnKind::Money,
          .footer = footer};
}

} // namespace

TForm_GeZhuWuPin::TForm_GeZhuWuPin(const WuPinOwner &owner, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      owner_(owner) {
  setObjectName(QStringLiteral("Form_GeZhuWuPin"));
  setWindowTitle(owner.name + QStringLiteral("库存信息"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(FormFont());

  // Each entry gives an object name, a caption and a handler. applyRights looks the actions up by
  // these object names.
  ToolBar = MakeListToolBar(
      this, {
                {"ToolButton_DaYinTiaoMa", "打印条码", [this] { ToolButton_DaYinTiaoMaClick(); }},
                {"ToolButton_ShanChu", "批量删除", [this] { ToolButton_ShanChuClick(); }},
                {"ToolButton_DaZhe", "批量打折", [this] { ToolButton_DaZheClick(); }},
                {"ToolButton_ShangHuo", "上货", [this] { openStockWindow(StockDirection::ShangHuo); }},
                {"ToolButton_CheHuo", "撤货", [this] { openStockWindow(StockDirection::CheHuo); }},
                {"ToolButton_Refresh", "刷新列表", [this] { RefreshList(); }},
            });
  buildGrid();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  column->addWidget(ToolBar);
  column->addWidget(DBGridEh_WuPin, 1);
  resize(960, 560);
}

// The window deletes itself on close, so closing it is what saves the grid layout.
TForm_GeZhuWuPin::~TForm_GeZhuWuPin() { SaveGridLayout(*DBGridEh_WuPin, layoutSection()); }

TForm_GeZhuWuPin *TForm_GeZhuWuPin::Open(const WuPinOwner &owner, QWidget *parent) {
  auto *window = new TForm_GeZhuWuPin(owner, parent);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// For example "Form_GeZhuWuPin_DBGridEh_WuPin". This is the same for every owner, so all owners'
// windows share one saved layout.
QString TForm_GeZhuWuPin::layoutSection() const { return objectName() + "_" + DBGridEh_WuPin->objectName(); }

void TForm_GeZhuWuPin::buildGrid() {
  DBGridEh_WuPin = new DataGrid(this);
  DBGridEh_WuPin->setObjectName(QStringLiteral("DBGridEh_WuPin"));
  DBGridEh_WuPin->setColumns({
      {.field = "WuPin", .title = QStringLiteral("商品名称"), .footer = GridFooterKind::Count, .width = 140},
      {.field = "WuPinNum", .title = QStringLiteral("编号/条码"), .width = 110},
      {.field = "GeZi", .title = QStringLiteral("所放格子"), .width = 70},
      {.field = "LeiBie", .title = QStringLiteral("类别"), .width = 70},
      moneyColumn("DanJia", "零售价"),
      moneyColumn("LingShouJinE", "零售金额", GridFooterKind::Sum),
      moneyColumn("ChengBenJia", "成本价"),
      moneyColumn("DanJia1", "DanJia1"),
      moneyColumn("DanJia2", "DanJia2"),
      moneyColumn("DanJia3", "DanJia3"),
      moneyColumn("DanJia4", "DanJia4"),
      {.field = "ShuLiang",
       .title = QStringLiteral("数量"),
       .kind = GridColumnKind::Quantity,
       .footer = GridFooterKind::Sum},
      moneyColumn("KuCunChengBen", "库存成本", GridFooterKind::Sum),
      {.field = "CreateDt",
       .title = QStringLiteral("创建时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 160},
  });
  // Goods running out: less than one piece left.
  DBGridEh_WuPin->model().setRowColorRule([](const GridModel &model, int row) {
    const QVariant stock = model.value(row, QStringLiteral("ShuLiang"));
    // A null quantity is never coloured. For example, 0.5 gets the warning colour, while 1 does
    // not.
    return !stock.isNull() && stock.toDouble() < 1 ? WarnColor() : QColor();
  });

  auto *menu = new QMenu(this);
  N_ConfigColumns = menu->addAction(QStringLiteral("配置当前客户显示内容"));
  N_ConfigColumns->setObjectName(QStringLiteral("N_ConfigColumns"));
  connect(N_ConfigColumns, &QAction::triggered, this, [this] { configColumns(); });
  QWidget *view = DBGridEh_WuPin->view();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) {
    // The menu opens only while its one action is visible; applyRights hides that action for users
    // without the right, and then no menu appears.
    if (N_ConfigColumns->isVisible())
      menu->exec(DBGridEh_WuPin->view()->viewport()->mapToGlobal(at));
  });
}

void TForm_GeZhuWuPin::applyRights() {
  HideCostColumns(*DBGridEh_WuPin);
  HideWithoutRight(N_ConfigColumns, Right::ConfigColumns);
  const struct {
    const char *action;
    int right;
  } guarded[] = {{"ToolButton_DaYinTiaoMa", Right::Print},
                 {"ToolButton_DaZhe", Right::BatchDiscount},
                 {"ToolButton_ShanChu", Right::DeleteGoods},
                 {"ToolButton_ShangHuo", Right::StockInOut},
                 {"ToolButton_CheHuo", Right::StockInOut}};
  // An object name that matches no action is skipped.
  for (const auto &g : guarded)
    if (QAction *action = ToolBar->findChild<QAction *>(QString::fromLatin1(g.action)))
      HideWithoutRight(action, g.right);
}

void TForm_GeZhuWuPin::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // shown_ limits the layout load, the rights, the centring and the query to the first show.
  if (shown_)
    return;
  shown_ = true;
  // The saved layout is applied first, and the member-price and rights adjustments come after it.
  LoadGridLayout(*DBGridEh_WuPin, layoutSection());
  SetMemberPriceColumns(*DBGridEh_WuPin);
  applyRights();
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // A large owner has thousands of goods: they are read a page at a time
  // as the list is scrolled.
  const Statement list = OwnerGoodsStatement(owner_.id);
  try {
    // On a database error the grid stays empty and the window stays open.
    DBGridEh_WuPin->model().setPagedQuery(db(), list.sql, list.bindings, kOwnerGoodsPageRows);
  } catch (const DbError &error) {
    ShowCommandError(error, "owner's goods:");
  }
  DBGridEh_WuPin->view()->setFocus();
}

void TForm_GeZhuWuPin::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm_GeZhuWuPin::customEvent(QEvent *event) {
  if (AsWindowMessage(event, WM_DATACHANGED))
    RefreshList();
  // The base class still receives every custom event, including the one that triggered the
  // refresh.
  QWidget::customEvent(event);
}

void TForm_GeZhuWuPin::RefreshList() {
  try {
    RefreshQueryKeepPos(*DBGridEh_WuPin);
  } catch (const DbError &error) {
    ShowCommandError(error, "owner's goods:");
  }
}

void TForm_GeZhuWuPin::ToolButton_DaYinTiaoMaClick() {
  // The current row is remembered and restored after printing, whatever the queueing and printing
  // did to it.
  const int row = DBGridEh_WuPin->currentRow();
  // Nothing is printed when queueing reports false.
  if (!QueueChosenGoodsLabels(*DBGridEh_WuPin))
    return;
  try {
    PrintTiaoMa(db(), false);
  } catch (const DbError &error) {
    ShowCommandError(error, "owner's goods: printing labels:");
  }
  DBGridEh_WuPin->setCurrentRow(row);
}

void TForm_GeZhuWuPin::ToolButton_ShanChuClick() { DeleteChosenGoodsCommand(*DBGridEh_WuPin, owner_); }

void TForm_GeZhuWuPin::ToolButton_DaZheClick() {
  DiscountChosenGoodsCommand(*DBGridEh_WuPin, owner_.name, this);
}

void TForm_GeZhuWuPin::openStockWindow(StockDirection direction) {
  // An empty list has no current row to read ID and WuPinNum from, so the operator gets a prompt
  // instead.
  if (DBGridEh_WuPin->rowCount() == 0) {
    ShowTiShi(kMeiYouWuPin);
    return;
  }
  // This window is passed as the opener, so the stock window's WM_DATACHANGED comes back here and
  // refreshes the list.
  TForm_EditWuPinCount::OpenFor(direction, DBGridEh_WuPin->currentValue(QStringLiteral("ID")).toLongLong(),
                                DBGridEh_WuPin->currentValue(QStringLiteral("WuPinNum")).toString(), this);
}

void TForm_GeZhuWuPin::configColumns(const GridConfigRunner &run) {
  ConfigGridColumns(layoutSection(), *DBGridEh_WuPin, run);
  // HideCostColumns runs again after the configuration, as it does on the first show.
  HideCostColumns(*DBGridEh_WuPin);
}
