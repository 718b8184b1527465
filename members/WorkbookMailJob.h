#pragma once
// A mail job that attaches a workbook per owner. Such jobs run one at a
// time, each in a folder of its own under "Files/temp" (the folders of the
// jobs before it are removed when it starts; its own workbooks stay until
// the next one starts), so one job's clean-up never takes another's files.
// Workbook names are made of the owner's name made safe for a file name.

#include "members/MailJob.h"

#include <QString>

class WorkbookMailJob : public MailJob {
public:
  using MailJob::MailJob;

  // The folder of this job's workbooks; empty before it runs.
  QString folder() const { return folder_; }

protected:
  // Waits for the workbook jobs before it, prepares the folder and runs
  // ExecuteWorkbooks.
  void Execute() final;
  virtual void ExecuteWorkbooks() = 0;

  // The folder's "【" + owner name + "】" + what + ".xlsx", a copy of the
  // template "Files/Excel/" + templateName when there is one (replacing a
  // file of that name).
  QString prepareWorkbook(const QString &ownerName, const QString &what, const QString &templateName);

private:
  QString folder_;
};

// The folder under which the workbook jobs keep theirs.
QString WorkbookJobsFolder(const QString &appPath);
