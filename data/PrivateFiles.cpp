#include "data/PrivateFiles.h"

#include "data/Db.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fileError(const QString &what, const QString &path, int err) {
  throw DbError(DbError::Kind::Open, err,
                what + " " + path + ": " + QString::fromLocal8Bit(std::strerror(err)));
}

// The descriptor of path created anew with kPrivateFileMode, or -1 with
// errno set. EEXIST is no failure for most callers (a file that is there
// already is the usual case for CreatePrivateFileIfMissing): it costs no
// exception.
int createPrivate(const QByteArray &path, int flags) {
  const int fd = ::open(path.constData(), flags | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0)
    return -1;
  // The umask can only take rights away; a strict one (0277) would leave a
  // database its owner cannot write.
  if (::fchmod(fd, kPrivateFileMode) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(path.constData());
    errno = err;
    return -1;
  }
  return fd;
}

void makeFolder(const QByteArray &path) {
  if (::mkdir(path.constData(), kPrivateFolderMode) != 0) {
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
      return;
    const qsizetype slash = path.lastIndexOf('/');
    if (err != ENOENT || slash <= 0)
      fileError("cannot create the folder", QFile::decodeName(path), err);
    makeFolder(path.left(slash));
    if (::mkdir(path.constData(), kPrivateFolderMode) != 0)
      fileError("cannot create the folder", QFile::decodeName(path), errno);
  }
  // As for a file: the umask may have taken the owner's own rights.
  if (::chmod(path.constData(), kPrivateFolderMode) != 0)
    fileError("cannot set the rights of", QFile::decodeName(path), errno);
}

} // namespace

int OpenNewPrivateFile(const QString &path) {
  const int fd = createPrivate(QFile::encodeName(path), O_WRONLY);
  if (fd < 0)
    fileError("cannot create", path, errno);
  return fd;
}

void CreatePrivateFileIfMissing(const QString &path) {
  const int fd = createPrivate(QFile::encodeName(path), O_WRONLY);
  if (fd >= 0)
    ::close(fd);
  else if (errno != EEXIST)
    fileError("cannot create", path, errno);
}

int OpenPrivateFileToAppend(const QString &path) {
  const QByteArray encoded = QFile::encodeName(path);
  // Another copy of the program may create or move the file in between.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(encoded.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0)
      return fd;
    if (errno != ENOENT)
      break;
    fd = createPrivate(encoded, O_WRONLY | O_APPEND);
    if (fd >= 0)
      return fd;
    if (errno != EEXIST)
      break;
  }
  fileError("cannot open", path, errno);
}

void CreatePrivateFolderIfMissing(const QString &path) {
  makeFolder(QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath())));
}

void MakeFilePrivate(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
    if (errno == ENOENT)
      return;
    fileError("cannot read the rights of", path, errno);
  }
  if ((st.st_mode & 0077) == 0)
    return;
  if (::chmod(QFile::encodeName(path).constData(), st.st_mode & 0700) != 0)
    fileError("cannot set the rights of", path, errno);
}

int FileMode(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return -1;
  return static_cast<int>(st.st_mode & 07777);
}
