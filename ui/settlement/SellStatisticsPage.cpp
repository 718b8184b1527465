/*
 * Builds the sales statistics page: a query panel on the left (time range, cubby and owner boxes,
 * six statistic buttons and a quit button) and five tabbed sub-pages holding eight grids. Three
 * sub-pages pair an owner grid with a second grid in a splitter, and each such splitter's left
 * width is tracked in splits_ under its own setting name. setUp loads the grid layouts and
 * splitter widths once, and saveLayouts writes them back only after setUp has run. Each button
 * builds one or two statements and hands them to fill, which shows the sub-page and runs the
 * queries.
 */
#include "ui/settlement/SellStatisticsPage.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/SellSums.h"
#include "data/Settings.h"
#include "data/ShopSettings.h"
#include "settlement/SalesStatistics.h"
#include "ui/common/CommandError.h"
#include "ui/common/GridLayout.h"
#include "ui/common/GridView.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/SalesChoiceBoxes.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Prefix of every grid's layout section, e.g. "Form_SellManager_DBGridEh_TongJi" for the first
// grid.
const QString kFormName = QStringLiteral("Form_SellManager");

// One statistic grid: its object name, its grouping columns as field/title pairs, and the titles
// of its amount and quantity columns.
struct StatisticGrid {
  const char *name;
  QList<QPair<const char *, const char *>> groups; // field, title
  const char *jinE;
  const char *shuLiang;
};

// Grouping by goods name and barcode, shared by the period grid and both item grids of the
// settlement sub-pages.
const QList<QPair<const char *, const char *>> kItem = {{"WuPin", "物品名称"}, {"WuPinNum", "条码编号"}};

// Columns come out as the groups at 120 pixels each, then JinE as summed money, then ShuLiang as
// summed quantity. The first group column carries the row-count footer, so groups must not be
// empty.
DataGrid *statisticGrid(QWidget *parent, const StatisticGrid &spec) {
  QList<GridColumn> columns;
  for (const auto &[field, title] : spec.groups)
    columns.append({.field = QString::fromLatin1(field), .title = QString::fromUtf8(title), .width = 120});
  columns.first().footer = GridFooterKind::Count;
  columns.first().footerFormat =
      QStringLiteral("累计：") + CurrentSettings()->MoneyFormat + QStringLiteral("笔");
  columns.append({.field = QStringLiteral("JinE"),
                  .title = QString::fromUtf8(spec.jinE),
                  .kind = GridColumnKind::Money,
                  .footer = GridFooterKind::Sum,
                  .width = 110});
  columns.append({.field = QStringLiteral("ShuLiang"),
                  .title = QString::fromUtf8(spec.shuLiang),
                  .kind = GridColumnKind::Quantity,
                  .footer = GridFooterKind::Sum,
                  .width = 110});
  auto *grid = new DataGrid(parent);
  grid->setObjectName(QString::fromLatin1(spec.name));
  grid->setColumns(columns);
  return grid;
}

// The section name ties a grid's saved layout to its object name, so renaming a grid orphans its
// stored layout.
QString sectionOf(const DataGrid *grid) { return kFormName + "_" + grid->objectName(); }

// What the grid needs to show all its columns side by side: their widths,
// its frame and a vertical scroll bar.
int columnsWidth(const DataGrid &grid) {
  // Example: visible columns of 120, 120, 110 and 110 give 460, plus twice a 1-pixel frame and a
  // 16-pixel scroll bar, which makes 478.
  int width = 0;
  for (int column = 0; column < grid.columnCount(); ++column)
    if (grid.isColumnVisible(column))
      width += grid.columnWidth(column);
  const QTableView &view = *grid.view();
  return width + 2 * view.frameWidth() +
         view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
}

} // namespace

