#pragma once
// Writes a laid-out report as an Excel workbook (.xlsx) through libxlsxwriter:
// one sheet, the report's rows and columns as in the web page export, page
// breaks where the report's pages break. A text that shows one value is a
// typed cell (WorkbookCell.h): money and counts numbers in the report's
// format, dates and times dates, keys texts.

#include "reports/ReportDocument.h"

#include <QString>

class ReportXlsxExporter {
public:
  explicit ReportXlsxExporter(const ReportDocument &document) : document_(document) {}
  // Replaces the file through a temporary one. Throws ReportExportError.
  void write(const QString &path) const;

private:
  const ReportDocument &document_;
};
