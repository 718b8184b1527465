#include "data/DbFiles.h"

#include "data/Db.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

[[noreturn]] void fileError(const QString &what, const QString &path, int err = errno) {
  throw DbError(DbError::Kind::Open, err,
                what + " " + path + ": " + QString::fromLocal8Bit(std::strerror(err)));
}

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// A rename is durable only once the folder that holds the name is synced.
void syncFolderOf(const QString &path) {
  const QString folder = QFileInfo(path).absolutePath();
  const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    fileError("cannot open folder", folder);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0)
    fileError("cannot sync folder", folder, err);
}

void syncFile(const QString &path) {
  const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    fileError("cannot open", path);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0)
    fileError("cannot sync", path, err);
}

void removeIfExists(const QString &path) {
  if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT)
    fileError("cannot remove", path);
}

void requireNoConnections(const QString &path) {
  if (!QFileInfo::exists(path))
    return;
  if (OpenConnectionsOn(path).any())
    throw DbError(DbError::Kind::Busy, SQLITE_BUSY, path + ": a connection still has the database open");
}

// A database whose -wal still holds pages is not complete on its own.
bool hasWalContent(const QString &path) {
  const QFileInfo wal(path + "-wal");
  return wal.exists() && wal.size() > 0;
}

// Removes a temporary file on every exit path unless it was handed on.
class TemporaryFile {
public:
  explicit TemporaryFile(QString path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.isEmpty()) {
      QFile::remove(path_);
      QFile::remove(path_ + "-journal");
      QFile::remove(path_ + "-wal");
      QFile::remove(path_ + "-shm");
    }
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  const QString &path() const { return path_; }
  void release() { path_.clear(); }

private:
  QString path_;
};

// Copies every page of source's main database into a new file at path. The
// copy has the source's page size: the engine copies pages as they are.
void writeOnlineCopy(Db &sourceDb, const QByteArray &key, const QString &path) {
  sqlite3 *source = sourceDb.handle();
  sqlite3 *target = nullptr;
  // The copy is as private as the database; the engine would create it with
  // the umask's rights.
  ::close(OpenNewPrivateFile(path));
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  auto fail = [&](const QString &context) {
    const QString message =
        target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = rc;
    sqlite3_close_v2(target);
    throw DbError(DbError::Kind::Sql, code, context + " " + path + ": " + message);
  };
  if (rc != SQLITE_OK)
    fail("cannot create");
  if (!key.isEmpty() && (rc = sqlite3_key(target, key.constData(), key.size())) != SQLITE_OK)
    fail("cannot key");
  const QByteArray pageSize = "PRAGMA cipher_page_size = " + QByteArray::number(sourceDb.pageSize());
  if (!key.isEmpty() &&
      (rc = sqlite3_exec(target, pageSize.constData(), nullptr, nullptr, nullptr)) != SQLITE_OK)
    fail("cannot set the page size of");
  sqlite3_busy_timeout(target, Db::kBusyTimeoutMs);

  sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
  if (!backup) {
    rc = sqlite3_errcode(target);
    fail("cannot start the backup into");
  }
  // All pages in one step: the copy is read in one read transaction of the
  // source, a snapshot that concurrent writers cannot change. A writer that
  // holds a lock the copy needs is waited for, as a busy timeout would.
  constexpr int kRetryMs = 20;
  for (int waited = 0;; waited += kRetryMs) {
    rc = sqlite3_backup_step(backup, -1);
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= Db::kBusyTimeoutMs)
      break;
    sqlite3_sleep(kRetryMs);
  }
  const int finished = sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE)
    fail("backup into");
  if (finished != SQLITE_OK) {
    rc = finished;
    fail("backup into");
  }
  rc = sqlite3_close(target);
  if (rc != SQLITE_OK)
    fail("cannot close");
}

void copyBytes(const QString &sourcePath, const QString &targetPath) {
  const int in = ::open(nativePath(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    fileError("cannot open", sourcePath);
  int out = -1;
  try {
    out = OpenNewPrivateFile(targetPath);
  } catch (...) {
    ::close(in);
    throw;
  }
  auto closeBoth = [&] {
    ::close(in);
    ::close(out);
  };
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0)
      break;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      const int err = errno;
      closeBoth();
      fileError("cannot read", sourcePath, err);
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, got - done);
      if (put < 0) {
        if (errno == EINTR)
          continue;
        const int err = errno;
        closeBoth();
        fileError("cannot write", targetPath, err);
      }
      done += put;
    }
  }
  if (::fsync(out) != 0) {
    const int err = errno;
    closeBoth();
    fileError("cannot sync", targetPath, err);
  }
  closeBoth();
}

struct LockEntry {
  dev_t device;
  ino_t inode;
  long pid;
};

// Parses a line of /proc/locks, e.g.
//   "2: POSIX  ADVISORY  READ 28458 fe:00:10953032 1073741826 1073742335"
// A waiter ("1: -> POSIX ...") holds nothing and gives false.
bool parseLockLine(const std::string &line, LockEntry &entry) {
  std::istringstream in(line);
  std::string token, previous;
  in >> token; // ordinal
  while (in >> token) {
    if (token == "->")
      return false;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    char tail = 0;
    if (std::sscanf(token.c_str(), "%x:%x:%lu%c", &major, &minor, &inode, &tail) == 3) {
      entry.device = makedev(major, minor);
      entry.inode = static_cast<ino_t>(inode);
      entry.pid = std::strtol(previous.c_str(), nullptr, 10);
      return true;
    }
    previous = token;
  }
  return false;
}

} // namespace

