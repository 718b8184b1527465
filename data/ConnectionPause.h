#pragma once
// Work on the database file as a whole (backup, restore, compaction,
// clearing, the upgrade) needs every other connection of the program closed
// for its duration. Owners of such connections (the upload thread, mail
// jobs) register here; a ConnectionPauseGuard asks each to release its
// connection and waits until it has, and lets them go on when it ends.
//
// Guards nest: owners are paused by the first guard and resumed when the
// last one ends; an owner that registers meanwhile is paused at once.
// Guards are made on the main thread; owners register and unregister there
// too (not from inside the thread that pauseAndRelease waits for), so an
// owner never goes away while a guard is talking to it.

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
// every exit path) or when resumeNow() is called. An owner whose pause
// fails is left to itself: a replacement of the file still refuses to go on
// while its connection is open.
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
