/*
 * Lists the operator's held sales so one can be taken up. HeldSellNums fills the number list, and
 * each change of the current row loads that sale's lines into the grid through HeldLinesStatement.
 * A double click or Enter stores the chosen number and accepts. The grid's column layout is loaded
 * at construction and saved at destruction, under a section built from the two object names.
 */
#include "ui/till/Form_GuaZhangList.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "till/HeldSales.h"
#include "till/PosLists.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// A count footer on the name column and sums on quantity and amount; columns given no width here
// take no explicit width.
QList<GridColumn> heldColumns() {
  return {
      {.field = QStringLiteral("WuPin"),
       .title = QStringLiteral("商品名称"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 180},
      {.field = QStringLiteral("WuPinNum"), .title = QStringLiteral("条码编号"), .width = 110},
      {.field = QStringLiteral("GeZi"), .title = QStringLiteral("格子"), .width = 60},
      {.field = QStringLiteral("YuanDanJia"), .title = QStringLiteral("价格"), .kind = GridColumnKind::Money},
      {.field = QStringLiteral("ShuLiang"),
       .title = QStringLiteral("数量"),
       .kind = GridColumnKind::Number,
       .footer = GridFooterKind::Sum},
      {.field = QStringLiteral("ZheKou"), .title = QStringLiteral("折扣"), .kind = GridColumnKind::Number},
      {.field = QStringLiteral("JinE"),
       .title = QStringLiteral("金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum},
      {.field = QStringLiteral("Seller"), .title = QStringLiteral("导购员")},
      {.field = QStringLiteral("BeiZhu"), .title = QStringLiteral("备注"), .width = 160},
  };
}

void showError(const std::exception &error) { ShowCommandError(error, "held sales:"); }

} // namespace

TForm_GuaZhangList::TForm_GuaZhangList(QWidget *parent) : TForm_DialogTemplate(parent) {
  setObjectName(QStringLiteral("Form_GuaZhangList"));
  setWindowTitle(QStringLiteral("挂账列表（双击销售编号完成提取）"));
  resize(760, 420);

  auto *title = new QLabel(QStringLiteral("挂账编号"), this);
  ListBox_SellNum = new QListWidget(this);
  ListBox_SellNum->setObjectName(QStringLiteral("ListBox_SellNum"));
  ListBox_SellNum->setToolTip(QStringLiteral("双击进行选择，关闭请点X按钮"));
  ListBox_SellNum->setMaximumWidth(140);
  DBGridEh_GuaQi = new DataGrid(this);
  DBGridEh_GuaQi->setObjectName(QStringLiteral("DBGridEh_GuaQi"));
  DBGridEh_GuaQi->setColumns(heldColumns());
  // layoutSection reads both object names, so they must be set before this load, and the
  // destructor saves under the same section.
  LoadGridLayout(*DBGridEh_GuaQi, layoutSection());

  auto *left = new QVBoxLayout;
  left->addWidget(title);
  left->addWidget(ListBox_SellNum, 1);
  auto *outer = new QHBoxLayout(this);
  outer->addLayout(left);
  outer->addWidget(DBGridEh_GuaQi, 1);

  // Connected before loadNumbers, so its selection of the first row already fills the grid with
  // that sale's lines.
  connect(ListBox_SellNum, &QListWidget::currentRowChanged, this, &TForm_GuaZhangList::showLines);
  connect(ListBox_SellNum, &QListWidget::itemDoubleClicked, this, &TForm_GuaZhangList::choose);
  loadNumbers();
}

TForm_GuaZhangList::~TForm_GuaZhangList() { SaveGridLayout(*DBGridEh_GuaQi, layoutSection()); }

QString TForm_GuaZhangList::layoutSection() const {
  return objectName() + QStringLiteral("_") + DBGridEh_GuaQi->objectName();
}

void TForm_GuaZhangList::loadNumbers() {
  try {
    for (qint64 number : HeldSellNums(MyDataModule->db()))
      ListBox_SellNum->addItem(QString::number(number));
  } catch (const std::exception &error) {
    // On failure no numbers are added, and the dialog still opens with an empty list and grid.
    showError(error);
  }
  if (ListBox_SellNum->count() > 0)
    ListBox_SellNum->setCurrentRow(0);
  // The focus is on the list, so Enter reaches enterPressed with the list as the field and takes
  // up the selected sale.
  ListBox_SellNum->setFocus(Qt::OtherFocusReason);
}

void TForm_GuaZhangList::showLines() {
  QListWidgetItem *item = ListBox_SellNum->currentItem();
  // There is no current item when there are no held sales.
  if (!item)
    return;
  const Statement statement = HeldLinesStatement(item->text().toLongLong());
  try {
    DBGridEh_GuaQi->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const std::exception &error) {
    showError(error);
  }
}

void TForm_GuaZhangList::choose() {
  QListWidgetItem *item = ListBox_SellNum->currentItem();
  if (!item)
    return;
  // The list text is the sale number; chosen_ stays 0 after Esc or close.
  chosen_ = item->text().toLongLong();
  accept();
}

bool TForm_GuaZhangList::enterPressed(QWidget *field) {
  // Returning false leaves Enter in any other field to the template's handling.
  if (field != ListBox_SellNum)
    return false;
  choose();
  return true;
}

void TForm_GuaZhangList::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  TForm_DialogTemplate::keyPressEvent(event);
}
