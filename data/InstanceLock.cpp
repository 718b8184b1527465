#include "data/InstanceLock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Open-file-description locks: they belong to one open of the file, so two
// opens in the same process conflict like two programs would, and closing
// some other descriptor of the file does not drop them.
bool setLock(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
      return true;
    if (errno != EINTR)
      return false;
  }
}

struct HeldLock {
  QString path; // the lock file
  int fd = -1;
};

QMutex mutex;
HeldLock held;

void releaseLocked() {
  if (held.fd >= 0)
    ::close(held.fd);
  held = {};
}

} // namespace

QString InstanceLockPath(const QString &databasePath) {
  return QFileInfo(databasePath).absoluteFilePath() + ".lock";
}

bool TakeInstanceLock(const QString &databasePath) {
  const QString path = InstanceLockPath(databasePath);
  QMutexLocker locker(&mutex);
  if (held.fd >= 0 && held.path == path)
    return true;
  releaseLocked();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    qWarning() << "instance lock: cannot open" << path;
    return false;
  }
  // Waits only while another program probes the lock, which takes a moment.
  if (!setLock(fd, F_RDLCK, /*wait=*/true)) {
    qWarning() << "instance lock: cannot lock" << path;
    ::close(fd);
    return false;
  }
  held = {path, fd};
  return true;
}

void ReleaseInstanceLock() {
  QMutexLocker locker(&mutex);
  releaseLocked();
}

bool OtherProgramHoldsDatabase(const QString &databasePath) {
  const QString path = InstanceLockPath(databasePath);
  QMutexLocker locker(&mutex);
  if (held.fd >= 0 && held.path == path) {
    // Our own shared lock becomes exclusive only when no one else holds one;
    // a refused change leaves it as it was.
    if (!setLock(held.fd, F_WRLCK, /*wait=*/false))
      return true;
    setLock(held.fd, F_RDLCK, /*wait=*/false);
    return false;
  }
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false; // no program has ever locked it
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool holder = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return holder;
}
