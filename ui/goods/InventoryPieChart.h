#pragma once
// The pie of the inventory statistics: the stock per category, each slice
// marked with its category and its share, without axes, zoom or panning.

#include "goods/InventoryStatistics.h"

class QChartView;
class QWidget;

// The chart "物品数量分类统计", still empty.
QChartView *CategoryPieView(QWidget *parent = nullptr);

// Replaces the chart's series with one slice per entry, coloured by the
// chart's theme.
void ShowCategoryPie(QChartView &view, const QList<PieSlice> &slices);
