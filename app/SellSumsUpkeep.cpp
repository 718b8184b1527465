#include "app/SellSumsUpkeep.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/SellSums.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

// A slice of a few changes still pays its commit; one of many thousands is
// cut by its time anyway.
constexpr int kFewestChanges = 50;
constexpr int kMostChanges = 50000;

} // namespace

SumsUpkeepPass SumsUpkeepSlices::pass(Db &db) {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || db.inTransaction())
    return SumsUpkeepPass::NotNow;
  QElapsedTimer passClock;
  passClock.start();
  for (;;) {
    QElapsedTimer sliceClock;
    sliceClock.start();
    SellSumsSlice slice;
    try {
      slice = AddSellSumsChangesSlice(db, sliceChanges_);
    } catch (const std::exception &e) {
      qWarning() << "sale sums not brought up to date:" << e.what();
      return SumsUpkeepPass::UpToDate;
    }
    const double sliceMs = sliceClock.nsecsElapsed() / 1e6;
    switch (slice) {
    case SellSumsSlice::UpToDate:
      return SumsUpkeepPass::UpToDate;
    case SellSumsSlice::Busy:
      return SumsUpkeepPass::Busy;
    case SellSumsSlice::MoreWaiting:
      break;
    }
    fitSlice(sliceChanges_, sliceMs);
    if (passClock.elapsed() + sliceMs > kPassMs)
      return SumsUpkeepPass::MoreWaiting;
  }
}

// The next slice is sized to take about kSliceMs at the pace of the last
// full one; it at most doubles, so that one quick slice of changes that
// happened to share their keys does not make the next one long.
void SumsUpkeepSlices::fitSlice(int changes, double milliseconds) {
  const double fitting = changes * kSliceMs / std::max(milliseconds, 1.0);
  sliceChanges_ = std::clamp(int(std::min(fitting, changes * 2.0)), kFewestChanges, kMostChanges);
}

SellSumsUpkeep::SellSumsUpkeep(QObject *parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &SellSumsUpkeep::passAndPlanTheNext);
  timer_->start(kIntervalMs);
}

void SellSumsUpkeep::passAndPlanTheNext() {
  const SumsUpkeepPass left = MyDataModule ? slices_.pass(MyDataModule->db()) : SumsUpkeepPass::UpToDate;
  timer_->start(left == SumsUpkeepPass::MoreWaiting ? kBetweenPassesMs : kIntervalMs);
}
