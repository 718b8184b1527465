/*
 * Builds the till's sales-query dialog. A strict time range and a keyword go into
 * SellRecordStatement, whose result fills a grid of sale lines, and "退货" starts a return of the
 * current line. The columns, the row colours and a column-setup menu are set in the constructor.
 * The first show loads the stored layout, hides the cost columns and runs the first query without
 * a click. Execute keeps the dialog on the stack, so its destructor, which saves the grid layout,
 * runs as soon as exec returns.
 */
#include "ui/settlement/Form_SellRecord.h"

#include "common/GridFormat.h"
#include "common/Rights.h"
#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/ShopSettings.h"
#include "settlement/ReturnRecords.h"
#include "ui/common/CommandError.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/ReturnStart.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One section name for loading, saving and column setup, so all three read and write the same
// stored layout.
const QString kGridSection = QStringLiteral("Form_SellRecord_DBGridEh_Sell");

const QString kNoReturnRight = QStringLiteral("您没有退货的权限，请联系管理员分配！");

// The full column set before any stored layout is applied; ZengSongFlag is both shown and read by
// the row-colour rule.
QList<GridColumn> sellColumns() {
  const GridFooterKind none = GridFooterKind::None;
  // Only SellNum has a count footer; ZheKou's footer is set to none explicitly, and ZheKou is
  // displayed in the shop's money format with "折" appended.
  return {
      {.field = "SellNum",
       .title = QStringLiteral("销售编号"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 90},
      {.field = "WuPin", .title = QStringLiteral("商品名称"), .width = 140},
      {.field = "WuPinNum", .title = QStringLiteral("条码编号"), .width = 110},
      {.field = "GeZi", .title = QStringLiteral("格子号"), .width = 60},
      {.field = "KeHu", .title = QStringLiteral("格主"), .width = 80},
      {.field = "ChengBenJia", .title = QStringLiteral("成本价"), .kind = GridColumnKind::Money, .width = 70},
      {.field = "YuanDanJia", .title = QStringLiteral("单价"), .kind = GridColumnKind::Money, .width = 70},
      {.field = "ShuLiang", .title = QStringLiteral("数量"), .kind = GridColumnKind::Quantity, .width = 50},
      {.field = "ZheKou",
       .title = QStringLiteral("折扣"),
       .kind = GridColumnKind::Number,
       .displayFormat = CurrentSettings()->MoneyFormat + QStringLiteral("折"),
       .footer = none,
       .width = 50},
      {.field = "JinE", .title = QStringLiteral("金额"), .kind = GridColumnKind::Money, .width = 80},
      {.field = "Seller", .title = QStringLiteral("导购员"), .width = 70},
      {.field = "HuiYuanKaHao", .title = QStringLiteral("会员卡号"), .width = 100},
      {.field = "ZhiFuShouDuan", .title = QStringLiteral("支付手段"), .width = 70},
      {.field = "SellDt",
       .title = QStringLiteral("销售时间"),
       .kind = GridColumnKind::DateTime,
       .width = 140},
      {.field = "ZengSongFlag", .title = QStringLiteral("赠送"), .width = 40},
      {.field = "BeiZhu", .title = QStringLiteral("备注"), .width = 120},
  };
}

} // namespace

// exec blocks until the dialog closes; the window then leaves scope and is destroyed.
void TForm_SellRecord::Execute(QWidget *parent) {
  TForm_SellRecord window(parent);
  window.exec();
}

