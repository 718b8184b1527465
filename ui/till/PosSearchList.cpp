/*
 * A floating goods list for the till's scan box, hidden until a search shows it. attach must first
 * hand it the scan box, the sale grid and a failure callback. Each textTyped call restarts a
 * single-shot pause timer, and only when the timer runs out does showMatches query with the box's
 * trimmed text and place the list over the sale grid. searchNow runs a waiting search at once, and
 * dismiss cancels it and hides the list. Activating a row emits wuPinChosen with that row's goods
 * number.
 */
#include "ui/till/PosSearchList.h"

#include "common/GridFormat.h"
#include "data/MyDataModule.h"
#include "data/ShopSettings.h"
#include "goods/GoodsSearch.h"
#include "ui/common/GridView.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMaxListHeight = 350;

QList<GridColumn> searchColumns() {
  return {
      {.field = QStringLiteral("WuPin"),
       .title = QStringLiteral("商品名称"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#条"),
       .width = 180},
      {.field = QStringLiteral("WuPinNum"), .title = QStringLiteral("编号"), .width = 110},
      {.field = QStringLiteral("DanJia"),
       .title = QStringLiteral("单价"),
       .kind = GridColumnKind::Money,
       .width = 70},
      {.field = QStringLiteral("ShuLiang"),
       .title = QStringLiteral("库存"),
       .kind = GridColumnKind::Number,
       .displayFormat = CurrentSettings()->MoneyFormat + QStringLiteral("件"),
       .width = 60},
      {.field = QStringLiteral("GeZi"), .title = QStringLiteral("格子"), .width = 60},
      {.field = QStringLiteral("KeHu"), .title = QStringLiteral("格主"), .width = 80},
  };
}

} // namespace

PosSearchList::PosSearchList(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel_WuPinList"));
  setFrameShape(QFrame::Box);
  // The list keeps one row selected, and that row's WuPinNum is the number a chosen row emits.
  DBGridEh_WuPin = new DataGrid(this);
  DBGridEh_WuPin->setObjectName(QStringLiteral("DBGridEh_WuPin"));
  DBGridEh_WuPin->setColumns(searchColumns());
  DBGridEh_WuPin->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  // Goods out of stock stand out: selling them drives the stock negative.
  DBGridEh_WuPin->model().setRowColorRule([](const GridModel &model, int row) {
    return model.value(row, QStringLiteral("ShuLiang")).toDouble() <= 0 ? WarnColor() : QColor();
  });
  Label_More = MoreRowsLabel(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(DBGridEh_WuPin);
  layout->addWidget(Label_More);

  // The pause timer is single-shot and restarted by each textTyped call, so only the last pause in
  // a run of keys searches.
  typingPause_ = new QTimer(this);
  typingPause_->setSingleShot(true);
  typingPause_->setTimerType(Qt::PreciseTimer);
  typingPause_->setInterval(kTypingPauseMs);
  connect(typingPause_, &QTimer::timeout, this, &PosSearchList::showMatches);

  // A row with an empty goods number emits nothing.
  connect(DBGridEh_WuPin, &DataGrid::rowActivated, this, [this] {
    const QString number = currentWuPinNum();
    if (!number.isEmpty())
      emit wuPinChosen(number);
  });
  hide();
}

void PosSearchList::attach(QLineEdit *scanBox, QWidget *sellGrid,
                           std::function<void(const std::exception &)> onFailure) {
  // Until attach has run, scanBox_ is unset and showMatches returns without searching.
  scanBox_ = scanBox;
  sellGrid_ = sellGrid;
  onFailure_ = std::move(onFailure);
}

void PosSearchList::textTyped(const QString &text) {
  // Every key starts the pause again, so keys that come closer together
  // than the pause (a scanner's) never search.
  if (!IsGoodsSearchKeyword(text.trimmed())) {
    // Text that IsGoodsSearchKeyword rejects cancels any waiting search and hides the list.
    dismiss();
    return;
  }
  typingPause_->start();
}

bool PosSearchList::searchWaiting() const { return typingPause_->isActive(); }

// Runs a waiting search at once and reports whether the list now shows. The scan box's arrow keys
// use this result to choose their target.
bool PosSearchList::searchNow() {
  if (searchWaiting())
    showMatches();
  return isVisible();
}

void PosSearchList::dismiss() {
  typingPause_->stop();
  hide();
}

void PosSearchList::showMatches() {
  typingPause_->stop();
  if (!scanBox_)
    return;
  try {
    QueryWuPinList(scanBox_->text().trimmed());
  } catch (const std::exception &error) {
    // On failure the list hides before the callback reports the error, so stale rows are not left
    // on screen.
    hide();
    if (onFailure_)
      onFailure_(error);
    return;
  }
  placeAbove(scanBox_, sellGrid_);
  show();
}

void PosSearchList::QueryWuPinList(const QString &keyword) {
  Db &db = MyDataModule->db();
  ShowListRows(db, GoodsSearchStatement(db, keyword, CurrentSettings()->ShowKuCun0), *DBGridEh_WuPin,
               *Label_More);
}

// The more-rows label being shown is what hasMore reports.
bool PosSearchList::hasMore() const { return !Label_More->isHidden(); }

void PosSearchList::placeAbove(const QWidget *scanBox, const QWidget *sellGrid) {
  QWidget *window = parentWidget();
  const QPoint scanTopLeft = scanBox->mapTo(window, QPoint(0, 0));
  // The list is as tall as the sale grid, up to 350 px, and ends 4 px below the top of the scan
  // box. Example: with the box's top-left at (10, 500) and a grid 400 px high, the height is 350
  // and the list spans y 154 to 504 at x 9. raise() keeps it drawn over the grid.
  const int height = std::min(sellGrid->height(), kMaxListHeight);
  setGeometry(scanTopLeft.x() - 1, scanTopLeft.y() - height + 4, scanBox->width(), height);
  raise();
}

QString PosSearchList::currentWuPinNum() const {
  return DBGridEh_WuPin->currentValue(QStringLiteral("WuPinNum")).toString();
}
