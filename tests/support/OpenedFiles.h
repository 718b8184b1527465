#pragma once
// Files an export would open in the desktop's program, recorded instead.
// Header only: the tests that use it link the reports library.

#include "reports/ReportPresenter.h"

#include <QStringList>

struct OpenedFiles : ReportPresenter {
  OpenedFiles() { previous = SetReportPresenter(this); }
  ~OpenedFiles() override { SetReportPresenter(previous); }
  void preview(Report &, QPrinter &, QWidget *) override {}
  void openFile(const QString &path) override { opened.append(path); }

  ReportPresenter *previous = nullptr;
  QStringList opened;
};
