#pragma once
// Drawing the sales management window's charts from their data: the pie of
// a period and the bars of a trend. Each call replaces what the chart showed.

#include "settlement/SalesCharts.h"

class QChart;

// One slice per entry, its text in a legend beside the pie; the title above.
void ShowPie(QChart &chart, const PieData &pie);

// One bar per month or day, its amount above it in the money format with
// "元"; the month or day labels along the bottom axis, which has no title.
void ShowTrend(QChart &chart, const TrendData &trend);
