/*
 * Makes and clears the per-run download folders, named with kUpdateFolderPrefix under a parent
 * folder. A folder belongs to whoever holds an exclusive flock on a descriptor of it. Folders
 * whose lock can be taken are left from earlier runs: RemoveLeftoverUpdateFolders deletes them and
 * CopyKeptDownload reads from them, while locked ones are passed over.
 */
#include "updates/UpdateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

UpdateFolder::UpdateFolder(const QString &parent) {
  // autoRemove is off, so the folder outlives the QTemporaryDir and is removed only by this class.
  QTemporaryDir made(QDir(parent).filePath(kUpdateFolderPrefix + QStringLiteral("XXXXXX")));
  if (!made.isValid())
    return;
  made.setAutoRemove(false);
  path_ = made.path();
  lock_ = TryLockUpdateFolder(path_);
  // If the lock fails, the new folder is removed and lock_ stays below 0, so the destructor does
  // nothing.
  if (lock_ < 0)
    QDir(path_).removeRecursively();
}

UpdateFolder::~UpdateFolder() {
  if (lock_ < 0)
    return;
  QDir(path_).removeRecursively();
  ::close(lock_);
}

void UpdateFolder::handOver() {
  // The descriptor stays open on purpose: the lock goes when the process
  // ends, and the updater, waiting for that, takes it then.
  lock_ = -1;
}

int TryLockUpdateFolder(const QString &path) {
  // O_NOFOLLOW and the owner check mean a symbolic link or another user's folder is never locked,
  // and so never read or removed.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st;
  // LOCK_NB: a folder held elsewhere fails at once instead of waiting.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void RemoveLeftoverUpdateFolders(const QString &parent) {
  const QDir folder(parent);
  const QStringList names =
      folder.entryList({kUpdateFolderPrefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QString &name : names) {
    const QString path = folder.filePath(name);
    const int lock = TryLockUpdateFolder(path);
    if (lock < 0)
      continue;
    QDir(path).removeRecursively();
    ::close(lock);
  }
}

namespace {

QByteArray sha256Of(const QString &path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return {};
  return hash.result().toHex();
}

} // namespace

bool CopyKeptDownload(const QString &parent, const QString &name, const QByteArray &sha256,
                      const QString &target) {
  const QDir folder(parent);
  const QStringList names =
      folder.entryList({kUpdateFolderPrefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QString &kept : names) {
    const QString path = folder.filePath(kept);
    const int lock = TryLockUpdateFolder(path);
    if (lock < 0)
      continue;
    const QFileInfo file(QDir(path).filePath(name));
    // The lock is held across the hash and the copy, so no cleaner removes the folder meanwhile;
    // only a regular file with the same SHA-256, compared in lower case, is copied.
    const bool found = file.isFile() && !file.isSymLink() && sha256Of(file.filePath()) == sha256.toLower() &&
                       QFile::copy(file.filePath(), target);
    ::close(lock);
    if (found)
      return true;
  }
  return false;
}
