#pragma once
// The contents of report objects: reading the reference syntax described in
// ReportTemplate.h, and turning values into the texts a report shows.

#include "reports/ReportTemplate.h"
#include "workbooks/WorkbookCell.h"

#include <QList>
#include <QString>
#include <QVariant>

// Splits contents into literal text and references. Throws
// ReportTemplateError for a bracket that holds anything but a reference.
QList<ReportTextPart> ParseReportText(const QString &contents);

// The contents written back with the reference syntax.
QString WriteReportText(const QList<ReportTextPart> &parts);

// True for the format names and number patterns a reference may carry.
bool IsReportFormat(const QString &format);

// A value as the report shows it under a format (see IsReportFormat); an
// empty format shows numbers plainly and dates in the program's own form. A
// value the format does not fit (a text under "money") is shown as it is.
QString FormatReportValue(const QVariant &value, const QString &format);

// The workbook cell of a value shown under a report format: money, currency
// and number patterns give number cells in that format, dates and times date
// cells, other values their own type (see WorkbookCellFor).
WorkbookCell ReportCellValue(const QVariant &value, const QString &format);
