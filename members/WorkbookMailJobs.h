#pragma once
// The mail jobs that attach a workbook to each ticked owner with an e-mail
// address: the restock notice with the owner's stock workbook, and the
// sales and stock report. Each fills the owner's workbook through its own
// connection, attaches it when the file is there (filled or not) and sends;
// every mail gives its status text and the job ends with "邮件发送完成~".

#include "members/OwnerMailJobs.h"
#include "members/WorkbookMailJob.h"

#include <QList>
#include <QString>

// The owners of an ID list ("12,40") in turn, those with an address only.
class OwnerWorkbookMailJob : public WorkbookMailJob {
public:
  OwnerWorkbookMailJob(MailJobSettings settings, const QString &ownerIds);

protected:
  void ExecuteWorkbooks() final;
  // Fills the owner's workbook, sends it and reports.
  virtual void mailOwner(const MailOwner &owner) = 0;

private:
  QList<qint64> ownerIds_;
};

// "发送上货通知邮件": the stock workbook ("上货撤货模版") of each owner.
class TThreadShangHuo : public OwnerWorkbookMailJob {
public:
  using OwnerWorkbookMailJob::OwnerWorkbookMailJob;

protected:
  void mailOwner(const MailOwner &owner) override;
};

// "发送进销存邮件": each owner's sales and stock report (OwnerSalesReport).
class TThreadJinXiaoCun : public OwnerWorkbookMailJob {
public:
  using OwnerWorkbookMailJob::OwnerWorkbookMailJob;

protected:
  void mailOwner(const MailOwner &owner) override;
};
