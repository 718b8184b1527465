/*
 * Keeps a registry of connection owners and pauses them while any ConnectionPauseGuard is alive. A
 * count of live guards makes nesting work: the first guard pauses every owner, and only the last
 * to resume resumes them. An owner registered while a guard is alive is paused at once. The lock
 * covers only reading or changing the registry; owners are called from a copied list outside it.
 */
#include "data/ConnectionPause.h"

#include <QDebug>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The owner list and the guard count are shared across threads and read or changed only under this
// mutex.
std::mutex registryMutex;
std::vector<PausableConnectionOwner *> owners;
int activeGuards = 0;

// Called outside the lock: pausing waits for the owner's thread, which may
// look at the registry meanwhile.
void pause(const std::vector<PausableConnectionOwner *> &list) {
  for (PausableConnectionOwner *owner : list) {
    try {
      // A failing owner is logged and the remaining ones are still paused.
      owner->pauseAndRelease();
    } catch (const std::exception &e) {
      qWarning() << "a connection owner could not be paused:" << e.what();
    }
  }
}

void resume(const std::vector<PausableConnectionOwner *> &list) {
  for (PausableConnectionOwner *owner : list) {
    try {
      owner->resume();
    } catch (const std::exception &e) {
      qWarning() << "a connection owner could not be resumed:" << e.what();
    }
  }
}

} // namespace

void RegisterConnectionOwner(PausableConnectionOwner *owner) {
  bool pauseNow = false;
  {
    std::lock_guard lock(registryMutex);
    // A null or already registered owner is ignored.
    if (!owner || std::find(owners.begin(), owners.end(), owner) != owners.end())
      return;
    owners.push_back(owner);
    pauseNow = activeGuards > 0;
  }
  if (pauseNow)
    pause({owner});
}

void UnregisterConnectionOwner(PausableConnectionOwner *owner) {
  std::lock_guard lock(registryMutex);
  // Unregistering does not resume an owner that is paused; an owner not in the list changes
  // nothing.
  std::erase(owners, owner);
}

int RegisteredConnectionOwners() {
  std::lock_guard lock(registryMutex);
  return static_cast<int>(owners.size());
}

struct ConnectionPauseGuard::State {
  bool active = true;
};

ConnectionPauseGuard::ConnectionPauseGuard() : state_(std::make_unique<State>()) {
  std::vector<PausableConnectionOwner *> toPause;
  {
    std::lock_guard lock(registryMutex);
    // Only the change from no guard to one copies the owners to pause; nested guards just count.
    if (activeGuards++ == 0)
      toPause = owners;
  }
  pause(toPause);
}

ConnectionPauseGuard::~ConnectionPauseGuard() { resumeNow(); }

void ConnectionPauseGuard::resumeNow() {
  // Once resumed, a guard does nothing more, so an explicit resumeNow followed by the destructor
  // lowers the count only once.
  if (!state_->active)
    return;
  state_->active = false;
  std::vector<PausableConnectionOwner *> toResume;
  {
    std::lock_guard lock(registryMutex);
    // With two nested guards the count goes 2 to 1 with no resume, then 1 to 0, which resumes
    // every registered owner.
    if (--activeGuards == 0)
      toResume = owners;
  }
  resume(toResume);
}
