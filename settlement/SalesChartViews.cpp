/*
 * Draws the prepared pie and trend data into a QChart that the caller keeps. Each Show function
 * first empties the chart of its series and axes, so one chart can show either kind in turn. It
 * then adds new series parented to the chart. The trend rounds its bars to two decimals, names
 * them on a bottom category axis and scales them on a left value axis.
 */
#include "settlement/SalesChartViews.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <cmath>

namespace {

// removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
// deleted here to avoid leaking one per redraw.
void clearChart(QChart &chart) {
  chart.removeAllSeries();
  for (QAbstractAxis *axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
}

// At most two decimals, as the labels show them.
double labelValue(double value) { return std::round(value * 100) / 100; }

} // namespace

void ShowPie(QChart &chart, const PieData &pie) {
  clearChart(chart);
  chart.setTitle(pie.title);
  auto *series = new QPieSeries(&chart);
  for (const ChartPoint &point : pie.slices) {
    QPieSlice *slice = series->append(point.label, point.value);
    slice->setLabelVisible(true);
  }
  chart.addSeries(series);
  chart.legend()->setAlignment(Qt::AlignRight);
}

void ShowTrend(QChart &chart, const TrendData &trend) {
  clearChart(chart);
  chart.setTitle(trend.title);
  auto *amounts = new QBarSet(QStringLiteral("销售金额"));
  QStringList labels;
  for (const ChartPoint &point : trend.bars) {
    amounts->append(labelValue(point.value));
    labels << point.label;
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
  // The range taken from the series can start above zero when all bars are positive; pulling the
  // minimum down to 0 keeps bar heights comparable, while a negative month keeps its lower
  // minimum.
  if (!trend.bars.isEmpty())
    left->setMin(std::min(0.0, left->min()));
  chart.legend()->setVisible(false);
}
