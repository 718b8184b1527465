/*
 * Keeps a job's connection behind a mutex, so pausing waits for any use that is running and jobs
 * wait while paused.
 */
#include "members/JobConnection.h"

JobConnection::JobConnection(const QString &file, const QByteArray &key) : file_(file), key_(key) {}

JobConnection::~JobConnection() { close(); }

void JobConnection::openWhenFree(std::unique_lock<std::mutex> &lock) {
  // The wait releases the mutex while it sleeps and checks again on every wakeup. Stopping ends
  // the wait even during a pause.
  resumed_.wait(lock, [this] { return !paused_ || stopped_; });
  if (stopped_)
    throw JobStopped();
  if (!db_.isOpen())
    db_.open(file_, key_, /*create=*/false);
}

void JobConnection::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  resumed_.notify_all();
}

void JobConnection::close() {
  std::lock_guard lock(mutex_);
  db_.close();
}

void JobConnection::pauseAndRelease() {
  std::lock_guard lock(mutex_);
  paused_ = true;
  db_.close();
}

void JobConnection::resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  resumed_.notify_all();
}
