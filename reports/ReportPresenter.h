#pragma once
// How a report reaches the operator's eyes: the print preview, and opening an
// exported workbook in the desktop's program. Both go through one presenter:
// the windows install the preview window at start-up, tests put a recording
// one in place, so no modal window ever waits for a click that no one makes.

#include <QString>

class QPrinter;
class QWidget;
class Report;

class ReportPresenter {
public:
  virtual ~ReportPresenter() = default;
  // Shows the report for printing; returns when the operator is done.
  virtual void preview(Report &report, QPrinter &printer, QWidget *parent) = 0;
  // Opens an exported file in the desktop's program for it.
  virtual void openFile(const QString &path) = 0;
};

// Installs a presenter and returns the one it replaces; nullptr restores the
// plain one, which opens files in the desktop's program and previews nothing.
ReportPresenter *SetReportPresenter(ReportPresenter *presenter);
ReportPresenter &CurrentReportPresenter();
