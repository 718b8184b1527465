/*
 * Takes and holds open-file-description locks on lock files. SetFileLock retries fcntl when a
 * signal interrupts it. ExclusiveFileLock::take opens the file, creating it if needed, and tries a
 * write lock without waiting, recording Held, HeldElsewhere or Failed. The lock lasts as long as
 * its descriptor, so release and the destructor close it. A move hands the descriptor on and
 * leaves the source NotTaken.
 */
#include "data/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

bool SetFileLock(int fd, short type, bool wait) {
  // Zeroed: an l_start and l_len of zero cover the whole file, and open-file-description locks
  // need an l_pid of zero.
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

ExclusiveFileLock::~ExclusiveFileLock() { release(); }

ExclusiveFileLock::ExclusiveFileLock(ExclusiveFileLock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::NotTaken)),
      error_(std::move(other.error_)) {}

ExclusiveFileLock &ExclusiveFileLock::operator=(ExclusiveFileLock &&other) noexcept {
  if (this != &other) {
    // The lock this object holds is dropped before it takes over the other's descriptor.
    release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::NotTaken);
    error_ = std::move(other.error_);
  }
  return *this;
}

ExclusiveFileLock ExclusiveFileLock::take(const QString &path) {
  ExclusiveFileLock lock;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    lock.state_ = State::Failed;
    lock.error_ = path + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return lock;
  }
  if (!SetFileLock(fd, F_WRLCK, /*wait=*/false)) {
    const int err = errno;
    ::close(fd);
    // A conflicting lock gives EAGAIN or EACCES; any other error is a real failure, and its text
    // is kept.
    if (err == EAGAIN || err == EACCES) {
      lock.state_ = State::HeldElsewhere;
    } else {
      lock.state_ = State::Failed;
      lock.error_ = path + ": " + QString::fromLocal8Bit(std::strerror(err));
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::Held;
  return lock;
}

void ExclusiveFileLock::release() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  state_ = State::NotTaken;
}
