#include "data/PrivateFiles.h"

#include "data/Db.h"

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

} // namespace

int OpenNewPrivateFile(const QString &path) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0)
    fileError("cannot create", path, errno);
  // The umask can only take rights away; a strict one (0277) would leave a
  // database its owner cannot write.
  if (::fchmod(fd, kPrivateFileMode) != 0) {
    const int err = errno;
    ::close(fd);
    fileError("cannot set the rights of", path, err);
  }
  return fd;
}

void CreatePrivateFileIfMissing(const QString &path) {
  int fd = -1;
  try {
    fd = OpenNewPrivateFile(path);
  } catch (const DbError &e) {
    if (e.code() == EEXIST)
      return;
    throw;
  }
  ::close(fd);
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
