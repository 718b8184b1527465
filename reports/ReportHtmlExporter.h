#pragma once
// Writes a laid-out report as a web page: one fixed-width table per report
// page, left-aligned, without background. Every text is escaped: names and
// remarks come from owners' own web entries.

#include "reports/ReportDocument.h"

#include <QString>

class ReportHtmlExporter {
public:
  explicit ReportHtmlExporter(const ReportDocument &document) : document_(document) {}
  QString toHtml() const;
  // Replaces the file (UTF-8) through a temporary one. Throws ReportExportError.
  void write(const QString &path) const;

private:
  const ReportDocument &document_;
};
