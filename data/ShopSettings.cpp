/*
 * Keeps one process-wide PublishedValue of ShopSettings, created on first use, and passes reads,
 * publishing and changes on to it.
 */
#include "data/ShopSettings.h"

#include "data/PublishedValue.h"

namespace {

PublishedValue<ShopSettings> &published() {
  static PublishedValue<ShopSettings> settings;
  return settings;
}

} // namespace

std::shared_ptr<const ShopSettings> CurrentSettings() { return published().current(); }

void PublishSettings(ShopSettings settings) { published().publish(std::move(settings)); }

void ChangeSettings(const std::function<void(ShopSettings &)> &change) { published().change(change); }
