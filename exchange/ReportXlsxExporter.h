#pragma once
// Writes a laid-out report as an Excel workbook (.xlsx) through libxlsxwriter:
// one sheet, the report's rows and columns as in the web page export, page
// breaks where the report's pages break, numbers kept as numbers.

#include "exchange/ReportDocument.h"

#include <QString>

class ReportXlsxExporter {
public:
  explicit ReportXlsxExporter(const ReportDocument &document) : document_(document) {}
  // Replaces the file through a temporary one. Throws ReportExportError.
  void write(const QString &path) const;

private:
  const ReportDocument &document_;
};
