#include "ui/settlement/SalesChartViews.h"

#include "data/MoneyFormat.h"
#include "ui/common/PieLegend.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>

namespace {

void clearChart(QChart &chart) {
  RemovePieLegend(chart);
  chart.removeAllSeries();
  for (QAbstractAxis *axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
}

// The amount as every grid and report shows it: rounded to the shop's
// money format, since the bar's label is its value.
double labelValue(double value) { return RoundMoney(value); }

} // namespace

void ShowPie(QChart &chart, const PieData &pie) {
  clearChart(chart);
  chart.setTitle(pie.title);
  auto *series = new QPieSeries(&chart);
  // The labels stand in a legend of their own beside the pie (PieLegend.h),
  // not on the slices; the legend sizes and places the pie.
  for (const ChartPoint &point : pie.slices)
    series->append(point.label, point.value);
  chart.addSeries(series);
  chart.legend()->setVisible(false);
  ShowPieLegend(chart, *series);
}

void ShowTrend(QChart &chart, const TrendData &trend) {
  clearChart(chart);
  chart.setTitle(trend.title);
  auto *amounts = new QBarSet(QStringLiteral("销售金额"));
  amounts->setLabelColor(Qt::black);
  QStringList labels;
  double lowest = 0, highest = 0;
  for (const ChartPoint &point : trend.bars) {
    amounts->append(labelValue(point.value));
    labels << point.label;
    lowest = std::min(lowest, point.value);
    highest = std::max(highest, point.value);
  }
  auto *series = new QBarSeries(&chart);
  series->append(amounts);
  series->setLabelsVisible(true);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  // Enough digits that a rounded amount shows all of them; the format drops
  // the zeros after the point.
  series->setLabelsPrecision(15);
  series->setLabelsFormat(QStringLiteral("@value元"));
  chart.addSeries(series);

  auto *bottom = new QBarCategoryAxis(&chart);
  bottom->append(labels);
  bottom->setTitleText(QString());
  chart.addAxis(bottom, Qt::AlignBottom);
  series->attachAxis(bottom);
  auto *left = new QValueAxis(&chart);
  left->setLabelFormat(QStringLiteral("%.0f"));
  chart.addAxis(left, Qt::AlignLeft);
  series->attachAxis(left);
  // Room above the highest bar for its amount.
  left->setRange(lowest * 1.15, highest > 0 ? highest * 1.15 : 1);
  left->applyNiceNumbers();
  chart.legend()->setVisible(false);
}
