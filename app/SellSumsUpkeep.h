#pragma once
// Keeps the sums of the sale lines close to the lines while the program is
// idle: a sale only records its lines' changes (data/SellSums.h), and every
// quarter of a minute, when no dialog is open and the main connection is
// between transactions, the waiting changes are added to the sums in a pass
// of short slices (data/SellSumsSlices.h). While changes are left (another
// program's bulk write, a shop that was not idle for a while) the next pass
// follows kBetweenPassesMs later, the window having had its turn; while
// another connection holds the write lock, the next round tries again. A
// statistic opened later has next to nothing to add before it reads.

#include "data/SellSumsSlices.h"

#include <QObject>

#include <optional>

class Db;
class QTimer;

// One pass, when the program is idle; nothing (no pass) while a dialog is
// open or a transaction of the connection is under way.
std::optional<SellSumsSlice> BringSellSumsUpToDateWhenIdle(Db &db, SellSumsSlices &slices);

class SellSumsUpkeep : public QObject {
public:
  static constexpr int kIntervalMs = 15000;
  static constexpr int kBetweenPassesMs = 50;
  explicit SellSumsUpkeep(QObject *parent);

private:
  void passAndPlanTheNext();

  SellSumsSlices slices_;
  QTimer *timer_;
};
