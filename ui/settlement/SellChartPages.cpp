/*
 * Builds the two chart tabs of the sales window, each a control panel beside a chart view. On the
 * pie page, "统计" passes the time range and the chosen field's index to LoadPie and draws the
 * result with ShowPie. On the trend page, choosing a year, a month or an owner passes a
 * TrendRequest to LoadTrend and draws the result with ShowTrend. fillChoices must fill the year
 * and owner boxes before the trend page can draw anything. Database errors are shown through
 * ShowCommandError. The print buttons hand each chart view to PrintChart, and the quit buttons
 * close the enclosing window.
 */
#include "ui/settlement/SellChartPages.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"
#include "ui/common/TimeRangeBox.h"
#include "ui/settlement/ChartPrinting.h"
#include "ui/settlement/SalesChartViews.h"
#include "ui/settlement/SalesChoiceBoxes.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The chart's title uses the parent's font at 14 points and bold. Animation is off, so each redraw
// appears at once. The view is created with the chart and displays it from then on.
QChartView *newChartView(QWidget *parent, const char *name, const QString &title) {
  auto *chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  QFont font = parent->font();
  font.setPointSize(14);
  font.setBold(true);
  chart->setTitleFont(font);
  auto *view = new QChartView(chart, parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

// autoDefault is off so that a button does not become the default button on focus and catch the
// Return key.
QPushButton *pageButton(QWidget *parent, const char *name, const QString &caption) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

} // namespace

// ---- the pie

SellPiePage::SellPiePage(QWidget *window) : QWidget(window) {
  setObjectName(QStringLiteral("TabSheet_Pie"));
  GroupBox_Time = new TimeRangeBox({.title = QStringLiteral("按销售时间统计")}, this);
  ComboBox_Field = new QComboBox(this);
  ComboBox_Field->setObjectName(QStringLiteral("ComboBox_Field"));
  ComboBox_Field->addItems(kPieFields);
  // No field is preselected, so "统计" refuses with kPieNoField until the user picks one.
  ComboBox_Field->setCurrentIndex(-1);
  QPushButton *tongJi = pageButton(this, "BitBtn_TongJi", QStringLiteral("统计"));
  connect(tongJi, &QPushButton::clicked, this, &SellPiePage::BitBtn_TongJiClick);
  BitBtn_Print = pageButton(this, "BitBtn_PiePrint", QStringLiteral("打印"));
  connect(BitBtn_Print, &QPushButton::clicked, this, &SellPiePage::BitBtn_PrintClick);
  QPushButton *quit = pageButton(this, "BitBtn_PieQuit", QStringLiteral("退出"));
  // The quit button closes the window passed in, not just this page.
  connect(quit, &QPushButton::clicked, window, &QWidget::close);
  DBChart_Pie = newChartView(this, "DBChart_Pie", kPieStartTitle);

  auto *panel = new QVBoxLayout;
  panel->addWidget(GroupBox_Time);
  panel->addWidget(new QLabel(QStringLiteral("统计字段："), this));
  panel->addWidget(ComboBox_Field);
  for (QPushButton *button : {tongJi, BitBtn_Print, quit})
    panel->addWidget(button);
  panel->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(panel);
  layout->addWidget(DBChart_Pie, 1);
}

QChart *SellPiePage::chart() const { return DBChart_Pie->chart(); }

// The combo box index goes to LoadPie as the field number, in the order of kPieFields.
void SellPiePage::BitBtn_TongJiClick() {
  if (ComboBox_Field->currentIndex() < 0) {
    ShowTiShi(kPieNoField);
    return;
  }
  try {
    ShowPie(*chart(), LoadPie(MyDataModule->db(), GroupBox_Time->range(), ComboBox_Field->currentIndex()));
  } catch (const DbError &e) {
    ShowCommandError(e, "computing the sales pie:");
  }
}

void SellPiePage::BitBtn_PrintClick() { PrintChart(*DBChart_Pie, window()); }

// ---- the trend

SellTrendPage::SellTrendPage(QWidget *window) : QWidget(window) {
  setObjectName(QStringLiteral("TabSheet_QuShi"));
  ComboBox_Year = new QComboBox(this);
  ComboBox_Year->setObjectName(QStringLiteral("ComboBox_Year"));
  ComboBox_Month = new QComboBox(this);
  ComboBox_Month->setObjectName(QStringLiteral("ComboBox_Month"));
  ComboBox_Month->addItems(kTrendMonths);
  ComboBox_KeHu = new QComboBox(this);
  ComboBox_KeHu->setObjectName(QStringLiteral("ComboBox_QuShiKeHu"));
  ComboBox_Year->setMinimumContentsLength(6);
  ComboBox_KeHu->setMinimumContentsLength(10);
  // Both boxes keep room for a minimum number of characters, so their widths stay steady when
  // their contents change.
  for (QComboBox *box : {ComboBox_Year, ComboBox_KeHu})
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // activated fires only on a user's choice, so filling the boxes in code does not draw a chart.
  for (QComboBox *box : {ComboBox_Year, ComboBox_Month, ComboBox_KeHu})
    connect(box, &QComboBox::activated, this, &SellTrendPage::ShowTrendChart);
  BitBtn_Print = pageButton(this, "BitBtn_QuShiPrint", QStringLiteral("打印"));
  connect(BitBtn_Print, &QPushButton::clicked, this, &SellTrendPage::BitBtn_PrintClick);
  QPushButton *quit = pageButton(this, "BitBtn_QuShiQuit", QStringLiteral("退出"));
  connect(quit, &QPushButton::clicked, window, &QWidget::close);
  DBChart_QuShi = newChartView(this, "DBChart_QuShi", QStringLiteral("销售趋势图"));

  auto *bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("选择时间："), this));
  bar->addWidget(ComboBox_Year);
  bar->addWidget(new QLabel(QStringLiteral("年"), this));
  bar->addWidget(ComboBox_Month);
  bar->addWidget(new QLabel(QStringLiteral("月"), this));
  bar->addSpacing(20);
  bar->addWidget(new QLabel(QStringLiteral("格主姓名："), this));
  bar->addWidget(ComboBox_KeHu);
  bar->addSpacing(20);
  bar->addWidget(BitBtn_Print);
  bar->addWidget(quit);
  bar->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(DBChart_QuShi, 1);
}

