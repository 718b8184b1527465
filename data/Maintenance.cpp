#include "data/Maintenance.h"

#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/DateText.h"
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/GlobalVar.h"
#include "data/GoodsGrams.h"
#include "data/InstanceLock.h"
#include "data/Journals.h"
#include "data/MyDataModule.h"
#include "data/PrivateFiles.h"
#include "data/RiZhiCount.h"
#include "data/Schema.h"
#include "data/SellSums.h"
#include "data/SettingKeys.h"
#include "data/Settings.h"
#include "data/VersionCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

const QString kVersion = QString::fromLatin1(kProgramVersion);

// Opens the module's connection again; a failure here is met again by the
// next use of the connection, which reports it.
void reconnect(TMyDataModule &module) {
  try {
    module.db();
  } catch (const std::exception &e) {
    qWarning() << "the local database could not be opened again:" << e.what();
  }
}

// Runs on every way out of a routine that closed the module's connection.
struct ReconnectOnExit {
  TMyDataModule &module;
  ~ReconnectOnExit() { reconnect(module); }
};

// Puts the safety copy back over the database and removes it. Nothing is
// left to do when the upgrade already has; and while the database is still
// the file it was (a replacement refused before its rename), only the copy
// goes.
void putSafetyCopyBack(TMyDataModule &module, const QString &database, const QString &safety,
                       const FileIdentity &before) {
  if (!QFileInfo::exists(safety))
    return;
  module.closeLocalDB();
  if (IdentityOf(database) != before)
    ReplaceDatabaseFile(safety, database);
  QFile::remove(safety);
}

// Whether the file is there and can be read, but is no database of this
// program that the key opens: an empty file (the engine takes it for an
// empty database), bytes the key does not decrypt (random bytes, a database
// of this program under another key, a plain SQLite file) or a database of
// another program, which has no one row of Versions that every version of
// this program has written. Looked into without writing anything to the
// file or beside it. A file that cannot be opened at all is left to the
// copy, which says so.
bool isForeignFile(const QString &path, const QByteArray &key) {
  Db file;
  try {
    file.openToLookInto(path, key);
  } catch (const DbError &e) {
    if (e.kind() != DbError::Kind::WrongKey)
      return false;
    qWarning() << "restore: not a database of this program:" << e.what();
    return true;
  }
  try {
    if (CompareDbVersion(file) != DbVersionState::Unknown)
      return false;
    qWarning() << "restore: no version in" << path;
  } catch (const DbError &e) {
    if (e.kind() == DbError::Kind::Busy)
      return false;
    qWarning() << "restore: not a database of this program:" << e.what();
  }
  return true;
}

} // namespace

// ---------------------------------------------------------------- backup

QString DefaultBackupFileName(const QDateTime &now) {
  QString stamp = now.toString("yyyy-MM-dd HH:mm:ss");
  stamp.replace(':', QStringLiteral("："));
  return "TSY[V" + kVersion + "][" + stamp + "].mdb";
}

void StampBackup(Db &db, const QDateTime &now, const QString &operatorName, const QString &defaultName) {
  SetConfigStr(db, SettingKey::BackDt.name, ToDisplayDateTime(now) + "【" + kVersion + "】");
  AddRiZhi(db, "备份数据，操作人：" + operatorName + "  操作时间：" + ToDisplayDateTime(now) +
                   "  默认文件名：" + defaultName + "  版本号：" + kVersion);
}

bool BackupDatabase(TMyDataModule &module, const QString &targetPath) {
  Db &db = module.db();
  BackupDatabaseTo(db, module.localDBPassword(), targetPath);
  try {
    SetConfigStr(db, SettingKey::BackDBPath.name, targetPath);
    return true;
  } catch (const std::exception &e) {
    qWarning() << "backup: the path of the backup could not be stored:" << e.what();
    return false;
  }
}

// ---------------------------------------------------------------- restore

RestoreUpgrade UpgradeAfterRestore(UpgradeHooks hooks) {
  return [hooks](TMyDataModule &module) mutable {
    bool succeeded = false;
    hooks.restart = [&succeeded] { succeeded = true; };
    RunUpgradeDB(module, 0, hooks);
    return succeeded;
  };
}

RestoreResult RestoreDatabase(TMyDataModule &module, const QString &backupPath, const QString &operatorName,
                              const RestoreUpgrade &upgrade) {
  if (IsAccessDatabaseFile(backupPath))
    return RestoreResult::AccessFile;
  if (isForeignFile(backupPath, module.localDBPassword()))
    return RestoreResult::NotABackup;
  ConnectionPauseGuard pause;
  ReconnectOnExit reconnectOnExit{module};
  module.closeLocalDB();
  const QString database = DBFileName;
  const QString safety = SafetyCopyPath(database);
  const QByteArray key = module.localDBPassword();

  try {
    // Another program on the database would go on writing to the file that
    // the restore replaces.
    if (IsSameFile(backupPath, database) || OtherProgramHoldsDatabase(database))
      throw DbError(DbError::Kind::Busy, 0, database + ": the database cannot be restored now");
    CopyDatabaseFile(database, safety, key);
  } catch (const std::exception &e) {
    qWarning() << "restore: no safety copy:" << e.what();
    return RestoreResult::CopyFailed;
  }
  const FileIdentity previous = IdentityOf(database);

  try {
    CopyDatabaseFile(backupPath, database, key);
  } catch (const std::exception &e) {
    qWarning() << "restore: the backup could not be copied:" << e.what();
    try {
      putSafetyCopyBack(module, database, safety, previous);
    } catch (const std::exception &e) {
      qWarning() << "restore: the safety copy could not be put back, it stays as" << safety << e.what();
    }
    return RestoreResult::CopyFailed;
  }

  bool upgraded = false;
  std::exception_ptr upgradeError;
  try {
    upgraded = upgrade(module);
  } catch (const std::exception &) {
    upgradeError = std::current_exception();
  }
  if (!upgraded) {
    try {
      putSafetyCopyBack(module, database, safety, FileIdentity{});
    } catch (const std::exception &e) {
      qWarning() << "restore: the safety copy could not be put back, it stays as" << safety << e.what();
    }
    if (upgradeError)
      std::rethrow_exception(upgradeError);
    return RestoreResult::UpgradeFailed;
  }

  QFile::remove(safety);
  try {
    Db &db = module.db();
    // "BackDt" of the restored file is the backup's own stamp.
    AddRiZhi(db, "恢复数据，操作人：" + operatorName + "  操作时间：" + ToDisplayDateTime(Now()) +
                     "  备份文件信息：" + GetConfigStr(db, SettingKey::BackDt.name, QString()));
  } catch (const std::exception &e) {
    qWarning() << "restore: the log line could not be written:" << e.what();
  }
  return RestoreResult::Restored;
}

