#include "ui/goods/InventoryPieChart.h"

#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>

QChartView *CategoryPieView(QWidget *parent) {
  auto *chart = new QChart;
  chart->setTitle(QStringLiteral("物品数量分类统计"));
  chart->legend()->setAlignment(Qt::AlignRight);
  auto *view = new QChartView(chart, parent);
  view->setObjectName(QStringLiteral("DBChart_WuPin"));
  view->setRenderHint(QPainter::Antialiasing);
  view->setRubberBand(QChartView::NoRubberBand);
  return view;
}

void ShowCategoryPie(QChartView &view, const QList<PieSlice> &slices) {
  QChart *chart = view.chart();
  chart->removeAllSeries();
  auto *series = new QPieSeries(chart);
  for (const PieSlice &slice : slices) {
    QPieSlice *shown = series->append(slice.label, slice.value);
    shown->setLabel(QStringLiteral("%1 %2%").arg(slice.label).arg(slice.share * 100, 0, 'f', 1));
    shown->setLabelVisible(true);
  }
  chart->addSeries(series);
}
