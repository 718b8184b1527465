#include "data/Clock.h"

namespace {
std::function<QDateTime()> &clockOverride() {
  static std::function<QDateTime()> clock;
  return clock;
}
} // namespace

QDateTime Now() {
  const auto &clock = clockOverride();
  // Stored times are whole seconds; dropping the milliseconds keeps a value
  // read back equal to the one written.
  QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  return now.addMSecs(-now.time().msec());
}

void SetClockForTesting(std::function<QDateTime()> clock) { clockOverride() = std::move(clock); }
