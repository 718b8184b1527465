#pragma once
// The main window's database maintenance commands, with their questions,
// file dialogs and messages (all through the prompt seam). The work itself
// is in data/Maintenance.h.

#include "data/Maintenance.h"

#include <QString>

class TMyDataModule;

// Backup: "BackDt" and the log line, the save dialog with the dated default
// name, the overwrite question, the copy and its message. True when the
// backup file was written; when its path could not be remembered for the
// restore, the message says so and names the file. The main window's closing question calls it
// directly; the command is N_BeiFenDataClick.
bool BackupDB(TMyDataModule &module);

// "数据备份": BackupDB with the other connections of the program paused.
bool N_BeiFenDataClick(TMyDataModule &module);

// Restoring and clearing replace or wipe every sale of the shop: they are
// offered, and run, only for operators with the settings right.
bool MayClearOrRestore(const QString &rights);
inline const QString kNoRestoreRight = QStringLiteral("您没有恢复数据的权限，请联系管理员分配！");
inline const QString kNoClearRight = QStringLiteral("您没有清空数据的权限，请联系管理员分配！");
inline const QString kRestoreAccessFile =
    QStringLiteral("所选文件是Access格式的数据库（旧版软件的数据文件），本软件不能恢复这种格式的文件。\n"
                   "现在的数据没有任何改动。");
inline const QString kRestoreNotABackup = QStringLiteral(
    "所选文件不是本软件的数据备份（也可能是用另一个数据库密码加密的），本软件不能恢复这个文件。\n"
    "现在的数据没有任何改动。");

// "数据恢复": three questions, the backup file, the restore under a safety
// copy with the upgrade, then the program starts again. The upgrade is the
// schema upgrade in its after-restore mode (see RestoreUpgrade).
void N_HuiFuDataClick(TMyDataModule &module, const RestoreUpgrade &upgrade);

// "清空数据库" / "清空数据": the question, the clearing, the message and a
// restart. A clearing that fails (a write lock held elsewhere past the busy
// time, say) changes nothing and says so. Not offered once HasClearTestData
// is set.
void N_ClearClick(TMyDataModule &module);

// "压缩修复数据库": compacts the database and says how it went.
void N_CRDBClick(TMyDataModule &module);

// "执行SQL语句": runs a text file of SQL statements in one transaction. It
// can change any data, so it is offered (and runs) only for operators with
// the database maintenance right.
void N_ExeSQLClick(TMyDataModule &module);
bool MayRunSqlFile(const QString &rights);
