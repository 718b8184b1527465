#pragma once
// The print preview window of a report, and the presenter that shows it.

#include "reports/ReportPresenter.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QString>

#include <optional>

class QAction;
class QPrinter;
class QWidget;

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
  // The page the preview was last drawn on.
  std::optional<QPageLayout> shownPage_;
};

// Makes the preview window the program's way of showing reports (start-up
// does this; without it a report's preview shows nothing).
void InstallReportPreview();
