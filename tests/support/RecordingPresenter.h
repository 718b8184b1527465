#pragma once
// Print-outs shown in the preview, recorded as their texts, while one is
// alive.
#include "reports/Report.h"
#include "reports/ReportPresenter.h"

#include <QList>
#include <QStringList>

struct RecordingPresenter : ReportPresenter {
  RecordingPresenter() { previous = SetReportPresenter(this); }
  ~RecordingPresenter() override { SetReportPresenter(previous); }
  void preview(Report &report, QPrinter &, QWidget *) override { previewed.append(report.render().texts()); }
  void openFile(const QString &) override {}
  ReportPresenter *previous = nullptr;
  QList<QStringList> previewed;
};
