// The till's panels, grids, buttons and status bar.
#include "ui/till/Form_Pos.h"

#include "common/GridFormat.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/GridLayout.h"
#include "ui/common/RememberedSizes.h"
#include "ui/till/PosSearchList.h"
#include "ui/till/PosSellGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Fallback sizes for the bottom panel's height and the button panel's width, used with the keys
// below through RememberedSizes.
constexpr int kDefaultBottomHeight = 240;
constexpr int kDefaultButtonPanelWidth = 530;
const QString kBottomHeightKey = QStringLiteral("Panel_ListBottom_Height");
const QString kButtonWidthKey = QStringLiteral("Panel_AnNiu_Width");

// Starts from the form's shared font, so labels, grids and buttons differ only in pixel size and
// weight.
QFont tillFont(int pixelSize, bool bold = false) {
  QFont font = FormFont();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// The field names here are the ones the key and edit code open by name. Footers count the lines
// under the first column and sum the ShuLiang and JinE columns.
QList<GridColumn> sellColumns() {
  return {
      {.field = QStringLiteral("WuPin"),
       .title = QStringLiteral("商品名称"),
       .footer = GridFooterKind::Count,
       .footerFormat = QStringLiteral("累计：#笔"),
       .width = 220},
      {.field = QStringLiteral("WuPinNum"), .title = QStringLiteral("条码编号"), .width = 130},
      {.field = QStringLiteral("GeZi"), .title = QStringLiteral("格子"), .width = 70},
      {.field = QStringLiteral("YuanDanJia"),
       .title = QStringLiteral("价格"),
       .kind = GridColumnKind::Money,
       .width = 90},
      {.field = QStringLiteral("ShuLiang"),
       .title = QStringLiteral("数量"),
       .kind = GridColumnKind::Number,
       .footer = GridFooterKind::Sum,
       .width = 70},
      {.field = QStringLiteral("ZheKou"),
       .title = QStringLiteral("折扣"),
       .kind = GridColumnKind::Number,
       .width = 60},
      {.field = QStringLiteral("JinE"),
       .title = QStringLiteral("金额"),
       .kind = GridColumnKind::Money,
       .footer = GridFooterKind::Sum,
       .width = 100},
      {.field = QStringLiteral("Seller"), .title = QStringLiteral("导购员"), .width = 100},
      {.field = QStringLiteral("BeiZhu"), .title = QStringLiteral("备注"), .width = 260},
  };
}

// Each grid's saved layout is filed under the window and grid object names joined by "_". Example:
// a window "W" and the grid "DBGridEh_Sell" give "W_DBGridEh_Sell". Renaming either object makes
// LoadGridLayout read a different section.
QString layoutSection(const QWidget *window, const QWidget *grid) {
  return window->objectName() + QStringLiteral("_") + grid->objectName();
}

} // namespace

// The order of steps matters here. buildListArea and buildBottomPanel create the sale grid, the
// scan box and the panels that sizes_ registers. restore() runs after both sizes are registered.
// The search list attaches only once the scan box and the sale grid exist.
void TForm_Pos::buildLayout() {
  sizes_ = new RememberedSizes(this);
  auto *central = new QWidget(this);
  auto *outer = new QVBoxLayout(central);
  outer->setContentsMargins(4, 4, 4, 0);

  Label_Top = new QLabel(CurrentSettings()->PosTopTxt, central);
  Label_Top->setObjectName(QStringLiteral("Label_Top"));
  Label_Top->setFont(tillFont(24, true));
  Label_Top->setAlignment(Qt::AlignCenter);
  outer->addWidget(Label_Top);

  // Only the list area takes extra height (stretch 1), and neither part can be dragged down to
  // nothing.
  auto *split = new QSplitter(Qt::Vertical, central);
  split->setObjectName(QStringLiteral("Splitter_List"));
  split->setChildrenCollapsible(false);
  split->addWidget(buildListArea());
  split->addWidget(buildBottomPanel());
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  // The 600 only marks the list's share; the splitter fits the given sizes to the space it has, so
  // the stored height is what counts.
  sizes_->panel(kBottomHeightKey, kDefaultBottomHeight, Panel_ListBottom, Qt::Vertical, [split](int height) {
    split->setSizes({600, height});
  });
  outer->addWidget(split, 1);
  setCentralWidget(central);
  sizes_->restore();

  // The search list floats over the sale grid, so it is the window's own.
  Panel_WuPinList = new PosSearchList(this);
  // The search grid has its own object name, so its layout is kept in a section apart from the
  // sale grid's.
  LoadGridLayout(*Panel_WuPinList->grid(), layoutSection(this, Panel_WuPinList->grid()));
  // Search failures are shown through the window's showFailure, since the list has no message of
  // its own.
  Panel_WuPinList->attach(Edit_TiaoMa, DBGridEh_Sell,
                          [this](const std::exception &error) { showFailure(error); });
  // Choosing a row in the search list adds that goods number to the sale, the same call a scan
  // ends in.
  connect(Panel_WuPinList, &PosSearchList::wuPinChosen, this,
          [this](const QString &wuPinNum) { AddWuPinToSell(wuPinNum); });
}

