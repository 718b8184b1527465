/*
 * Mails each listed owner a workbook. OwnerWorkbookMailJob parses the owner IDs once, reads the
 * owners, skips any without an address, and hands each remaining owner to the subclass's
 * mailOwner. Each subclass builds the file from its template through prepareWorkbook, fills it
 * inside withDb, sends it and reports the result. After the last owner, reportAllSent closes the
 * job.
 */
#include "members/WorkbookMailJobs.h"

#include "cubbies/StockWorkbook.h"
#include "data/Clock.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "members/OwnerSalesReport.h"
#include "workbooks/DataSetWorkbook.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// The workbook when there is one to attach.
QStringList attachment(const QString &workbook) {
  // Without the file, the mail goes out with no attachment. This happens when the template was
  // missing and the fill failed, since prepareWorkbook then copies nothing.
  return QFileInfo::exists(workbook) ? QStringList{workbook} : QStringList{};
}

} // namespace

OwnerWorkbookMailJob::OwnerWorkbookMailJob(MailJobSettings settings, const QString &ownerIds)
    : WorkbookMailJob(std::move(settings)), ownerIds_(ParseOwnerIDs(ownerIds)) {}

void OwnerWorkbookMailJob::ExecuteWorkbooks() {
  // All owners are read in one database call before the first mail goes out.
  const QList<MailOwner> owners = withDb([&](Db &db) { return ReadMailOwners(db, ownerIds_); });
  for (const MailOwner &owner : owners)
    if (!owner.email.isEmpty())
      mailOwner(owner);
  // Runs whatever the individual results were; a failed send only shows in that owner's status.
  reportAllSent();
}

void TThreadShangHuo::mailOwner(const MailOwner &owner) {
  const QString shop = settings().piaoTitle;
  const QString workbook =
      prepareWorkbook(owner.name, QStringLiteral("上货模板"), QStringLiteral("上货撤货模版.xlsx"));
  try {
    // Only errors derived from std::exception are caught; the owner's ID is passed as text.
    withDb([&](Db &db) { ExportShangHuoMoBan(db, workbook, QString::number(owner.id)); });
  } catch (const std::exception &e) {
    // The notice goes all the same; without a workbook it has no attachment.
    qWarning() << "restock workbook:" << e.what();
  }
  const int result = send(owner.email, QStringLiteral("来自 ") + shop + QStringLiteral(" 的上货通知"),
                          owner.name + QStringLiteral("你好，您在 ") + shop +
                              QStringLiteral(" 寄售的物品需要补货，请尽快补货！待补货物品列表在附件里面。"
                                             "特此通知。祝您身体健康,万事如意!"),
                          attachment(workbook));
  report(mailStatus(result, owner.name, QStringLiteral("的补货提醒邮件")));
}

void TThreadJinXiaoCun::mailOwner(const MailOwner &owner) {
  const QString shop = settings().piaoTitle;
  const QString workbook =
      prepareWorkbook(owner.name, QStringLiteral("进销存统计信息"), QStringLiteral("进销存模版.xlsx"));
  // The time is taken once, so the report's rows and the date in the mail text share one cut-off.
  const QDateTime now = Now();
  withDb([&](Db &db) {
    // The rows are exported inside the same withDb call that produced them. The try covers only
    // the export, so an error from OwnerSalesReport is not caught here.
    const auto rows = OwnerSalesReport(db, owner.id, now);
    try {
      ExportDataSetToExcel(*rows, workbook, QStringLiteral("进销存统计信息"), 1);
    } catch (const std::exception &e) {
      // The mail goes all the same; without a workbook it has no attachment.
      qWarning() << "sales workbook:" << e.what();
    }
  });
  const int result = send(owner.email, QStringLiteral("来自 ") + shop + QStringLiteral(" 销售数据"),
                          owner.name + QStringLiteral("你好，您在 ") + shop +
                              QStringLiteral(" 寄售的物品的销售数据在附件里面。截止日期为：") +
                              ToDisplayDateTime(now) + QStringLiteral("  特此通知。祝您身体健康,万事如意!"),
                          attachment(workbook));
  report(mailStatus(result, owner.name, QStringLiteral("的销售邮件")));
}
