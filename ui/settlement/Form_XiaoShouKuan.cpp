/*
 * A window that settles one owner's sales up to a cut-off date and time. The constructor builds
 * four tabbed pages and wires the signals. The first show restores the stored sizes, grid layouts
 * and rate, then queries and loads the history. Each query refills draft_ through QuerySettlement,
 * reloads the lines and statistics grids and recomputes commission and payout into amounts_.
 * Settling copies the rate and remark into draft_, checks it, offers a print, saves it and closes.
 * Print-outs, reports and exports read the grid models with draft_ and amounts_ as last queried,
 * and destruction keeps the rate, sizes and layouts only if the window was shown.
 */
#include "ui/settlement/Form_XiaoShouKuan.h"

#include "common/Refusal.h"
#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/MoneyFormat.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/SellSums.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "devices/ReceiptPrinter.h"
#include "reports/Report.h"
#include "reports/ReportBaoBiao.h"
#include "settlement/SettlementPrintouts.h"
#include "settlement/SettlementReports.h"
#include "ui/common/CommandError.h"
#include "ui/common/DatePickers.h"
#include "ui/common/Form_GridConfig.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridRoutines.h"
#include "ui/common/GridView.h"
#include "ui/common/NumberInput.h"
#include "ui/common/RefusalPrompt.h"
#include "ui/common/RememberedSizes.h"
#include "ui/common/RightsControls.h"
#include "ui/reports/ReportWebPage.h"
#include "ui/settlement/SettlementWindowParts.h"
#include "ui/workbooks/GridExcelExport.h"

#include <QAction>
#include <QDateEdit>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kPrintError = QStringLiteral("打印出错，请检查小票机设置是否正常！");
const QString kNothingToPrint = QStringLiteral("没有记录需要打印！");

// A print-out on the receipt printer: lines that cannot be made say
// kPrintError, the printer's own failure is shown as it tells it.
template <typename Compose> void printOut(Compose compose) {
  QStringList lines;
  // Only std::exception and its subclasses are caught here; anything else thrown while composing
  // propagates out of printOut.
  try {
    lines = compose();
  } catch (const std::exception &) {
    ShowTiShiIcon(kPrintError, TiShi_IconError);
    return;
  }
  // The lines are composed before this call, so RunCommand wraps only the printer call.
  RunCommand("settlement print-out:", [&] { PrintXiaoPiao(lines); });
}
const QString kNothingToExport = QStringLiteral("没有记录需要导出的数据！");
// Read in FormShow with "5" as the default and written back in FormDestroy.
const QString kRateKey = QStringLiteral("LabeledEdit_TiCheng");
// Width and height keys with defaults 1020 by 737, given to sizes_ in buildLayout.
const QString kWidthKey = QStringLiteral("Form_XiaoShouKuan_Width");
const QString kHeightKey = QStringLiteral("Form_XiaoShouKuan_Height");
// Stored height of the history records grid, 160 by default.
const QString kHistoryHeightKey = QStringLiteral("DBGridEh_LiShiJieSuanJiLu_Height");

// Every amount field starts at "0". A read-only one takes focus only by click, so Tab leaves it
// out of the chain.
QLineEdit *newAmountField(QWidget *parent, const QString &name, bool readOnly) {
  auto *field = new QLineEdit(QStringLiteral("0"), parent);
  field->setObjectName(name);
  field->setMaximumWidth(120);
  if (readOnly) {
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
  }
  return field;
}

} // namespace

