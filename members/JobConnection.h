#pragma once
// A background job's own connection to the local database, opened from the
// file and key the data module uses. Work on the database file as a whole
// (backup, restore, compaction) pauses it through the connection pause: the
// connection is closed between two uses and the job waits until it may open
// it again.
//
//   QList<Owner> owners = connection.use([&](Db &db) { return ReadOwners(db, ids); });

#include "data/ConnectionPause.h"
#include "data/Db.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <exception>
#include <mutex>

// Thrown by a use after stop(): the job ends where it is.
struct JobStopped : std::exception {
  const char *what() const noexcept override { return "the job was stopped"; }
};

class JobConnection : public PausableConnectionOwner {
public:
  JobConnection(const QString &file, const QByteArray &key);
  ~JobConnection() override;

  // Runs work on the connection, opening it first when needed. While the
  // connection is paused it waits; once stopped it throws JobStopped. Keep
  // the work short: a pause waits for it.
  template <class Work> decltype(auto) use(Work &&work) {
    std::unique_lock lock(mutex_);
    openWhenFree(lock);
    return work(db_);
  }

  // Wakes a job waiting for a pause to end; every use from now on throws.
  void stop();
  void close();

  void pauseAndRelease() override;
  void resume() override;

private:
  void openWhenFree(std::unique_lock<std::mutex> &lock);

  const QString file_;
  const QByteArray key_;
  std::mutex mutex_;
  std::condition_variable resumed_;
  bool paused_ = false;
  bool stopped_ = false;
  Db db_;
};
