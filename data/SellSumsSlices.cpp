#include "data/SellSumsSlices.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace {

// A slice of a few changes still pays its commit; one of many thousands is
// cut by its time anyway.
constexpr int kFewestChanges = 50;
constexpr int kMostChanges = 50000;

} // namespace

SellSumsSlice SellSumsSlices::pass(Db &db) {
  QElapsedTimer passClock;
  passClock.start();
  for (;;) {
    QElapsedTimer sliceClock;
    sliceClock.start();
    SellSumsSlice slice = SellSumsSlice::UpToDate;
    try {
      slice = AddSellSumsChangesSlice(db, sliceChanges_);
    } catch (const std::exception &e) {
      qWarning() << "sale sums not brought up to date:" << e.what();
      return SellSumsSlice::UpToDate;
    }
    if (slice != SellSumsSlice::MoreWaiting)
      return slice;
    const double sliceMs = sliceClock.nsecsElapsed() / 1e6;
    fitSlice(sliceMs);
    if (passClock.elapsed() + sliceMs > kPassMs)
      return SellSumsSlice::MoreWaiting;
  }
}

// The next slice is sized to take about kSliceMs at the pace of the last
// full one; it at most doubles, so that one quick slice of changes that
// happened to share their keys does not make the next one long.
void SellSumsSlices::fitSlice(double milliseconds) {
  const double fitting = sliceChanges_ * kSliceMs / std::max(milliseconds, 1.0);
  sliceChanges_ = std::clamp(int(std::min(fitting, sliceChanges_ * 2.0)), kFewestChanges, kMostChanges);
}