// ---------------------------------------------------------------- clearing

void ClearDatabase(Db &db) {
  static const QStringList kept = {"Config", "QuanXian", "Users", "MyFiles", "Languages", "Versions"};
  ConnectionPauseGuard pause;
  Transaction transaction(db);
  // The sale lines and their sums in one step each, not a change per line.
  ClearSellLines(db);

  QStringList present;
  {
    Query tables(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    while (tables.next())
      present << tables.value(0).toString();
  }
  const QStringList known = SchemaTableNames();
  for (const QString &found : present) {
    // Table names reach SQL only in the spelling of the program's own list;
    // a table it does not know is left alone.
    const auto it = std::find_if(known.begin(), known.end(), [&](const QString &k) {
      return k.compare(found, Qt::CaseInsensitive) == 0;
    });
    if (it == known.end() || found.contains("V_") || kept.contains(*it))
      continue;
    const QString &table = *it;
    if (table == "HuiYuanFenLei") {
      db.exec("Delete From HuiYuanFenLei where PID <> 0");
    } else if (table == "WuPinNum") {
      db.exec("Update WuPinNum Set MaxNum = 1");
    } else if (table == "SellNum") {
      db.exec("Update SellNum Set Num = 1");
    } else {
      db.exec("Delete From " + table);
    }
  }
  SetConfigStr(db, SettingKey::HasClearTestData.name, "true");
  transaction.commit();
}

bool HasClearTestData(Db &db) {
  // Asked by the main window as it opens: a read that stores no default.
  return ReadConfigBool(db, SettingKey::HasClearTestData.name, SettingKey::HasClearTestData.defaultValue);
}

// ---------------------------------------------------------------- compaction

namespace {

void removeDatabaseFile(const QString &path) {
  QFile::remove(path);
  RemoveDatabaseSideFiles(path);
}

// Writes the whole database, without its free pages, into temporary: a new
// file as private as the database it will replace. The database itself is
// only read, so a compaction that fails leaves it as it was.
void exportCopy(const QString &fileName, const QString &temporary, const QByteArray &password) {
  // An attached file is created only by a connection allowed to create its
  // main file; this one is not, so the copy starts as an empty file.
  ::close(OpenNewPrivateFile(temporary));

  // The copy gets the program's page size, so a file of an older version
  // moves to it here.
  Db source;
  source.open(fileName, password, /*create=*/false);
  ExportDatabaseInto(source, temporary, password, Db::kPageSize);
}

// The tables kept for speed, made again in the copy from their sources, in
// one transaction: rows that differ from their sources (a damaged page,
// another tool's edit, a fault of an older version) are mended in the file
// that replaces the database. The new rows take the old ones' pages but
// fill them less tightly than the export would: a five-year shop comes out
// 7 MB (under 1 %) larger, which is not worth a VACUUM of the copy, as long
// again as the export.
void rebuildKeptTables(const QString &copy, const QByteArray &password) {
  Db db;
  db.open(copy, password, /*create=*/false);
  Transaction transaction(db);
  EnsureSellSums(db);
  RebuildSellSums(db);
  RebuildGoodsGrams(db);
  RebuildRiZhiCount(db);
  transaction.commit();
}

// Only a copy that opens with the key and reads whole replaces the file.
void checkCopy(const QString &copy, const QByteArray &password) {
  Db check;
  check.open(copy, password, /*create=*/false);
  Query verdict(check, "PRAGMA quick_check");
  if (!verdict.next() || verdict.value(0).toString() != "ok")
    throw DbError(DbError::Kind::Sql, 0, copy + ": the compacted copy does not read whole");
}

} // namespace

int CompactDB(TMyDataModule &module, const QString &fileName, const QByteArray &password) {
  ConnectionPauseGuard pause;
  ReconnectOnExit reconnectOnExit{module};
  module.closeLocalDB();
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
    return CompactNoFile;
  if (OtherProgramHoldsDatabase(fileName) || OpenConnectionsOn(fileName).any())
    return CompactInUse;

  const QString temporary = QDir(QFileInfo(fileName).absolutePath()).filePath("tmpDB.mdb");
  try {
    removeDatabaseFile(temporary); // left by a compaction that was cut off
    exportCopy(fileName, temporary, password);
    rebuildKeptTables(temporary, password);
    checkCopy(temporary, password);
    InstallDatabaseFile(temporary, fileName);
  } catch (...) {
    removeDatabaseFile(temporary);
    throw;
  }
  try {
    SetConfigStr(module.db(), SettingKey::CompactAccessDt.name, ToDisplayDate(Now().date()));
  } catch (const std::exception &e) {
    qWarning() << "compaction: the date could not be stored:" << e.what();
  }
  return CompactDone;
}
