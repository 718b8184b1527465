#include "data/ShopSettings.h"

#include <mutex>

namespace {

// The lock is held only to swap or copy the pointer, never while a snapshot
// is read or built; changes hold the second one so that none is lost.
std::mutex &pointerLock() {
  static std::mutex lock;
  return lock;
}

std::mutex &changeLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const ShopSettings> &current() {
  static std::shared_ptr<const ShopSettings> settings = std::make_shared<const ShopSettings>();
  return settings;
}

} // namespace

std::shared_ptr<const ShopSettings> CurrentSettings() {
  std::lock_guard lock(pointerLock());
  return current();
}

void PublishSettings(ShopSettings settings) {
  auto next = std::make_shared<const ShopSettings>(std::move(settings));
  std::lock_guard lock(pointerLock());
  current().swap(next);
  // next now holds the old snapshot: it goes after the unlock.
}

void ChangeSettings(const std::function<void(ShopSettings &)> &change) {
  std::lock_guard lock(changeLock());
  ShopSettings next = *CurrentSettings();
  change(next);
  PublishSettings(std::move(next));
}
