#pragma once
// Keeps the sums of the sale lines close to the lines while the program is
// idle: a sale only records its lines' changes (data/SellSums.h), and every
// quarter of a minute, when no dialog is open and the main connection is
// between transactions, the waiting changes are added to the sums. A
// statistic opened later then has next to nothing to add before it reads.
//
// The work is cut so that the operator never feels it: a pass adds slices of
// the changes, each in a transaction of its own and sized to take about
// kSliceMs, and gives the window back after about kPassMs; while changes are
// left (another program's bulk write, a shop that was not idle for a while)
// the next pass follows kBetweenPassesMs later. A pass never waits for
// another connection's write lock: busy, it tries again the next round.

#include <QObject>

class Db;
class QTimer;

// What a pass of the upkeep left.
enum class SumsUpkeepPass {
  NotNow,      // a dialog is open or a transaction of the connection under way
  UpToDate,    // nothing waits
  MoreWaiting, // the pass's time is spent and changes wait
  Busy,        // another connection holds the write lock
};

// The slices of one pass, each sized from how long the one before took.
class SumsUpkeepSlices {
public:
  static constexpr int kPassMs = 100;
  static constexpr int kSliceMs = 40;

  // Adds slices of the waiting changes until none waits or the pass's time
  // is spent. A failure is logged: the next round, or the statistic that
  // reads the sums, does the work again.
  SumsUpkeepPass pass(Db &db);
  int sliceChanges() const { return sliceChanges_; }

private:
  void fitSlice(int changes, double milliseconds);
  int sliceChanges_ = 500;
};

class SellSumsUpkeep : public QObject {
public:
  static constexpr int kIntervalMs = 15000;
  static constexpr int kBetweenPassesMs = 50;
  explicit SellSumsUpkeep(QObject *parent);

private:
  void passAndPlanTheNext();

  SumsUpkeepSlices slices_;
  QTimer *timer_;
};