QWidget *TForm_Pos::buildListArea() {
  Panel_List = new QFrame(this);
  Panel_List->setObjectName(QStringLiteral("Panel_List"));
  auto *layout = new QVBoxLayout(Panel_List);
  layout->setContentsMargins(0, 0, 0, 0);
  buildSellGrid();
  layout->addWidget(DBGridEh_Sell);
  return Panel_List;
}

void TForm_Pos::buildSellGrid() {
  DBGridEh_Sell = new PosSellGrid(Panel_List);
  DBGridEh_Sell->setObjectName(QStringLiteral("DBGridEh_Sell"));
  DBGridEh_Sell->setColumns(sellColumns());
  DBGridEh_Sell->setFont(tillFont(16));
  // Gift lines stand out: they are on the receipt at no charge.
  DBGridEh_Sell->model().setRowColorRule([](const GridModel &model, int row) {
    // An invalid QColor sets no colour, so lines other than gifts keep the grid's usual colours.
    return model.value(row, QStringLiteral("ZengSongFlag")).toInt() == 1 ? MoneyGreenColor() : QColor();
  });
  // The saved layout is loaded after setColumns, so the columns it applies to already exist.
  LoadGridLayout(*DBGridEh_Sell, layoutSection(this, DBGridEh_Sell));
  DBGridEh_Sell->setTitleFontColor(QColor(0, 128, 0));
  DBGridEh_Sell->setRowHeight(35);
  DBGridEh_Sell->view()->horizontalHeader()->setFixedHeight(38);

  // The grid asks checkEditedValue about each typed value. Values that come back through
  // valueEntered go to storeEditedValue, which writes them and refreshes the list.
  DBGridEh_Sell->setValueCheck(
      [this](const QString &field, const QString &text) { return checkEditedValue(field, text); });
  connect(DBGridEh_Sell, &PosSellGrid::valueEntered, this, &TForm_Pos::storeEditedValue);
  // A click opens the clicked cell for editing through cellClicked, which checks the cashier's
  // rights first.
  connect(DBGridEh_Sell->view(), &QAbstractItemView::clicked, this, &TForm_Pos::cellClicked);
}

QWidget *TForm_Pos::buildBottomPanel() {
  Panel_ListBottom = new QFrame(this);
  Panel_ListBottom->setObjectName(QStringLiteral("Panel_ListBottom"));
  // The scan area takes the extra width, and the button panel keeps the width remembered under
  // kButtonWidthKey.
  auto *split = new QSplitter(Qt::Horizontal, Panel_ListBottom);
  split->setChildrenCollapsible(false);

  auto *scanArea = new QWidget(split);
  auto *scanLayout = new QVBoxLayout(scanArea);
  auto *label = new QLabel(QStringLiteral("商品条码："), scanArea);
  label->setFont(tillFont(18, true));
  Edit_TiaoMa = new QLineEdit(scanArea);
  Edit_TiaoMa->setObjectName(QStringLiteral("Edit_TiaoMa"));
  Edit_TiaoMa->setFont(tillFont(26, true));
  label->setBuddy(Edit_TiaoMa);
  // textEdited fires only on typing, not on text set by code, so only the cashier's keys start a
  // search.
  connect(Edit_TiaoMa, &QLineEdit::textEdited, this, &TForm_Pos::scanTextChanged);
  scanLayout->addWidget(label);
  scanLayout->addWidget(Edit_TiaoMa);
  scanLayout->addStretch();

  split->addWidget(scanArea);
  split->addWidget(buildButtonPanel());
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  sizes_->panel(kButtonWidthKey, kDefaultButtonPanelWidth, Panel_AnNiu, Qt::Horizontal, [split](int width) {
    split->setSizes({600, width});
  });

  auto *layout = new QHBoxLayout(Panel_ListBottom);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);
  return Panel_ListBottom;
}

