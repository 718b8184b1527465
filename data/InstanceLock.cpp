#include "data/InstanceLock.h"

#include "data/FileLock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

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
  if (!SetFileLock(fd, F_RDLCK, /*wait=*/true)) {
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
    if (!SetFileLock(held.fd, F_WRLCK, /*wait=*/false))
      return true;
    SetFileLock(held.fd, F_RDLCK, /*wait=*/false);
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
