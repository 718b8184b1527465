#pragma once
// Advisory locks on small lock files beside the database, by which programs
// on the same database (and windows of one program) tell each other what
// they hold. The locks are open-file-description locks: they belong to one
// open of the file, so two opens in the same process conflict like two
// programs would, closing some other descriptor of the file does not drop
// them, and the kernel drops them when the holder ends, however it ends.

#include <QString>

// Sets (F_RDLCK, F_WRLCK) or clears (F_UNLCK) the lock of the whole file on
// an open descriptor; with wait it blocks until the lock is free.
bool SetFileLock(int fd, short type, bool wait);

// An exclusive lock on a lock file, held from take() until it is released or
// destroyed. Only one holder at a time, in this program or another.
class ExclusiveFileLock {
public:
  enum class State { NotTaken, Held, HeldElsewhere, Failed };

  ExclusiveFileLock() = default;
  ~ExclusiveFileLock();
  ExclusiveFileLock(ExclusiveFileLock &&other) noexcept;
  ExclusiveFileLock &operator=(ExclusiveFileLock &&other) noexcept;
  ExclusiveFileLock(const ExclusiveFileLock &) = delete;
  ExclusiveFileLock &operator=(const ExclusiveFileLock &) = delete;

  // Creates the file when needed and takes its lock without waiting.
  static ExclusiveFileLock take(const QString &path);

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  // Why the lock could not be taken (State::Failed).
  QString error() const { return error_; }
  void release();

private:
  int fd_ = -1;
  State state_ = State::NotTaken;
  QString error_;
};
