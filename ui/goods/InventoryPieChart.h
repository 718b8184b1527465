#pragma once
// The pie of the inventory statistics: the stock per category, each slice's
// category and share in the legend beside it (PieLegend.h), without axes,
// zoom or panning.

#include "goods/InventoryStatistics.h"

class QChartView;
class QWidget;

// The chart "物品数量分类统计", still empty.
QChartView *CategoryPieView(QWidget *parent = nullptr);

// Replaces the chart's series with one slice per entry, coloured by the
// chart's theme, and its legend with one of these slices.
void ShowCategoryPie(QChartView &view, const QList<PieSlice> &slices);