TForm_XiaoShouKuan::TForm_XiaoShouKuan(const GeZhu &owner, QWidget *parent)
    : TForm_DialogTemplate(parent), owner_(owner) {
  setObjectName(QStringLiteral("Form_XiaoShouKuan"));
  setWindowTitle(QStringLiteral("销售款结算:") + owner.name);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setAttribute(Qt::WA_DeleteOnClose);
  buildLayout();
  setColumns();
  setCancelButton(BitBtn_Cancel);
  // The pickers get their start values before the signals below are connected, so this does not
  // trigger a query. The first query runs in FormShow.
  const QDateTime cutOff = DefaultCutOff(Now());
  DateTimePicker_EndDate->setDate(cutOff.date());
  DateTimePicker_EndTime->setTime(cutOff.time());

  // Single-shot with 300 ms: each date or time change restarts it, so a burst of edits gives one
  // query 300 ms after the last one.
  cutOffTimer_ = new QTimer(this);
  cutOffTimer_->setSingleShot(true);
  cutOffTimer_->setInterval(300);
  connect(cutOffTimer_, &QTimer::timeout, this, &TForm_XiaoShouKuan::BitBtn_QueryClick);
  const auto queryAfterTyping = [this] { cutOffTimer_->start(); };
  connect(DateTimePicker_EndDate, &QDateEdit::dateChanged, this, queryAfterTyping);
  connect(DateTimePicker_EndTime, &QTimeEdit::timeChanged, this, queryAfterTyping);
  connect(BitBtn_SetEndDt, &QPushButton::clicked, this, &TForm_XiaoShouKuan::BitBtn_SetEndDtClick);
  connect(BitBtn_Query, &QPushButton::clicked, this, &TForm_XiaoShouKuan::BitBtn_QueryClick);
  connect(BitBtn_PosPrint, &QPushButton::clicked, this, &TForm_XiaoShouKuan::BitBtn_PosPrintClick);
  connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_XiaoShouKuan::close);
  // Every keystroke in the rate recomputes commission and payout against the current draft_.
  connect(LabeledEdit_TiCheng, &QLineEdit::textChanged, this, &TForm_XiaoShouKuan::LabeledEdit_TiChengChange);
  connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_XiaoShouKuan::BitBtn_OKClick);
  connect(BitBtn_JSPrint, &QPushButton::clicked, this, &TForm_XiaoShouKuan::BitBtn_JSPrintClick);
  connect(BitBtn_ToWeb, &QPushButton::clicked, this, &TForm_XiaoShouKuan::N_ToWebClick);
  connect(N_PrintJieSuanDetail, &QAction::triggered, this, &TForm_XiaoShouKuan::N_PrintJieSuanDetailClick);
  connect(N_ToWeb, &QAction::triggered, this, &TForm_XiaoShouKuan::N_ToWebClick);
  connect(N_GridConfig, &QAction::triggered, this, &TForm_XiaoShouKuan::N_GridConfigClick);
  connect(N_PosPrint, &QAction::triggered, this, &TForm_XiaoShouKuan::N_PosPrintClick);
  // Moving to another settlement record reloads the contents grid below it.
  connect(DBGridEh_LiShiJieSuanJiLu, &DataGrid::currentRowChanged, this,
          &TForm_XiaoShouKuan::DBGridEh_LiShiJieSuanJiLuCellClick);
  connect(BitBtn_ToExcel, &QPushButton::clicked, this, &TForm_XiaoShouKuan::N_ToExcelClick);
  connect(N_ToExcel, &QAction::triggered, this, &TForm_XiaoShouKuan::N_ToExcelClick);
}

// FormDestroy itself returns at once for a window never shown or when MyDataModule is null.
TForm_XiaoShouKuan::~TForm_XiaoShouKuan() { FormDestroy(); }

