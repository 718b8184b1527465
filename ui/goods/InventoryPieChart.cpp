#include "ui/goods/InventoryPieChart.h"

#include "ui/common/PieLegend.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>

QChartView *CategoryPieView(QWidget *parent) {
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("物品数量分类统计"));
  // The pie's own legend stands beside it in place of Qt's.
  chart->legend()->setVisible(false);
  auto *view = new QChartView(chart, parent);
  view->setObjectName(QStringLiteral("DBChart_WuPin"));
  view->setRenderHint(QPainter::Antialiasing);
  view->setRubberBand(QChartView::NoRubberBand);
  return view;
}

void ShowCategoryPie(QChartView &view, const QList<PieSlice> &slices) {
  QChart &chart = *view.chart();
  RemovePieLegend(chart);
  chart.removeAllSeries();
  auto *series = new QPieSeries(&chart);
  // The labels stand in the legend, not on the slices, where small
  // neighbours would lie on each other and a long category be cut short.
  for (const PieSlice &slice : slices)
    series->append(QStringLiteral("%1 %2%").arg(slice.label).arg(slice.share * 100, 0, 'f', 1), slice.value);
  chart.addSeries(series);
  ShowPieLegend(chart, *series);
}
