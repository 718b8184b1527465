#pragma once
// Keeping the database file: dated backups, restoring one, the one-time
// clearing when the shop goes live, compaction, and running an SQL text file
// sent by the maker. Every change of the file as a whole runs with the other
// connections of the program paused (ConnectionPause.h) and goes through
// DbFiles.h, so the live file is only ever replaced by a rename.

#include "data/SqlFile.h"
#include "data/Upgrade.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class Db;
class TMyDataModule;

// ---- backup

// "TSY[V9.43][2011-08-25 14：30：05].mdb": the time with full-width colons,
// so the name is valid on every file system the shop may copy it to.
QString DefaultBackupFileName(const QDateTime &now);

// Written before the file dialog, also when the operator then cancels:
// "BackDt" (the time and program version; the copy carries it, so every
// backup knows when and by which version it was made) and the log line.
void StampBackup(Db &db, const QDateTime &now, const QString &operatorName, const QString &defaultName);

// Copies the module's live database into targetPath with the online backup
// (the connection stays open) and stores the path as "BackDBPath". Refuses
// the live file itself. Raises when the copy fails; targetPath is then as it
// was. A complete copy whose path could not be stored (another connection
// held the write lock past the busy time) returns false: the backup is
// whole, only the restore will not offer it.
bool BackupDatabase(TMyDataModule &module, const QString &targetPath);

// ---- restore

// The schema upgrade run on the restored file. It reopens the module's
// connection, brings the file to the program's version or, on failure or a
// file newer than the program, puts the safety copy (SafetyCopyPath) back,
// deletes it and throws an UpgradeError that says why. True when the
// restored file is now the database. It must not restart the program: the
// restore does, after its log line.
using RestoreUpgrade = std::function<bool(TMyDataModule &module)>;

// RunUpgradeDB in its after-restore mode, with its request to restart taken
// as the sign of success (it asks only then) instead of restarting.
RestoreUpgrade UpgradeAfterRestore(UpgradeHooks hooks);

enum class RestoreResult {
  Restored,      // the backup is the database now; the program must restart
  AccessFile,    // an Access database, which this program cannot read: nothing was touched
  NotABackup,    // no database of this program that its key opens (an empty file, random
                 // bytes, another program's database): nothing was touched
  CopyFailed,    // the database is as it was; the caller says so
  UpgradeFailed, // the upgrade put the previous file back without a reason
};

// Puts the backup file in place of the module's database (DBFileName) under
// a safety copy, runs the upgrade on it and writes the log line into the
// restored file. The module's connection is open again on return. An upgrade
// that throws (UpgradeError) has its error thrown on, with the previous
// file back in place.
RestoreResult RestoreDatabase(TMyDataModule &module, const QString &backupPath, const QString &operatorName,
                              const RestoreUpgrade &upgrade);

// ---- clearing

// Empties the business tables in one transaction: the settings, rights,
// operators, stored files, translations and the version row stay, and so
// do the top-level member categories; the goods-number and sale-number
// counters restart at 1. Sets "HasClearTestData". Raises (with everything
// rolled back) on failure.
void ClearDatabase(Db &db);

// Whether the database has been cleared once (the clearing commands are
// then no longer offered).
bool HasClearTestData(Db &db);

// ---- compaction

enum CompactResult { CompactNoFile = 0, CompactDone = 1, CompactInUse = -1 };

// Copies the file without its free pages into "tmpDB.mdb" in its folder,
// makes the tables kept for speed (the sale sums, the goods search pieces,
// the log count) again there from their sources, checks the copy and
// renames it over the file: the file itself is only read, and replaced
// whole. The key stays and the pages become the program's size
// (Db::kPageSize), also for a file of 1 KB pages. On a shop with years of
// sales the remaking takes a minute or two. CompactInUse when another program
// holds the database or a connection of ours other than the module's is
// open. Stores today as "CampactAccessDt" in the short date form
// ("yyyy-M-d"); should that fail, the compaction is done all the same and
// the start-up reminder asks again. The module's connection is open again
// on return, also when the compaction raises (the file is then as it was).
int CompactDB(TMyDataModule &module, const QString &fileName, const QByteArray &password);
