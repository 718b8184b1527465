#pragma once
// Lays a template out into pages with its data: lists and their detail lists
// row by row, bands kept whole (a band that does not fit starts a new page),
// headers repeated at the top of each new page, page header and footer on
// every page. Texts that a window set by object name replace the objects'
// contents and are printed as they are, never read as references.

#include "reports/ReportData.h"
#include "reports/ReportDocument.h"
#include "reports/ReportTemplate.h"

#include <QHash>
#include <QSizeF>
#include <QString>

// texts: object name (compared without case) -> text. An empty pageSize
// lays out on the template's paper; another size (the printer's, after a
// page set-up) keeps the template's margins.
ReportDocument RenderReport(const ReportTemplate &report, const ReportData &data,
                            const QHash<QString, QString> &texts = {}, const QSizeF &pageSize = QSizeF());
