#pragma once
// Keeps the sums of the sale lines close to the lines while the program is
// idle: a sale only records its lines' changes (data/SellSums.h), and every
// quarter of a minute, when no dialog is open and the main connection is
// between transactions, the waiting changes are added to the sums. A
// statistic opened later then has next to nothing to add before it reads.

#include <QObject>

class Db;

// Adds the waiting changes when the program is idle; false (nothing done)
// while a dialog is open or a transaction of the connection is under way.
// A failure is logged: the next round, or the statistic that reads the sums,
// does the work again.
bool BringSellSumsUpToDateWhenIdle(Db &db);

class SellSumsUpkeep : public QObject {
public:
  static constexpr int kIntervalMs = 15000;
  explicit SellSumsUpkeep(QObject *parent);
};
