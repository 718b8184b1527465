/*
 * Decides at start-up whether to offer a compaction, and runs it when the operator agrees.
 * CompactReminderDue compares the stored date with now. CheckCompactReminder reads the setting,
 * asks the operator, calls CompactDB and reports success or failure.
 */
#include "app/CompactReminder.h"

#include "data/Clock.h"
#include "data/DateText.h"
#include "data/GlobalVar.h"
#include "data/Maintenance.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "ui/common/CommandError.h"

#include <QDebug>

#include <cmath>
#include <stdexcept>

namespace {

constexpr double kReminderDays = 30;
// Milliseconds per day, used to turn msecsTo's result into days.
constexpr double kMsPerDay = 24.0 * 60 * 60 * 1000;

} // namespace

bool CompactReminderDue(const QString &lastCompaction, const QDateTime &now) {
  const QDateTime last = FromStorageText(lastCompaction.trimmed());
  if (!last.isValid())
    throw std::invalid_argument("CampactAccessDt is not a date: " + lastCompaction.toStdString());
  // The absolute value makes a date 31 days in the future count too. The test is strictly greater,
  // so a gap of exactly 30 days is not yet due.
  return std::abs(double(last.msecsTo(now))) / kMsPerDay > kReminderDays;
}

void CheckCompactReminder(TMyDataModule &module) {
  try {
    const QDateTime now = Now();
    // The default is today's date in display form, so a database without the setting gives a gap
    // of zero days.
    const QString last =
        GetConfigStr(module.db(), SettingKey::CompactAccessDt.name, ToDisplayDate(now.date()));
    if (!CompactReminderDue(last, now))
      return;
  } catch (const std::exception &e) {
    // The reminder is a convenience: it waits for the next start.
    qWarning() << "compaction reminder:" << e.what();
    return;
  }
  if (AskTiShi(QStringLiteral("请定期压缩修复数据库，点击是开始压缩修复数据库。"), TiShi_ButtonsYesNo,
               TiShi_IconQuestion) != TiShi_Yes)
    return;
  const QString failed = QStringLiteral("数据库压缩修复失败！");
  try {
    // Only CompactDone counts as success; any other result falls through to the error message
    // below.
    if (CompactDB(module, DBFileName, module.localDBPassword()) == CompactDone) {
      ShowTiShi(QStringLiteral("数据库压缩修复完成，点击是直接进入。"));
      return;
    }
  } catch (const std::exception &e) {
    ShowCommandError(e, "compaction:", failed);
    return;
  }
  ShowTiShiIcon(failed, TiShi_IconError);
}