SellStatisticsPage::SellStatisticsPage(QWidget *window) : QWidget(window) {
  setObjectName(QStringLiteral("TabSheet_TongJi"));
  // Every grid made here is recorded in grids_, which is the only list that grid(), setUp and
  // saveLayouts search.
  auto grid = [this](const StatisticGrid &spec) {
    DataGrid *made = statisticGrid(this, spec);
    grids_ << made;
    return made;
  };
  // Tabs are added in SubPage order, because fill uses the enum value directly as the tab index.
  PageControl_TongJi = new QTabWidget(this);
  PageControl_TongJi->setObjectName(QStringLiteral("PageControl_TongJi"));
  PageControl_TongJi->addTab(grid({"DBGridEh_TongJi", kItem, "累计销售金额", "累计销售数量"}),
                             QStringLiteral("时间段销售统计"));
  // splits_[0] is filled in by buildPair; splits_[1] and splits_[2] follow for the unsettled and
  // settled sub-pages.
  PageControl_TongJi->addTab(
      buildPair(grid({"DBGridEh_GeZhuXiaoShou", {{"KeHu", "格主"}}, "累计销售金额", "累计销售数量"}),
                grid({"DBGridEh_GeZiXiaoShou", {{"GeZi", "格子"}}, "累计销售金额", "累计销售数量"}),
                splits_[0], "Sell_DBGridEh_GeZhuXiaoShou"),
      QStringLiteral("时间段销售排名"));
  PageControl_TongJi->addTab(grid({"DBGridEh_DaoGou", {{"Seller", "导购员"}}, "销售金额", "销售数量"}),
                             QStringLiteral("时间段导购统计"));
  PageControl_TongJi->addTab(
      buildPair(grid({"DBGridEh_WeiJieSuanGeZhu", {{"KeHu", "格主"}}, "未结算金额", "未结算数量"}),
                grid({"DBGridEh_WeiJieSuanWuPin", kItem, "销售金额", "销售数量"}), splits_[1],
                "Sell_DBGridEh_WeiJieSuanGeZhu"),
      QStringLiteral("全部未结算统计"));
  PageControl_TongJi->addTab(
      buildPair(grid({"DBGridEh_YiJieSuanGeZhu", {{"KeHu", "格主"}}, "已结算金额", "已结算数量"}),
                grid({"DBGridEh_YiJieSuanWuPin", kItem, "销售金额", "销售数量"}), splits_[2],
                "Sell_DBGridEh_YiJieSuanGeZhu"),
      QStringLiteral("全部已结算统计"));

  // The query panel starts 250 pixels wide, and the tabs take any extra width because of their
  // stretch factor.
  auto *split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(buildQueryPanel(window));
  split->addWidget(PageControl_TongJi);
  split->setStretchFactor(1, 1);
  split->setSizes({250, 800});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);
}

// The lambda captures split by reference. This holds because split is an element of the member
// array splits_, which lives as long as the page. Every drag stores the owner grid's new width,
// which saveLayouts later writes.
QWidget *SellStatisticsPage::buildPair(DataGrid *owners, DataGrid *other, OwnerSplit &split,
                                       const char *setting) {
  split.splitter = new QSplitter(Qt::Horizontal, this);
  split.splitter->addWidget(owners);
  split.splitter->addWidget(other);
  split.splitter->setStretchFactor(1, 1);
  split.setting = setting;
  connect(split.splitter, &QSplitter::splitterMoved, this,
          [&split] { split.width = split.splitter->sizes().constFirst(); });
  return split.splitter;
}

// window is only used by the quit button, which closes it.
QWidget *SellStatisticsPage::buildQueryPanel(QWidget *window) {
  auto *panel = new QWidget(this);
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("按销售时间统计")}, panel);
  ComboBox_GeZi = new QComboBox(panel);
  ComboBox_GeZi->setObjectName(QStringLiteral("ComboBox_TongJiGeZi"));
  ComboBox_KeHu = new QComboBox(panel);
  ComboBox_KeHu->setObjectName(QStringLiteral("ComboBox_TongJiKeHu"));

  auto *layout = new QVBoxLayout(panel);
  layout->addWidget(GroupBox_Time);
  layout->addWidget(new QLabel(QStringLiteral("格子号："), panel));
  layout->addWidget(ComboBox_GeZi);
  layout->addWidget(new QLabel(QStringLiteral("格主姓名："), panel));
  layout->addWidget(ComboBox_KeHu);
  const struct {
    const char *name, *caption;
    void (SellStatisticsPage::*handler)();
  } buttons[] = {{"BitBtn_WeiJieSuan", "全部未结算统计", &SellStatisticsPage::BitBtn_WeiJieSuanClick},
                 {"BitBtn_PaiMing", "时间段销售排名", &SellStatisticsPage::BitBtn_PaiMingClick},
                 {"BitBtn_GeZiTongJi", "时间段分格子销售统计", &SellStatisticsPage::BitBtn_GeZiTongJiClick},
                 {"BitBtn_GeZhuTongJi", "时间段分格主销售统计", &SellStatisticsPage::BitBtn_GeZhuTongJiClick},
                 {"BitBtn_DaoGou", "时间段导购统计", &SellStatisticsPage::BitBtn_DaoGouClick},
                 {"BitBtn_YiJieSuan", "全部已结算统计", &SellStatisticsPage::BitBtn_YiJieSuanClick}};
  // The table's order is the buttons' top-to-bottom order. Auto-default is turned off so that none
  // of them acts as a dialog's default button.
  for (const auto &b : buttons) {
    auto *button = new QPushButton(QString::fromUtf8(b.caption), panel);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, b.handler);
    layout->addWidget(button);
  }
  auto *quit = new QPushButton(QStringLiteral("退出"), panel);
  quit->setObjectName(QStringLiteral("BitBtn_TongJiQuit"));
  quit->setAutoDefault(false);
  connect(quit, &QPushButton::clicked, window, &QWidget::close);
  layout->addWidget(quit);
  layout->addStretch();
  return panel;
}

