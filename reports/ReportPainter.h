#pragma once
// Paints laid-out report pages. Positions are millimetres, so the same pages
// come out alike on a printer, in a PDF file, in the preview and on an image.

#include "reports/ReportDocument.h"

#include <QPageLayout>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;

// A page layout of that paper size (millimetres, orientation from the
// shape) without margins: the report places everything itself.
QPageLayout ReportPageLayout(const QSizeF &pageSize);

// Paints one page. The painter's device has its origin at the paper's
// top-left corner; its resolution gives the scale.
void PaintReportPage(QPainter &painter, const ReportDocument &document, int page);

// Paints every page onto a paged device whose painter the caller has begun,
// starting a new device page for each report page after the first.
void PaintReportPages(QPainter &painter, QPagedPaintDevice &device, const ReportDocument &document);