DatabaseFileUsers OpenConnectionsOn(const QString &path) {
  DatabaseFileUsers users;
  struct stat st {};
  if (::stat(nativePath(path).constData(), &st) != 0)
    return users;
  // Reading the table disturbs nobody; probing with a lock of our own would:
  // closing any descriptor of a file drops every POSIX lock that this
  // process holds on it, the database engine's included.
  std::ifstream locks("/proc/locks");
  const long self = static_cast<long>(::getpid());
  std::string line;
  while (std::getline(locks, line)) {
    LockEntry entry{};
    if (!parseLockLine(line, entry) || entry.inode != st.st_ino || entry.device != st.st_dev)
      continue;
    if (entry.pid == self)
      users.thisProgram = true;
    else
      users.otherPrograms = true;
  }
  return users;
}

QString TemporaryFileBeside(const QString &targetPath) {
  const QFileInfo target(targetPath);
  const QString name =
      "." + target.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".tmp";
  return QDir(target.absolutePath()).filePath(name);
}

FileIdentity IdentityOf(const QString &path) {
  struct stat st {};
  if (::stat(nativePath(path).constData(), &st) != 0)
    return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool IsSameFile(const QString &a, const QString &b) {
  struct stat sa {
  }, sb{};
  if (::stat(nativePath(a).constData(), &sa) == 0 && ::stat(nativePath(b).constData(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

void RemoveDatabaseSideFiles(const QString &targetPath) {
  removeIfExists(targetPath + "-wal");
  removeIfExists(targetPath + "-shm");
}

void InstallDatabaseFile(const QString &temporaryPath, const QString &targetPath) {
  TemporaryFile temporary(temporaryPath);
  requireNoConnections(temporaryPath);
  if (hasWalContent(temporaryPath))
    throw DbError(DbError::Kind::Sql, 0, temporaryPath + ": the new file was not checkpointed");
  RemoveDatabaseSideFiles(temporaryPath);
  syncFile(temporaryPath);
  requireNoConnections(targetPath);
  // A -wal left beside the target belongs to the old file; the new one would
  // read those pages as its own.
  RemoveDatabaseSideFiles(targetPath);
  if (::rename(nativePath(temporaryPath).constData(), nativePath(targetPath).constData()) != 0)
    fileError("cannot rename over", targetPath);
  temporary.release();
  syncFolderOf(targetPath);
}

void BackupDatabaseTo(Db &source, const QByteArray &key, const QString &targetPath) {
  if (!source.isOpen())
    throw DbError(DbError::Kind::Usage, 0, "database is not open");
  if (IsSameFile(source.path(), targetPath))
    throw DbError(DbError::Kind::Usage, 0, targetPath + ": a database cannot be copied over itself");
  TemporaryFile temporary(TemporaryFileBeside(targetPath));
  writeOnlineCopy(source, key, temporary.path());
  InstallDatabaseFile(temporary.path(), targetPath);
  temporary.release();
}

void ExportDatabaseInto(Db &source, const QString &emptyFile, const QByteArray &key, int pageSize) {
  Query attach(source, "ATTACH DATABASE :File AS exported KEY :Key");
  attach.bind(":File", emptyFile).bind(":Key", QString::fromUtf8(key)).exec();
  try {
    // Set before the first page is written, it is the size of the file.
    source.exec("PRAGMA exported.cipher_page_size = " + QString::number(pageSize));
    Query(source, "SELECT sqlcipher_export('exported')").exec();
  } catch (...) {
    source.exec("DETACH DATABASE exported");
    throw;
  }
  source.exec("DETACH DATABASE exported");
}

bool IsAccessDatabaseFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // The first page's header: a version word, then the engine's name.
  const QByteArray head = file.read(19);
  return head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
         (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

void CopyDatabaseFile(const QString &sourcePath, const QString &targetPath, const QByteArray &key) {
  if (!QFileInfo::exists(sourcePath))
    fileError("cannot open", sourcePath, ENOENT);
  Db source;
  source.open(sourcePath, key, /*create=*/false);
  BackupDatabaseTo(source, key, targetPath);
}

void ReplaceDatabaseFile(const QString &sourcePath, const QString &targetPath) {
  if (IsSameFile(sourcePath, targetPath))
    throw DbError(DbError::Kind::Usage, 0, targetPath + ": a database cannot be copied over itself");
  if (!QFileInfo::exists(sourcePath))
    fileError("cannot open", sourcePath, ENOENT);
  requireNoConnections(sourcePath);
  if (hasWalContent(sourcePath))
    throw DbError(DbError::Kind::Busy, SQLITE_BUSY, sourcePath + ": the file was not closed cleanly");
  TemporaryFile temporary(TemporaryFileBeside(targetPath));
  copyBytes(sourcePath, temporary.path());
  InstallDatabaseFile(temporary.path(), targetPath);
  temporary.release();
}
