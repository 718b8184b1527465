#pragma once
// Writes a laid-out report as a PDF file, one PDF page per report page, the
// Chinese texts embedded with their fonts so they stay searchable.

#include "reports/ReportDocument.h"

#include <QString>

class ReportPdfExporter {
public:
  explicit ReportPdfExporter(const ReportDocument &document) : document_(document) {}
  // Replaces the file through a temporary one. Throws ReportExportError.
  void write(const QString &path) const;

private:
  const ReportDocument &document_;
};
