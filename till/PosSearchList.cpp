/*
 * Builds a framed, single-select goods grid that starts hidden, fills it from a keyword search
 * statement, and sets its geometry from the scan box and the sale grid. A row colour rule flags
 * goods at or below zero stock. Activating a row emits wuPinChosen with the row's goods number.
 * placeAbove reads both widgets' current positions and sizes, so it must be called again after
 * either one moves or resizes.
 */
#include "till/PosSearchList.h"

#include "common/GridFormat.h"
#include "common/GridView.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "till/PosLists.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

// The list's height cap in pixels; a shorter sale grid gives a shorter list.
constexpr int kMaxListHeight = 350;

// The name column's footer counts the listed rows. The stock column uses the money format with a
// unit suffix, so fractional stock shows two decimals.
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
       .displayFormat = MoneyFormat + QStringLiteral("件"),
       .width = 60},
      {.field = QStringLiteral("GeZi"), .title = QStringLiteral("格子"), .width = 60},
      {.field = QStringLiteral("KeHu"), .title = QStringLiteral("格主"), .width = 80},
  };
}

} // namespace

PosSearchList::PosSearchList(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel_WuPinList"));
  setFrameShape(QFrame::Box);
  DBGridEh_WuPin = new DataGrid(this);
  DBGridEh_WuPin->setObjectName(QStringLiteral("DBGridEh_WuPin"));
  DBGridEh_WuPin->setColumns(searchColumns());
  DBGridEh_WuPin->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  // Goods out of stock stand out: selling them drives the stock negative.
  DBGridEh_WuPin->model().setRowColorRule([](const GridModel &model, int row) {
    // A stock value that does not convert reads as 0, so it is coloured too. An invalid QColor
    // leaves the row its default colour.
    return model.value(row, QStringLiteral("ShuLiang")).toDouble() <= 0 ? WarnColor() : QColor();
  });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(DBGridEh_WuPin);

  connect(DBGridEh_WuPin, &DataGrid::rowActivated, this, [this] {
    const QString number = currentWuPinNum();
    // An empty grid gives an empty number, so activating it emits nothing.
    if (!number.isEmpty())
      emit wuPinChosen(number);
  });
  hide();
}

void PosSearchList::QueryWuPinList(const QString &keyword) {
  const GridStatement statement = GoodsSearchStatement(keyword, ShowKuCun0);
  DBGridEh_WuPin->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
}

void PosSearchList::placeAbove(const QWidget *scanBox, const QWidget *sellGrid) {
  QWidget *window = parentWidget();
  const QPoint scanTopLeft = scanBox->mapTo(window, QPoint(0, 0));
  // Example: a 500-pixel sale grid gives a 350-pixel list, and a 200-pixel one gives 200.
  const int height = std::min(sellGrid->height(), kMaxListHeight);
  // The top is the scan box's top minus the height plus 4, so the list's bottom overlaps the box
  // by 4 pixels. With the box top at 600 and height 350, y = 254.
  setGeometry(scanTopLeft.x() - 1, scanTopLeft.y() - height + 4, scanBox->width(), height);
  // Raising keeps the list above the sale grid it covers.
  raise();
}

QString PosSearchList::currentWuPinNum() const {
  return DBGridEh_WuPin->currentValue(QStringLiteral("WuPinNum")).toString();
}
