/*
 * Copies files between disk and the MyFiles table, one row per CName. StoreFile and RestoreFile do
 * the transfer and throw std::runtime_error on file errors. SaveFileToDB and LoadFileFromDB wrap
 * them, wait while another program holds the file, and turn std::exception into OperationError.
 * The per-operator functions read the IDs from Users, derive each layout file's name, and run the
 * wrapped transfer through forEachLayoutFile, which carries on after a failure.
 */
#include "reports/StoredFiles.h"

#include "common/LayoutFiles.h"
#include "common/Util.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/OperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <exception>
#include <stdexcept>

namespace {

// Another program (an editor, a second copy of this one) may be writing the
// file: give it a few seconds, then go ahead regardless.
void waitWhileInUse(const QString &path) {
  // At most five checks, each followed by a one-second delay, so the wait lasts about five seconds
  // at most.
  for (int i = 0; i < 5 && IsFileInUse(path); ++i)
    Delay(1000);
}

QList<int> operatorIds(Db &db) {
  Query users(db, QStringLiteral("Select ID from Users"));
  QList<int> ids;
  while (users.next())
    ids.append(users.value(0).toInt());
  return ids;
}

// One operator's file that fails does not keep the others from being
// stored or restored; the first failure is thrown once all were tried.
template <typename Transfer> void forEachLayoutFile(const QList<int> &ids, Transfer transfer) {
  // Only OperationError is collected and rethrown later; any other exception from the transfer
  // leaves the loop at once.
  std::exception_ptr firstFailure;
  for (int id : ids) {
    const QString name = UserLayoutIniName(id);
    try {
      // The file lives at AppPath plus the name but is stored under the bare name, so the row does
      // not depend on the program's folder.
      transfer(AppPath + name, name);
    } catch (const OperationError &) {
      if (!firstFailure)
        firstFailure = std::current_exception();
    }
  }
  if (firstFailure)
    std::rethrow_exception(firstFailure);
}

} // namespace

void StoreFile(Db &db, const QString &path, const QString &name) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  const QByteArray content = file.readAll();
  // A read that opened but failed part-way is caught here, because readAll reports it through
  // error() and not through its result.
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error("cannot read " + path.toStdString());

  Query existing(db, QStringLiteral("select ID from MyFiles Where CName = :CName"));
  existing.bind(":CName", name);
  // An existing row is updated, keeping one row per name; if there were several, only the first
  // returned is updated.
  if (existing.next()) {
    Query(db, QStringLiteral("Update MyFiles Set CValue = :CValue Where ID = :ID"))
        .bind(":CValue", content)
        .bind(":ID", existing.value(0))
        .exec();
  } else {
    Query(db, QStringLiteral("Insert Into MyFiles(CName, CValue)values(:CName, :CValue)"))
        .bind(":CName", name)
        .bind(":CValue", content)
        .exec();
  }
}

bool RestoreFile(Db &db, const QString &path, const QString &name) {
  Query stored(db, QStringLiteral("select CValue from MyFiles Where CName = :CName"));
  stored.bind(":CName", name);
  if (!stored.next())
    return false;
  const QByteArray content = stored.value(0).toByteArray();
  // The parent folder is created because it may not exist yet, for example after moving the
  // database to another computer.
  waitWhileInUse(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // QSaveFile writes a temporary file and renames it on commit, so any failure, including a short
  // write, leaves the old file unchanged.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    throw std::runtime_error("cannot write " + path.toStdString());
  return true;
}

bool SaveFileToDB(Db &db, const QString &path, const QString &name) {
  // A missing file returns false without touching the database.
  if (!QFileInfo::exists(path))
    return false;
  try {
    waitWhileInUse(path);
    // SaveFileToDB waits here itself, while LoadFileFromDB relies on the wait inside RestoreFile.
    StoreFile(db, path, name);
    return true;
  } catch (const std::exception &e) {
    throw OperationError(QStringLiteral("在保存用户文件时发生错误！"), e.what());
  }
}

bool LoadFileFromDB(Db &db, const QString &path, const QString &name) {
  try {
    // RestoreFile's false for nothing stored passes through unchanged; only thrown errors are
    // wrapped.
    return RestoreFile(db, path, name);
  } catch (const std::exception &e) {
    throw OperationError(QStringLiteral("在恢复用户文件时发生错误！"), e.what());
  }
}

void SaveUserConfigsToDB(Db &db) {
  QList<int> ids;
  try {
    ids = operatorIds(db);
  } catch (const std::exception &e) {
    throw OperationError(QStringLiteral("保存文件到数据库是发生错误！"), e.what());
  }
  forEachLayoutFile(ids, [&db](const QString &path, const QString &name) {
    if (QFileInfo::exists(path))
      SaveFileToDB(db, path, name);
  });
}

void LoadUserConfigsFromDB(Db &db) {
  QList<int> ids;
  try {
    ids = operatorIds(db);
  } catch (const std::exception &e) {
    throw OperationError(QStringLiteral("在加载用户配置文件时发生错误！"), e.what());
  }
  // An operator with nothing stored makes LoadFileFromDB return false, and that result is ignored
  // here.
  forEachLayoutFile(ids, [&db](const QString &path, const QString &name) { LoadFileFromDB(db, path, name); });
}
