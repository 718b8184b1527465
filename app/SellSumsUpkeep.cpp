/*
 * A single-shot timer paces the passes: each timeout runs one pass and only then starts the timer
 * again, so two passes never overlap, and the shared slices_ carries what is left from one pass to
 * the next.
 */
#include "app/SellSumsUpkeep.h"

#include "data/Db.h"
#include "data/MyDataModule.h"

#include <QApplication>
#include <QTimer>

std::optional<SellSumsSlice> BringSellSumsUpToDateWhenIdle(Db &db, SellSumsSlices &slices) {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || db.inTransaction())
    return std::nullopt;
  return slices.pass(db);
}

SellSumsUpkeep::SellSumsUpkeep(QObject *parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &SellSumsUpkeep::passAndPlanTheNext);
  timer_->start(kIntervalMs);
}

void SellSumsUpkeep::passAndPlanTheNext() {
  const std::optional<SellSumsSlice> left =
      MyDataModule ? BringSellSumsUpToDateWhenIdle(MyDataModule->db(), slices_) : std::nullopt;
  // A refused pass or a missing data module gives nullopt, which is not equal to MoreWaiting, so
  // the 15 s interval follows; only work still waiting brings the next pass after 50 ms.
  timer_->start(left == SellSumsSlice::MoreWaiting ? kBetweenPassesMs : kIntervalMs);
}