QWidget *TForm_Pos::buildButtonPanel() {
  Panel_AnNiu = new QFrame(this);
  Panel_AnNiu->setObjectName(QStringLiteral("Panel_AnNiu"));
  auto *grid = new QGridLayout(Panel_AnNiu);
  // The name is the object name that button() and functionKey look buttons up by. A null handler
  // gets no click connection of its own, and live sets whether the button starts enabled.
  struct Command {
    const char *name;
    const char *caption;
    void (TForm_Pos::*handler)();
    bool live;
  };
  const Command commands[] = {
      {"BitBtn_JieZhang", "结账(Enter)", &TForm_Pos::BitBtn_JieZhangClick, true},
      {"BitBtn_GuaDan", "挂单(F2)", &TForm_Pos::GuaQiSell, true},
      {"BitBtn_QuDan", "取单(F3)", &TForm_Pos::QuGuaQiSell, true},
      {"BitBtn_QuXiao", "取消(F4)", &TForm_Pos::BitBtn_QuXiaoClick, true},
      {"BitBtn_QianXiang", "开钱箱(F5)", &TForm_Pos::BitBtn_QianXiangClick, true},
      {"BitBtn_ShuaKa", "刷卡(F6)", &TForm_Pos::BitBtn_ShuaKaClick, true},
      {"BitBtn_Delete", "删除(Del)", &TForm_Pos::BitBtn_DeleteClick, true},
      {"BitBtn_ZengPin", "置为赠品", &TForm_Pos::BitBtn_ZengPinClick, true},
      {"BitBtn_FaXinKa", "发新卡", &TForm_Pos::BitBtn_FaXinKaClick, true},
      {"BitBtn_ChongZhi", "会员充值", &TForm_Pos::BitBtn_ChongZhiClick, true},
      {"BitBtn_JiFen", "积分兑换", &TForm_Pos::BitBtn_JiFenClick, true},
      {"BitBtn_TuiHuo", "销售退货", &TForm_Pos::BitBtn_TuiHuoClick, true},
      {"BitBtn_ChaZhao", "查找(Home)", &TForm_Pos::BitBtn_ChaZhaoClick, true},
      {"BitBtn_JiaoBan", "交班", &TForm_Pos::BitBtn_JiaoBanClick, true},
      {"BitBtn_SheZhi", "设置", &TForm_Pos::BitBtn_SheZhiClick, true},
      {"BitBtn_LiKai", "离开(F11)", &TForm_Pos::BitBtn_LiKaiClick, true},
      {"BitBtn_TuiChu", "退出", nullptr, true},
  };
  // Buttons fill the grid row by row: index 5 goes to row 1, column 1, and the 17 commands take
  // rows 0 to 4, with one button on the last row.
  constexpr int kPerRow = 4;
  int index = 0;
  for (const Command &command : commands) {
    QPushButton *b = addButton(Panel_AnNiu, QString::fromLatin1(command.name),
                               QString::fromUtf8(command.caption), command.handler, command.live);
    grid->addWidget(b, index / kPerRow, index % kPerRow);
    ++index;
  }
  // BitBtn_TuiChu has no handler in the table, so its click goes straight to close, without the
  // scan-box refocus that addButton adds.
  connect(button(QStringLiteral("BitBtn_TuiChu")), &QPushButton::clicked, this, &QWidget::close);
  return Panel_AnNiu;
}

QPushButton *TForm_Pos::addButton(QWidget *parent, const QString &name, const QString &caption,
                                  void (TForm_Pos::*handler)(), bool live) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setFont(tillFont(16, true));
  b->setMinimumHeight(44);
  // The scan box keeps the focus while the buttons are clicked.
  b->setFocusPolicy(Qt::NoFocus);
  // With autoDefault off, Enter never presses a button; the window's key filter decides what Enter
  // does.
  b->setAutoDefault(false);
  b->setEnabled(live);
  // After every handler, the focus goes back to the scan box and its text is selected, ready for
  // the next scan.
  if (handler)
    connect(b, &QPushButton::clicked, this, [this, handler] {
      (this->*handler)();
      focusScanBox();
    });
  // buttons_ is the list button() searches, so only buttons made here can be found by name.
  buttons_.append(b);
  return b;
}

// Linear search by object name, returning nullptr when no button has that name.
QPushButton *TForm_Pos::button(const QString &name) const {
  for (QPushButton *b : buttons_)
    if (b->objectName() == name)
      return b;
  return nullptr;
}

// The version and user label sit on the left, Label_Info takes the spare width, and Label_ShangBi
// stays at the right edge as a permanent widget.
void TForm_Pos::buildStatusBar() {
  QStatusBar *bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  Label_Ver =
      new QLabel(QStringLiteral(" Tessaly经营管理系统") + QString::fromLatin1(kProgramVersion) +
                     QStringLiteral("    当前用户：") + CurrentSession().userName + QStringLiteral("|"),
                 bar);
  Label_Ver->setObjectName(QStringLiteral("Label_Ver"));
  Label_Time = new QLabel(bar);
  Label_Time->setObjectName(QStringLiteral("Label_Time"));
  Label_Info = new QLabel(bar);
  Label_Info->setObjectName(QStringLiteral("Label_Info"));
  Label_ShangBi = new QLabel(bar);
  Label_ShangBi->setObjectName(QStringLiteral("Label_ShangBi"));
  bar->addWidget(Label_Ver);
  bar->addWidget(Label_Time);
  bar->addWidget(Label_Info, 1);
  bar->addPermanentWidget(Label_ShangBi);
}