// The window has WA_DeleteOnClose, so the returned pointer is valid only until the user closes it.
TForm_XiaoShouKuan *TForm_XiaoShouKuan::Open(const GeZhu &owner, QWidget *parent) {
  auto *window = new TForm_XiaoShouKuan(owner, parent);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void TForm_XiaoShouKuan::buildLayout() {
  // Created first because buildHistoryPage, called below, registers the history panel with it.
  sizes_ = new RememberedSizes(this);
  sizes_->windowSize(kWidthKey, 1020, kHeightKey, 737);
  Label_LastDt = new QLabel(this);
  Label_LastDt->setObjectName(QStringLiteral("Label_LastDt"));
  Label_LastDt->setAlignment(Qt::AlignCenter);
  QPalette red = Label_LastDt->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Label_LastDt->setPalette(red);
  DateTimePicker_EndDate = new QDateEdit(this);
  DateTimePicker_EndDate->setObjectName(QStringLiteral("DateTimePicker_EndDate"));
  SetUpPicker(DateTimePicker_EndDate, PickerShows::PaddedDay);
  DateTimePicker_EndTime = new QTimeEdit(this);
  DateTimePicker_EndTime->setObjectName(QStringLiteral("DateTimePicker_EndTime"));
  SetUpPicker(DateTimePicker_EndTime, PickerShows::TimeOfDay);
  BitBtn_SetEndDt = NamedButton(this, QStringLiteral("BitBtn_SetEndDt"), QStringLiteral("截止当前"));
  BitBtn_Query = NamedButton(this, QStringLiteral("BitBtn_Query"), QStringLiteral("查询"));
  BitBtn_PosPrint =
      NamedButton(this, QStringLiteral("BitBtn_PosPrint"), QStringLiteral("小票机打印结算信息"));
  BitBtn_Cancel = NamedButton(this, QStringLiteral("BitBtn_Cancel"), QStringLiteral("关闭"));

  auto *bar = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("截止时间："), this);
  label->setBuddy(DateTimePicker_EndDate);
  bar->addWidget(label);
  bar->addWidget(DateTimePicker_EndDate);
  bar->addWidget(DateTimePicker_EndTime);
  bar->addWidget(BitBtn_SetEndDt);
  bar->addWidget(BitBtn_Query);
  bar->addStretch();
  bar->addWidget(BitBtn_PosPrint);
  bar->addWidget(BitBtn_Cancel);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(buildStatisticsPage(), QStringLiteral("本次结算统计"));
  PageControl->addTab(buildLinesPage(), QStringLiteral("本次结算明细"));
  PageControl->addTab(buildAllTimePage(), QStringLiteral("全部进销存统计"));
  PageControl->addTab(buildHistoryPage(), QStringLiteral("历史结算记录"));
  // All of an owner's goods (thousands for a large one) are read when their
  // page is first shown, not with every settlement window.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    // The isOpen check makes the read happen once per window. Later queries do not refresh this
    // grid, so it keeps the figures read on first opening.
    if (page == JinXiaoCunPage && !DBGridEh_JinXiaoCun->isOpen())
      LoadAllJinXiaoCun();
  });

  auto *outer = new QVBoxLayout(this);
  outer->addWidget(Label_LastDt);
  outer->addLayout(bar);
  outer->addWidget(PageControl, 1);
}

QWidget *TForm_XiaoShouKuan::buildStatisticsPage() {
  auto *page = new QWidget(this);
  DBGridEh_TongJi = NewGrid(page, QStringLiteral("DBGridEh_TongJi"));
  LabeledEdit_TiCheng = newAmountField(page, QStringLiteral("LabeledEdit_TiCheng"), false);
  InstallAmountFilter(LabeledEdit_TiCheng, QStringLiteral("请输入数字!"));
  LabeledEdit_TiChengJinE = newAmountField(page, QStringLiteral("LabeledEdit_TiChengJinE"), true);
  LabeledEdit_QianKuan = newAmountField(page, QStringLiteral("LabeledEdit_QianKuan"), true);
  LabeledEdit_FanHuan = newAmountField(page, QStringLiteral("LabeledEdit_FanHuan"), true);
  Memo_BeiZhu = new QPlainTextEdit(page);
  Memo_BeiZhu->setObjectName(QStringLiteral("Memo_BeiZhu"));
  Memo_BeiZhu->setTabChangesFocus(true);
  Memo_BeiZhu->setMaximumHeight(60);
  BitBtn_OK = NamedButton(page, QStringLiteral("BitBtn_OK"), QStringLiteral("结算"));
  BitBtn_JSPrint = NamedButton(page, QStringLiteral("BitBtn_JSPrint"), QStringLiteral("打印结算报表"));
  BitBtn_ToExcel = NamedButton(page, QStringLiteral("BitBtn_ToExcel"), QStringLiteral("导出到Excel"));
  BitBtn_ToWeb = NamedButton(page, QStringLiteral("BitBtn_ToWeb"), QStringLiteral("导出到Web"));

  // Each addField puts label, field and unit in row 0, three columns each. Four fields use columns
  // 0 to 11 and leave column at 12, which takes the stretch. The remark then spans columns 1 to 11
  // (column - 1 = 11 wide).
  auto *fields = new QGridLayout;
  int column = 0;
  auto addField = [&](const QString &caption, QLineEdit *field, const QString &unit) {
    auto *label = new QLabel(caption, page);
    label->setBuddy(field);
    fields->addWidget(label, 0, column++, Qt::AlignRight);
    fields->addWidget(field, 0, column++);
    fields->addWidget(new QLabel(unit, page), 0, column++);
  };
  addField(QStringLiteral("提成比例："), LabeledEdit_TiCheng, QStringLiteral("%"));
  addField(QStringLiteral("提成金额："), LabeledEdit_TiChengJinE, QStringLiteral("元"));
  addField(QStringLiteral("租金欠款："), LabeledEdit_QianKuan, QStringLiteral("元"));
  addField(QStringLiteral("实际返还金额："), LabeledEdit_FanHuan, QStringLiteral("元"));
  fields->setColumnStretch(column, 1);
  auto *remarkLabel = new QLabel(QStringLiteral("结算备注："), page);
  remarkLabel->setBuddy(Memo_BeiZhu);
  fields->addWidget(remarkLabel, 1, 0, Qt::AlignRight | Qt::AlignTop);
  fields->addWidget(Memo_BeiZhu, 1, 1, 1, column - 1);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn_OK);
  buttons->addStretch();
  buttons->addWidget(BitBtn_JSPrint);
  buttons->addWidget(BitBtn_ToExcel);
  buttons->addWidget(BitBtn_ToWeb);

  auto *layout = new QVBoxLayout(page);
  layout->addWidget(DBGridEh_TongJi, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  // From the rate Enter goes on through the remark to "结算".
  setTabOrder(LabeledEdit_TiCheng, Memo_BeiZhu);
  setTabOrder(Memo_BeiZhu, BitBtn_OK);
  return page;
}