QChart *SellTrendPage::chart() const { return DBChart_QuShi->chart(); }

// Each year is stored as item data and read back by ShowTrendChart. The year is left unchosen, the
// month is reset to its first entry, and the owner box starts at "全部格主".
void SellTrendPage::fillChoices(const QList<int> &years, const QList<OwnerChoice> &owners) {
  ComboBox_Year->clear();
  for (int year : years)
    ComboBox_Year->addItem(QString::number(year), year);
  ComboBox_Year->setCurrentIndex(-1);
  ComboBox_Month->setCurrentIndex(0);
  FillKeHuBox(ComboBox_KeHu, owners);
}

// Refuses with kTrendNoYear until a year is chosen.
void SellTrendPage::ShowTrendChart() {
  if (ComboBox_Year->currentIndex() < 0) {
    ShowTiShi(kTrendNoYear);
    return;
  }
  // A month index of 0 or below becomes 0, and a higher index passes as is: index 3 gives month 3.
  // keHuName is the box's text even when the "all" row is chosen, while keHuId is then empty.
  TrendRequest request{.year = ComboBox_Year->currentData().toInt(),
                       .month = ComboBox_Month->currentIndex() > 0 ? ComboBox_Month->currentIndex() : 0,
                       .keHuId = ChosenKeHu(ComboBox_KeHu),
                       .keHuName = ComboBox_KeHu->currentText()};
  try {
    ShowTrend(*chart(), LoadTrend(MyDataModule->db(), request));
  } catch (const DbError &e) {
    ShowCommandError(e, "computing the sales trend:");
  }
}

// Prints the trend chart as it currently stands, with the top-level window as the parent.
void SellTrendPage::BitBtn_PrintClick() { PrintChart(*DBChart_QuShi, window()); }
