#pragma once
// Printing a chart of the sales management window: the chart as it stands,
// scaled onto a landscape page of the report printer (BaoBiaoPrinterName),
// shown in Qt's print preview, where the operator prints it or picks another
// printer. Tests put their own preview in place, so nothing waits for a click.

#include <functional>

class QPrinter;
class QWidget;
class QChartView;

// Paints the chart onto the printer's page, as large as it fits, keeping its
// proportions. False when the printer would not start.
bool PaintChart(QChartView &view, QPrinter &printer);

// What shows a page to print: the printer set up, a routine painting onto it,
// the window it belongs to.
using ChartPreview =
    std::function<void(QPrinter &printer, const std::function<void(QPrinter &)> &paint, QWidget *parent)>;
// Installs a preview and returns the one it replaces; an empty one restores
// Qt's print preview.
ChartPreview SetChartPreview(ChartPreview preview);

// "打印" of a chart page.
void PrintChart(QChartView &view, QWidget *parent);