// findChild searches all descendants by object name and returns null when nothing matches.
QPushButton *SellStatisticsPage::button(const QString &name) const { return findChild<QPushButton *>(name); }

// A linear search over grids_ that returns null for an unknown name; the handlers below pass only
// names set in the constructor.
DataGrid *SellStatisticsPage::grid(const QString &name) const {
  for (DataGrid *grid : grids_)
    if (grid->objectName() == name)
      return grid;
  return nullptr;
}

void SellStatisticsPage::fillChoices(const QStringList &cubbies, const QList<OwnerChoice> &owners) {
  FillGeZiBox(ComboBox_GeZi, cubbies);
  FillKeHuBox(ComboBox_KeHu, owners);
}

// Guarded by setUp_, so repeated visits do not reload layouts over what the user has changed
// since.
void SellStatisticsPage::setUp() {
  if (setUp_)
    return;
  setUp_ = true;
  for (DataGrid *grid : grids_)
    LoadGridLayout(*grid, sectionOf(grid));
  for (OwnerSplit &split : splits_) {
    // A missing setting falls back to 600 pixels for the owner grid, and the second grid also
    // starts at 600.
    split.width = GetConfigInt(MyDataModule->db(), QString::fromLatin1(split.setting), 600);
    split.splitter->setSizes({split.width, 600});
    // The owner list gives way to the list beside it before any of that
    // list's columns leaves the screen.
    auto *other = static_cast<DataGrid *>(split.splitter->widget(1));
    other->setMinimumWidth(columnsWidth(*other));
  }
}

// Saving before setUp would overwrite stored layouts and widths with defaults that were never
// loaded.
void SellStatisticsPage::saveLayouts() const {
  if (!setUp_)
    return;
  for (const DataGrid *grid : grids_)
    SaveGridLayout(*grid, sectionOf(grid));
  for (const OwnerSplit &split : splits_)
    SetConfigInt(MyDataModule->db(), QString::fromLatin1(split.setting), split.width);
}

// The tab switch happens before any query, so the sub-page shows even when a query fails.
void SellStatisticsPage::fill(SubPage page, const QList<QPair<DataGrid *, Statement>> &grids) {
  PageControl_TongJi->setCurrentIndex(page);
  try {
    // The sums are ensured before any grid query runs. A DbError stops the remaining grids, and
    // grids already set keep their new query.
    EnsureSellSums(MyDataModule->db());
    for (const auto &[grid, statement] : grids)
      grid->setQuery(MyDataModule->db(), statement.sql, statement.bindings);
  } catch (const DbError &e) {
    ShowCommandError(e, "computing sales statistics:");
  }
}

// false selects unsettled lines; BitBtn_YiJieSuanClick passes true for settled ones.
void SellStatisticsPage::BitBtn_WeiJieSuanClick() {
  fill(WeiJieSuan, {{grid("DBGridEh_WeiJieSuanGeZhu"), SettlementOwnersStatement(false)},
                    {grid("DBGridEh_WeiJieSuanWuPin"), SettlementItemsStatement(false)}});
}

void SellStatisticsPage::BitBtn_YiJieSuanClick() {
  fill(YiJieSuan, {{grid("DBGridEh_YiJieSuanGeZhu"), SettlementOwnersStatement(true)},
                   {grid("DBGridEh_YiJieSuanWuPin"), SettlementItemsStatement(true)}});
}

void SellStatisticsPage::BitBtn_PaiMingClick() {
  // The range is read once, so both ranking grids use the same period.
  const TimeRange range = GroupBox_Time->range();
  fill(PaiMing, {{grid("DBGridEh_GeZhuXiaoShou"), OwnerRankingStatement(range)},
                 {grid("DBGridEh_GeZiXiaoShou"), GeZiRankingStatement(range)}});
}

void SellStatisticsPage::BitBtn_GeZiTongJiClick() {
  // This handler and BitBtn_GeZhuTongJiClick fill the same grid, so the last statistic run
  // replaces the other.
  fill(TongJi, {{grid("DBGridEh_TongJi"), ItemSalesByGeZiStatement(MyDataModule->db(), GroupBox_Time->range(),
                                                                   ChosenGeZi(ComboBox_GeZi))}});
}

void SellStatisticsPage::BitBtn_GeZhuTongJiClick() {
  fill(TongJi, {{grid("DBGridEh_TongJi"), ItemSalesByKeHuStatement(MyDataModule->db(), GroupBox_Time->range(),
                                                                   ChosenKeHu(ComboBox_KeHu))}});
}

void SellStatisticsPage::BitBtn_DaoGouClick() {
  fill(DaoGou, {{grid("DBGridEh_DaoGou"), SellerStatement(GroupBox_Time->range())}});
}
