/*
 * Runs the main window's maintenance commands on the data module's database: backup, restore,
 * clearing, compaction and running an SQL file. Each checks the operator's rights or asks for
 * confirmation first, picks a file through a dialog where one is needed, calls the data layer and
 * turns its result or exception into a prompt. A successful restore or clear restarts the program.
 * Failures of side steps, such as stamping the backup or reading the last backup folder, are only
 * logged and the command goes on.
 */
#include "ui/common/MaintenanceCommands.h"

#include "common/Gbk.h"
#include "common/Restart.h"
#include "common/Rights.h"
#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "data/RightsTree.h"
#include "data/Session.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/Upgrade.h"
#include "ui/common/CommandError.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringDecoder>

namespace {

constexpr int kMaintenanceRight = 0;

const QString kDatabaseFilter = QStringLiteral("mdb (*.mdb)");

bool confirmed(const QString &question, int icon) {
  return AskTiShi(question, TiShi_ButtonsYesNo, icon) == TiShi_Yes;
}

// The save dialog starts in the folder of the last backup.
QString proposedBackupPath(TMyDataModule &module, const QString &defaultName) {
  // Stays the program's folder when no last backup is stored, its folder no longer exists, or
  // reading the setting throws.
  QString folder = AppPath;
  try {
    const QString last = GetConfigStr(module.db(), SettingKey::BackDBPath.name, QString());
    if (!last.isEmpty() && QFileInfo(last).absoluteDir().exists())
      folder = QFileInfo(last).absolutePath();
  } catch (const std::exception &e) {
    qWarning() << "backup: last backup folder:" << e.what();
  }
  return QDir(folder).filePath(defaultName);
}

// SQL files are UTF-8; older ones came in the Chinese code page.
QString decodeSqlFile(const QByteArray &bytes) {
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8.decode(bytes);
  // Any invalid UTF-8 sequence makes the whole file decode as GBK; a file of plain ASCII decodes
  // the same either way.
  return utf8.hasError() ? FromGbk(bytes) : text;
}

// Why a whole-database operation failed, in the operator's words where the
// cause is one he can do something about.
QString failureReason(const std::exception &error) {
  const auto *dbError = dynamic_cast<const DbError *>(&error);
  if (!dbError)
    return QString::fromUtf8(error.what());
  // Only Busy gets a fixed message; other database errors give their own text and any other
  // exception its what().
  if (dbError->kind() == DbError::Kind::Busy)
    return QStringLiteral("数据库正被另一个程序或窗口占用，请稍后再试。");
  return dbError->text();
}

class WaitCursor {
public:
  // The override cursor is restored on every exit from the scope, including when the compaction
  // throws.
  WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

bool BackupDB(TMyDataModule &module) {
  const QDateTime now = Now();
  const QString defaultName = DefaultBackupFileName(now);
  try {
    // Written before the save dialog, so it happens even when the operator then cancels; a failed
    // stamp is only logged.
    StampBackup(module.db(), now, CurrentSession().userName, defaultName);
  } catch (const std::exception &e) {
    qWarning() << "backup: stamp:" << e.what();
  }

  QString target =
      PickSaveFile(QStringLiteral("数据备份"), proposedBackupPath(module, defaultName), kDatabaseFilter);
  if (target.isEmpty())
    return false;
  // A name typed without an extension gets .mdb, e.g. "backup" becomes "backup.mdb", and the
  // overwrite question then checks that final name.
  if (QFileInfo(target).suffix().isEmpty())
    target += ".mdb";
  if (QFileInfo::exists(target) &&
      !confirmed(QStringLiteral("该文件已经存在是否要覆盖？"), TiShi_IconQuestion))
    return false;

  bool pathStored = false;
  try {
    // False still means the copy was made; only its path could not be recorded, which the second
    // message tells the operator.
    pathStored = BackupDatabase(module, target);
  } catch (const std::exception &e) {
    qWarning() << "backup:" << e.what();
    ShowTiShiIcon(QStringLiteral("数据库备份失败！"), TiShi_IconError);
    return false;
  }
  if (pathStored)
    ShowTiShi(QStringLiteral("数据库备份成功！"));
  else
    ShowTiShi(
        QStringLiteral("数据库备份成功！\n但数据库正忙，没有记下这个备份文件的位置：恢复数据时请自己选择\n") +
        QDir::toNativeSeparators(target));
  return true;
}

bool N_BeiFenDataClick(TMyDataModule &module) {
  // The pause guard lives until BackupDB returns, so it covers the dialogs as well as the copy.
  ConnectionPauseGuard pause;
  return BackupDB(module);
}

bool MayClearOrRestore(const QString &rights) { return HasRight(rights, Right::Config); }

void N_HuiFuDataClick(TMyDataModule &module, const RestoreUpgrade &upgrade) {
  if (!MayClearOrRestore(CurrentSession().quanXian)) {
    ShowTiShiIcon(kNoRestoreRight, TiShi_IconError);
    return;
  }
  // All three questions must be answered yes; any no ends the command before a file is chosen.
  for (const QString &question : {QStringLiteral("确实要恢复数据？"), QStringLiteral("再次确实要恢复数据？"),
                                  QStringLiteral("再次再次确实要恢复数据？")})
    if (!confirmed(question, TiShi_IconQuestion))
      return;

  QString lastBackup;
  try {
    lastBackup = GetConfigStr(module.db(), SettingKey::BackDBPath.name, QString());
  } catch (const std::exception &e) {
    qWarning() << "restore: last backup:" << e.what();
  }
  const QString chosen = PickOpenFile(QStringLiteral("数据恢复"), lastBackup, kDatabaseFilter);
  if (chosen.isEmpty())
    return;

  // Stays CopyFailed when RestoreDatabase throws anything but UpgradeError, so the operator sees
  // the generic failure.
  RestoreResult result = RestoreResult::CopyFailed;
  try {
    result = RestoreDatabase(module, chosen, CurrentSession().userName, upgrade);
  } catch (const UpgradeError &e) {
    // The database is the one there was before the restore.
    ShowCommandError(e, "restore: upgrade:");
    return;
  } catch (const std::exception &e) {
    qWarning() << "restore:" << e.what();
  }
  switch (result) {
  case RestoreResult::Restored:
    // Only a restored database restarts the program; every other result leaves it running with a
    // message.
    RestartProgram();
    break;
  case RestoreResult::AccessFile:
    ShowTiShiIcon(kRestoreAccessFile, TiShi_IconError);
    break;
  case RestoreResult::NotABackup:
    ShowTiShiIcon(kRestoreNotABackup, TiShi_IconError);
    break;
  case RestoreResult::CopyFailed:
    ShowTiShiIcon(QStringLiteral("数据库恢复失败！"), TiShi_IconError);
    break;
  case RestoreResult::UpgradeFailed:
    ShowTiShiIcon(kUpgradeFailedText, TiShi_IconError);
    break;
  }
}

void N_ClearClick(TMyDataModule &module) {
  if (!MayClearOrRestore(CurrentSession().quanXian)) {
    ShowTiShiIcon(kNoClearRight, TiShi_IconError);
    return;
  }
  if (!confirmed(QStringLiteral("这将数据库中的所有记录，是否继续？"), TiShi_IconQuestion))
    return;
  try {
    ClearDatabase(module.db());
  } catch (const std::exception &e) {
    qWarning() << "clearing:" << e.what();
    // On failure the local database is closed before the message is shown.
    module.closeLocalDB();
    ShowTiShiIcon(QStringLiteral("清空数据库失败，没有清空任何记录。") + failureReason(e), TiShi_IconError);
    return;
  }
  ShowTiShi(QStringLiteral("数据已经清空，请重新登陆！"));
  // The restart follows the prompt, so the operator logs in again on the emptied database.
  RestartProgram();
}

void N_CRDBClick(TMyDataModule &module) {
  // Stays CompactNoFile when CompactDB throws, so any exception ends in the failure message.
  int result = CompactNoFile;
  try {
    WaitCursor wait;
    result = CompactDB(module, DBFileName, module.localDBPassword());
  } catch (const std::exception &e) {
    qWarning() << "compaction:" << e.what();
  }
  ShowTiShi(result == CompactDone ? QStringLiteral("数据库压缩修复完成！")
                                  : QStringLiteral("数据库压缩修复失败！"));
}

bool MayRunSqlFile(const QString &rights) { return HasRight(rights, kMaintenanceRight); }

void N_ExeSQLClick(TMyDataModule &module) {
  // Without the right the command ends silently, unlike restore and clear, which show a message.
  if (!MayRunSqlFile(CurrentSession().quanXian))
    return;
  if (!confirmed(QStringLiteral("确保执行的是官方发来的SQL文件！"), TiShi_IconError))
    return;
  const QString path = PickOpenFile(QStringLiteral("执行SQL语句"), AppPath, QStringLiteral("Text (*.txt)"));
  if (path.isEmpty())
    return;

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning().noquote() << "running an SQL file:" << path << file.errorString();
    ShowTiShiIcon(QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(path), TiShi_IconError);
    return;
  }
  // The whole file is read at once and handed to RunSqlFile as one text.
  const QString text = decodeSqlFile(file.readAll());
  try {
    RunSqlFile(module.db(), text);
  } catch (const std::exception &e) {
    ShowCommandError(e,
                     "running an SQL file:", QStringLiteral("执行失败，没有做任何修改。") + failureReason(e));
    return;
  }
  ShowTiShi(QStringLiteral("执行成功，请勿重复执行！！！"));
}
