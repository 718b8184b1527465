#pragma once
// How a report reaches the operator's eyes: the print preview, and opening an
// exported workbook in the desktop's program. Both go through one presenter,
// so tests put a recording one in place and no modal window ever waits for a
// click that no one makes.

#include <QPrintPreviewDialog>
#include <QString>

class QAction;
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
// preview window and the desktop.
ReportPresenter *SetReportPresenter(ReportPresenter *presenter);
ReportPresenter &CurrentReportPresenter();

// The preview window: Qt's print preview with its print and page set-up
// buttons, and an export button for web page, workbook and PDF. The export
// asks for the file through the prompt seam, proposing the report's export
// name.
class ReportPreviewDialog : public QPrintPreviewDialog {
  Q_OBJECT
public:
  enum class Format { Html, Xlsx, Pdf };

  ReportPreviewDialog(Report &report, QPrinter *printer, QWidget *parent = nullptr);

  QAction *exportAction(Format format) const;
  // Asks for a file and exports to it; false when cancelled or failed.
  bool exportAs(Format format);

private:
  void paintPages(QPrinter *printer);

  Report &report_;
  QAction *exportActions_[3] = {};
};