TForm_SellRecord::TForm_SellRecord(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_SellRecord"));
  setWindowTitle(QStringLiteral("销售查询"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint);
  // It stays above other windows and opens maximised; the maximise button lets the user restore it
  // and maximise it again.
  setWindowState(Qt::WindowMaximized);
  buildLayout();
}

// Saves on every destruction, including when the dialog was never shown.
TForm_SellRecord::~TForm_SellRecord() { SaveGridLayout(*DBGridEh_Sell, kGridSection); }

void TForm_SellRecord::buildLayout() {
  GroupBox_Time =
      new TimeRangeBox({.title = QStringLiteral("按销售时间查询"), .bounds = TimeRangeBounds::Strict}, this);
  Edit_Key = new QLineEdit(this);
  Edit_Key->setObjectName(QStringLiteral("Edit_Key"));
  // Makes a named button connected to a member handler. autoDefault is off, so Enter in the
  // keyword box does not also press a focused button and runs only the returnPressed query.
  auto button = [this](const char *name, const char *caption, void (TForm_SellRecord::*handler)()) {
    auto *b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  BitBtn_Query = button("BitBtn_Query", "查询", &TForm_SellRecord::BitBtn_QueryClick);
  BitBtn_TuiHuo = button("BitBtn_TuiHuo", "退货", &TForm_SellRecord::BitBtn_TuiHuoClick);
  // Built by hand because it goes to QDialog::reject rather than to a member handler.
  BitBtn_Close = new QPushButton(QStringLiteral("退出"), this);
  BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
  BitBtn_Close->setAutoDefault(false);
  connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in the keyword box runs the same query as "查询".
  connect(Edit_Key, &QLineEdit::returnPressed, this, &TForm_SellRecord::BitBtn_QueryClick);

  auto *queryRow = new QHBoxLayout;
  queryRow->addWidget(GroupBox_Time);
  auto *keyColumn = new QVBoxLayout;
  // The keyword and button columns begin with a stretch, so their contents sit at the bottom of
  // the query row.
  keyColumn->addStretch();
  keyColumn->addWidget(new QLabel(QStringLiteral("关键字："), this));
  keyColumn->addWidget(Edit_Key);
  queryRow->addLayout(keyColumn);
  auto *buttonColumn = new QVBoxLayout;
  buttonColumn->addStretch();
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_Query);
  buttons->addWidget(BitBtn_TuiHuo);
  buttons->addWidget(BitBtn_Close);
  buttonColumn->addLayout(buttons);
  queryRow->addLayout(buttonColumn);
  queryRow->addStretch();

  buildGrid();
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(queryRow);
  layout->addWidget(DBGridEh_Sell, 1);
}

void TForm_SellRecord::buildGrid() {
  DBGridEh_Sell = new DataGrid(this);
  DBGridEh_Sell->setObjectName(QStringLiteral("DBGridEh_Sell"));
  DBGridEh_Sell->setColumns(sellColumns());
  // Rows whose ZengSongFlag is 1 get MoneyGreenColor; every other row gets an invalid QColor.
  DBGridEh_Sell->model().setRowColorRule([](const GridModel &model, int row) {
    return model.value(row, QStringLiteral("ZengSongFlag")).toInt() == 1 ? MoneyGreenColor() : QColor();
  });
  // Parented to the grid's view and listed through ActionsContextMenu, so right-clicking the grid
  // offers it.
  auto *config = new QAction(QStringLiteral("配置当前客户显示内容"), DBGridEh_Sell->view());
  config->setObjectName(QStringLiteral("N_ConfigColumns"));
  connect(config, &QAction::triggered, this, &TForm_SellRecord::ConfigColumnsClick);
  DBGridEh_Sell->view()->addAction(config);
  DBGridEh_Sell->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Looks a button up by object name among the dialog's children, for example "BitBtn_TuiHuo"; the
// result is null when no child has that name.
QPushButton *TForm_SellRecord::button(const QString &name) const { return findChild<QPushButton *>(name); }

void TForm_SellRecord::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (shown_)
    return;
  shown_ = true;
  // Order matters: the stored layout comes first, and the cost columns are hidden on top of
  // whatever it restored.
  LoadGridLayout(*DBGridEh_Sell, kGridSection);
  HideCostColumns(*DBGridEh_Sell);
  // The dialog opens with the current range already listed.
  BitBtn_QueryClick();
}

void TForm_SellRecord::BitBtn_QueryClick() {
  // The statement is built outside the try; only running it is guarded against DbError.
  const Statement statement = SellRecordStatement(GroupBox_Time->range(), Edit_Key->text());
  try {
    DBGridEh_Sell->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e, "querying the sales records:");
  }
}

void TForm_SellRecord::ConfigColumnsClick() {
  // The column setup may show columns again, so the cost columns are hidden once more, as at the
  // first show.
  ConfigGridColumns(kGridSection, *DBGridEh_Sell);
  HideCostColumns(*DBGridEh_Sell);
}

void TForm_SellRecord::BitBtn_TuiHuoClick() {
  // The right is checked at click time: the button stays visible without it and answers with
  // kNoReturnRight.
  if (!HasQuanXian(Right::Return)) {
    ShowTiShi(kNoReturnRight);
    return;
  }
  // StartTuiHuo works on the current row's ID; when it returns false the grid is left as it is.
  if (!StartTuiHuo(*DBGridEh_Sell, QStringLiteral("ID"), this))
    return;
  try {
    // Re-queries with the cursor kept on the same position, so the cashier stays at the line just
    // handled.
    RefreshQueryKeepPos(*DBGridEh_Sell);
  } catch (const DbError &e) {
    ShowCommandError(e, "querying the sales records again:");
  }
}
