#pragma once
// Work on the database file as a whole (backup, restore, compaction,
// clearing, the upgrade) needs every other connection of the program closed
// for its duration. Owners of such connections (the upload thread, mail
// jobs) register here; PauseOtherConnections asks each to release its
// connection and waits until it has, and the returned guard lets them go on.

#include <functional>
#include <memory>

class PausableConnectionOwner {
public:
  virtual ~PausableConnectionOwner() = default;
  // Closes the owner's connection at its next check point and returns once
  // it is closed; the owner opens nothing until resumed.
  virtual void pauseAndRelease() = 0;
  virtual void resume() = 0;
};

void RegisterConnectionOwner(PausableConnectionOwner *owner);
void UnregisterConnectionOwner(PausableConnectionOwner *owner);
int RegisteredConnectionOwners();

// Pauses every registered owner; they resume when the guard is destroyed (on
// every exit path) or when resumeNow() is called.
class ConnectionPauseGuard {
public:
  ConnectionPauseGuard();
  ~ConnectionPauseGuard();
  ConnectionPauseGuard(const ConnectionPauseGuard &) = delete;
  ConnectionPauseGuard &operator=(const ConnectionPauseGuard &) = delete;
  void resumeNow();

private:
  struct State;
  std::unique_ptr<State> state_;
};