QWidget *TForm_XiaoShouKuan::buildLinesPage() {
  auto *page = new QWidget(this);
  // The print, export and grid-configuration commands hang off this grid's context menu.
  DBGridEh_MingXi = NewGrid(page, QStringLiteral("DBGridEh_MingXi"));
  N_PrintJieSuanDetail = AddGridMenuItem(DBGridEh_MingXi, QStringLiteral("N_PrintJieSuanDetail"),
                                         QStringLiteral("打印结算明细"));
  N_ToExcel = AddGridMenuItem(DBGridEh_MingXi, QStringLiteral("N_ToExcel"), QStringLiteral("导出到Excel"));
  N_ToWeb = AddGridMenuItem(DBGridEh_MingXi, QStringLiteral("N_ToWeb"), QStringLiteral("导出成网页"));
  AddGridMenuSeparator(DBGridEh_MingXi);
  N_GridConfig =
      AddGridMenuItem(DBGridEh_MingXi, QStringLiteral("N_GridConfig"), QStringLiteral("配置网格显示内容"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(DBGridEh_MingXi);
  return page;
}

QWidget *TForm_XiaoShouKuan::buildAllTimePage() {
  auto *page = new QWidget(this);
  DBGridEh_JinXiaoCun = NewGrid(page, QStringLiteral("DBGridEh_JinXiaoCun"));
  N_PosPrint =
      AddGridMenuItem(DBGridEh_JinXiaoCun, QStringLiteral("N_PosPrint"), QStringLiteral("用小票机打印列表"));
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(DBGridEh_JinXiaoCun);
  return page;
}

QWidget *TForm_XiaoShouKuan::buildHistoryPage() {
  auto *page = new QWidget(this);
  Splitter_LiShi = new QSplitter(Qt::Vertical, page);
  Splitter_LiShi->setObjectName(QStringLiteral("Splitter_LiShi"));
  DBGridEh_LiShiJieSuanJiLu = NewGrid(Splitter_LiShi, QStringLiteral("DBGridEh_LiShiJieSuanJiLu"));
  DBGridEh_JieSuanNeiRong = NewGrid(Splitter_LiShi, QStringLiteral("DBGridEh_JieSuanNeiRong"));
  Splitter_LiShi->addWidget(DBGridEh_LiShiJieSuanJiLu);
  Splitter_LiShi->addWidget(DBGridEh_JieSuanNeiRong);
  // The records keep their stored height; the contents take the rest.
  Splitter_LiShi->setStretchFactor(1, 1);
  // The callback gets the stored height, or 160. With the stretch factor above, the contents grid
  // takes the remaining space.
  sizes_->panel(kHistoryHeightKey, 160, DBGridEh_LiShiJieSuanJiLu, Qt::Vertical, [this](int height) {
    Splitter_LiShi->setSizes({height, height});
  });
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Splitter_LiShi);
  return page;
}

void TForm_XiaoShouKuan::setColumns() {
  // The field names have to match the columns returned by the statements in BitBtn_QueryClick,
  // LoadAllJinXiaoCun and DBGridEh_LiShiJieSuanJiLuCellClick. The lines grid uses the Chinese
  // column names of PeriodSalesStatement.
  DBGridEh_TongJi->setColumns({
      CountedColumn("wupin", "商品名称"),
      TextColumn("wupinnum", "条码编号", 110),
      MoneyColumn("WeiJieSuanJinE", "未结算金额"),
      QuantityColumn("WeiJieSuanCount", "未结算数量"),
      QuantityColumn("YiJieSuanCount", "已结算数量"),
      QuantityColumn("KuCun", "库存数量"),
      QuantityColumn("JinHuoCount", "累计上货数量"),
      QuantityColumn("YingKui", "盘点盈亏数量"),
  });
  DBGridEh_MingXi->setColumns({
      TextColumn("格子号", "格子号", 70),
      TextColumn("物品名称", "物品名称", 150),
      TextColumn("物品编号", "物品编号", 110),
      {.field = QStringLiteral("客户姓名"),
       .title = QStringLiteral("格主姓名"),
       .footer = GridFooterKind::Text,
       .footerFormat = QStringLiteral("累计："),
       .width = 90},
      MoneyColumn("单价", "单价", false),
      QuantityColumn("数量", "数量"),
      MoneyColumn("原金额", "原金额"),
      {.field = QStringLiteral("折扣"),
       .title = QStringLiteral("折扣"),
       .kind = GridColumnKind::Number,
       .width = 60},
      MoneyColumn("金额", "实际金额"),
      MoneyColumn("ChengBenJia", "成本价", false),
      MoneyColumn("ChengBenJinE", "成本金额"),
      MoneyColumn("LiRun", "利润"),
      TextColumn("ZhiFuShouDuan", "支付手段", 80),
      TextColumn("售货员", "导购员", 80),
      DateTimeColumn("销售时间", "销售时间"),
      TextColumn("备注", "备注", 150),
  });
  DBGridEh_JinXiaoCun->setColumns({
      CountedColumn("wupin", "商品名称"),
      TextColumn("wupinnum", "条码编号", 110),
      MoneyColumn("DanJia", "单价", false),
      MoneyColumn("WJXiaoShouJinE", "未结金额"),
      MoneyColumn("YJXiaoShouJinE", "已结金额"),
      MoneyColumn("XiaoShouJinE", "销售金额"),
      QuantityColumn("WJXiaoShouCount", "未结数量"),
      QuantityColumn("YJXiaoShouCount", "已结数量"),
      QuantityColumn("XiaoShouCount", "销售数量"),
      QuantityColumn("KuCun", "库存数量"),
      QuantityColumn("YingKui", "盘点盈亏数量"),
      QuantityColumn("JinHuoCount", "累计上货数量"),
  });
  DBGridEh_LiShiJieSuanJiLu->setColumns(SettlementRowColumns(QString(), false));
  DBGridEh_JieSuanNeiRong->setColumns({
      CountedColumn("WuPin", "物品名称"),
      TextColumn("WuPinNum", "条码编号", 110),
      MoneyColumn("JinE", "销售金额"),
      QuantityColumn("shuLiang", "销售数量", CurrentSettings()->MoneyFormat + QStringLiteral("件")),
  });
}

// For example "Form_XiaoShouKuan_DBGridEh_MingXi". The same key is used for load, save and
// ConfigGridColumns, so they stay in step.
QString TForm_XiaoShouKuan::layoutSection(const DataGrid *grid) const {
  return objectName() + QStringLiteral("_") + grid->objectName();
}

QDateTime TForm_XiaoShouKuan::cutOff() const {
  // Combines the two pickers as they stand now, which may be an edit the timer has not yet
  // queried.
  return QDateTime(DateTimePicker_EndDate->date(), DateTimePicker_EndTime->time());
}

void TForm_XiaoShouKuan::setCutOff(const QDateTime &cutOff) {
  {
    // Blocking both pickers keeps the two setters from starting cutOffTimer_. The blockers end
    // with the block, before the one direct query.
    const QSignalBlocker date(DateTimePicker_EndDate), time(DateTimePicker_EndTime);
    DateTimePicker_EndDate->setDate(cutOff.date());
    DateTimePicker_EndTime->setTime(cutOff.time());
  }
  BitBtn_QueryClick();
}

void TForm_XiaoShouKuan::showEvent(QShowEvent *event) {
  TForm_DialogTemplate::showEvent(event);
  // Later shows, such as a restore after minimising, skip FormShow.
  if (shown_)
    return;
  shown_ = true;
  FormShow();
}

void TForm_XiaoShouKuan::FormShow() {
  // The remembered size is the window's by now: centre it.
  if (const QScreen *screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
  PageControl->setCurrentIndex(TongJiPage);
  // Stored layouts are applied before HideCostColumns, so the cost-column rule wins over a stored
  // layout.
  for (DataGrid *grid : {DBGridEh_MingXi, DBGridEh_TongJi, DBGridEh_JinXiaoCun})
    LoadGridLayout(*grid, layoutSection(grid));
  HideCostColumns(*DBGridEh_MingXi);
  if (!HasQuanXian(Right::ConfigColumns))
    HideCommand(N_GridConfig);
  {
    // Blocked so the change slot does not run against the empty draft_ before the first query. A
    // blank stored rate is shown as "0".
    const QSignalBlocker quiet(LabeledEdit_TiCheng);
    LabeledEdit_TiCheng->setText(GetConfigStr(kRateKey, QStringLiteral("5")));
    if (LabeledEdit_TiCheng->text().trimmed().isEmpty())
      LabeledEdit_TiCheng->setText(QStringLiteral("0"));
  }
  BitBtn_QueryClick();
  // History is loaded only here, once per window.
  LoadJieSuanHistory();
}

void TForm_XiaoShouKuan::FormDestroy() {
  // A window never shown keeps its default sizes and layouts out of the stored settings.
  if (!shown_ || !MyDataModule)
    return;
  try {
    // Only a rate typedRate accepts is stored. A rate it rejects leaves the previously stored rate
    // in place.
    if (const auto rate = typedRate())
      SetConfigStr(kRateKey, FormatMoney(*rate));
  } catch (const std::exception &error) {
    // The settings are a convenience; closing must not fail on them.
    qWarning() << "settlement: rate not kept:" << error.what();
  }
  sizes_->store();
  for (DataGrid *grid : {DBGridEh_MingXi, DBGridEh_TongJi, DBGridEh_JinXiaoCun})
    SaveGridLayout(*grid, layoutSection(grid));
}

void TForm_XiaoShouKuan::BitBtn_QueryClick() {
  // All steps run under one RunCommand. A failure part-way leaves the earlier steps done, for
  // example draft_ renewed but the grids still showing the old period.
  RunCommand("querying a settlement:", [this] {
    Db &db = MyDataModule->db();
    draft_ = QuerySettlement(db, owner_, cutOff());
    Label_LastDt->setText(LastSettlementText(draft_.last));
    // The grids use draft_.cutOff as QuerySettlement returned it, not the pickers directly.
    const Statement lines = PeriodSalesStatement(owner_.id, draft_.cutOff);
    DBGridEh_MingXi->setQuery(db, lines.sql, lines.bindings);
    // Runs before the statistics query and, in LoadAllJinXiaoCun, before the all-time query, so
    // each grid that follows it reads sums as of now.
    BringSellSumsUpToDate(db);
    const Statement statistics = PeriodStatisticsStatement(owner_.id, draft_.cutOff);
    DBGridEh_TongJi->setQuery(db, statistics.sql, statistics.bindings);
    LabeledEdit_QianKuan->setText(FormatMoney(draft_.debt));
    // The time sort is applied only when there are rows.
    if (DBGridEh_MingXi->rowCount() > 0) {
      const int byTime = DBGridEh_MingXi->columnOfField(QStringLiteral("销售时间"));
      DBGridEh_MingXi->setSortMarker(byTime, Qt::AscendingOrder);
      DBGridEh_MingXi->model().sort(byTime, Qt::AscendingOrder);
    }
    // Recomputes commission and payout from the new draft_ and the rate as typed.
    LabeledEdit_TiChengChange();
  });
}

void TForm_XiaoShouKuan::BitBtn_SetEndDtClick() { setCutOff(Now()); }

void TForm_XiaoShouKuan::LabeledEdit_TiChengChange() {
  if (draft_.sales.isEmpty()) {
    // With no sales the commission is computed on zero, and payout is forced to 0 even when there
    // is a debt.
    SettlementAmounts none = ComputeSettlementAmounts(0, 0, draft_.debt);
    none.payout = 0;
    showAmounts(none);
    return;
  }
  // A rate that is not a percentage leaves the amounts as they were.
  if (!typedRate())
    return;
  // A copy is used so draft_.rate changes only when the user settles.
  SettlementDraft typed = draft_;
  typed.rate = LabeledEdit_TiCheng->text();
  // When amounts() yields nothing, the fields keep their previous values.
  if (const auto amounts = typed.amounts())
    showAmounts(*amounts);
}

std::optional<double> TForm_XiaoShouKuan::typedRate() const {
  const QString text = LabeledEdit_TiCheng->text();
  // A blank field skips the range check and goes straight to SettlementRate. A non-blank field
  // outside kPercentRange, or not a number, gives nothing.
  if (!text.trimmed().isEmpty() && !CheckedAmount(text, kPercentRange))
    return std::nullopt;
  return SettlementRate(text);
}

void TForm_XiaoShouKuan::showAmounts(const SettlementAmounts &amounts) {
  // amounts_ is what the receipt print-out, reports and workbook title use. The debt field is set
  // by the query, not here.
  amounts_ = amounts;
  LabeledEdit_TiChengJinE->setText(FormatMoney(amounts.commission));
  LabeledEdit_FanHuan->setText(FormatMoney(amounts.payout));
}

void TForm_XiaoShouKuan::BitBtn_OKClick() {
  // A cut-off still being typed: settle what the boxes show.
  if (cutOffTimer_->isActive()) {
    cutOffTimer_->stop();
    BitBtn_QueryClick();
  }
  draft_.rate = LabeledEdit_TiCheng->text();
  draft_.beiZhu = Memo_BeiZhu->toPlainText();
  try {
    CheckSettlement(draft_, Now());
    if (!typedRate())
      throw Refusal(kRateNotNumber);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    // A NothingToDo refusal closes the window. A rate refusal sends the user back to the rate
    // field.
    if (refusal.kind() == Refusal::Kind::NothingToDo)
      close();
    else if (refusal.text() == kRateNotNumber)
      LabeledEdit_TiCheng->setFocus();
    return;
  }
  const int answer =
      AskTiShi(QStringLiteral("是否在结算之前打印？"), TiShi_ButtonsYesNoCancel, TiShi_IconQuestion);
  if (answer == TiShi_Cancel)
    return;
  // Yes prints first and then saves, No saves without printing. A print failure is reported inside
  // BitBtn_JSPrintClick and does not stop the save.
  if (answer == TiShi_Yes)
    BitBtn_JSPrintClick();
  try {
    SaveSettlement(MyDataModule->db(), draft_);
  } catch (const Refusal &refusal) {
    ShowRefusal(refusal);
    if (refusal.kind() == Refusal::Kind::Changed)
      BitBtn_QueryClick();
    return;
  } catch (const DbError &e) {
    ShowCommandError(e, "settling:", kSettlementFailed);
    return;
  }
  ShowTiShi(kSettlementDone);
  // Closing deletes the window (WA_DeleteOnClose), which runs FormDestroy and stores the rate.
  close();
}

QStringList TForm_XiaoShouKuan::settlementPrintoutLines() const {
  // Uses the statistics grid's rows and amounts_ as last shown, not a fresh query.
  return SettlementXiaoPiaoLines(DBGridEh_TongJi->model(), {owner_.name, draft_.last, amounts_, draft_.cutOff,
                                                            CurrentSession().userName, Now()});
}

QStringList TForm_XiaoShouKuan::allTimePrintoutLines() const {
  return JinXiaoCunXiaoPiaoLines(DBGridEh_JinXiaoCun->model(), owner_.name, CurrentSession().userName, Now());
}

void TForm_XiaoShouKuan::BitBtn_PosPrintClick() {
  // With no statistics rows nothing prints and no message is shown.
  if (DBGridEh_TongJi->rowCount() == 0)
    return;
  printOut([this] { return settlementPrintoutLines(); });
}

void TForm_XiaoShouKuan::N_PosPrintClick() {
  if (DBGridEh_JinXiaoCun->rowCount() == 0)
    return;
  printOut([this] { return allTimePrintoutLines(); });
}

SettlementReportFacts TForm_XiaoShouKuan::reportFacts() const {
  // Only the dates of the period's begin and the cut-off go into the report.
  return {owner_.name, draft_.beginDt().date(), draft_.cutOff.date(), amounts_, Now()};
}

bool TForm_XiaoShouKuan::fillReport(SettlementReportKind kind, const QString &emptyMessage) {
  // Both grids must have rows; otherwise the caller's message is shown and nothing is filled.
  if (DBGridEh_MingXi->rowCount() == 0 || DBGridEh_TongJi->rowCount() == 0) {
    ShowTiShi(emptyMessage);
    return false;
  }
  const SettlementReportFacts facts = reportFacts();
  // All three report commands fill this shared report. Printing and web export then act on what
  // was filled last.
  Report &report = frxReport_BaoBiao();
  if (!FillSettlementReport(report, kind, facts, DBGridEh_MingXi->model(), DBGridEh_TongJi->model())) {
    ShowTiShiIcon(report.errorText(), TiShi_IconError);
    return false;
  }
  return true;
}

void TForm_XiaoShouKuan::BitBtn_JSPrintClick() {
  if (fillReport(SettlementReportKind::Statistics, kNothingToPrint))
    RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

void TForm_XiaoShouKuan::N_PrintJieSuanDetailClick() {
  if (fillReport(SettlementReportKind::Lines, kNothingToPrint))
    RunCommand("printing the report:", [this] { PrintBaoBiao(this); });
}

void TForm_XiaoShouKuan::N_ToWebClick() {
  if (!fillReport(SettlementReportKind::WebPage, kNothingToExport))
    return;
  ExportBaoBiaoAsWebPage(QStringLiteral("导出成网页"));
}

void TForm_XiaoShouKuan::N_ToExcelClick() {
  // Exports the lines grid as shown, with no row-count check and a title built from reportFacts.
  ExportGridToExcel(SettlementWorkbookTitle(reportFacts()), *DBGridEh_MingXi);
}

void TForm_XiaoShouKuan::N_GridConfigClick() {
  ConfigGridColumns(layoutSection(DBGridEh_MingXi), *DBGridEh_MingXi);
  // Applied again after configuration, so the cost columns are hidden again whatever the user
  // chose.
  HideCostColumns(*DBGridEh_MingXi);
}

// Not wrapped in RunCommand. It runs from the tab-change handler on first opening the all-time
// page.
void TForm_XiaoShouKuan::LoadAllJinXiaoCun() {
  Db &db = MyDataModule->db();
  BringSellSumsUpToDate(db);
  const Statement allTime = AllTimeStatement(owner_.id);
  DBGridEh_JinXiaoCun->setQuery(db, allTime.sql, allTime.bindings);
}

void TForm_XiaoShouKuan::LoadJieSuanHistory() {
  const Statement history = HistoryStatement(owner_.id);
  DBGridEh_LiShiJieSuanJiLu->setQuery(MyDataModule->db(), history.sql, history.bindings);
}

void TForm_XiaoShouKuan::DBGridEh_LiShiJieSuanJiLuCellClick() {
  const QDateTime jieZhiDt =
      FromStorageValue(DBGridEh_LiShiJieSuanJiLu->currentValue(QStringLiteral("JieZhiDt")));
  // With no current row or no stored cut-off, the contents grid keeps whatever it last showed.
  if (!jieZhiDt.isValid())
    return;
  Db &db = MyDataModule->db();
  const Statement content = SettlementContentStatement(db, owner_.id, jieZhiDt);
  DBGridEh_JieSuanNeiRong->setQuery(db, content.sql, content.bindings);
}
