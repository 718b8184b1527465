/*
 * Keeps one process-wide presenter pointer that SetReportPresenter swaps. When it is null, a
 * built-in presenter is used that opens files in the desktop's program and shows no preview.
 */
#include "reports/ReportPresenter.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class PlainPresenter : public ReportPresenter {
public:
  void preview(Report &, QPrinter &, QWidget *) override {}
  void openFile(const QString &path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

PlainPresenter plainPresenter;
ReportPresenter *currentPresenter = nullptr;

} // namespace

ReportPresenter *SetReportPresenter(ReportPresenter *presenter) {
  ReportPresenter *previous = currentPresenter;
  currentPresenter = presenter;
  return previous;
}

ReportPresenter &CurrentReportPresenter() { return currentPresenter ? *currentPresenter : plainPresenter; }
