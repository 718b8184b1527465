#pragma once
// The changes of the sale lines added to their sums (data/SellSums.h) in
// passes that the operator never feels, for the idle moments of the main
// window: a pass adds slices of the changes, each in a transaction of its
// own and sized to take about kSliceMs at the pace of the slice before it,
// and stops after about kPassMs, so a bulk write of another program (a
// rename of years of lines) is added over many short passes instead of one
// stall. A pass never waits for another connection's write lock.
//
//   SellSumsSlices slices;
//   if (slices.pass(db) == SellSumsSlice::MoreWaiting) ... pass again soon

#include "data/SellSums.h"

class Db;

class SellSumsSlices {
public:
  static constexpr int kPassMs = 100;
  static constexpr int kSliceMs = 30;

  // Adds slices of the waiting changes until none waits, the pass's time is
  // spent (MoreWaiting) or another connection holds the lock (Busy). A
  // failure is logged and ends the pass as UpToDate: the next round, or the
  // statistic that reads the sums, does the work again.
  SellSumsSlice pass(Db &db);
  int sliceChanges() const { return sliceChanges_; }

private:
  void fitSlice(double milliseconds);
  // The first slice is small: the pages of the sums it reaches may still be
  // on the disk.
  int sliceChanges_ = 100;
};
