#pragma once
// Guards against statements that read a whole large table, for the tests of
// the hot statements of a shop with years of data. A recorder notes every
// statement the work under test runs on a connection (the SQL as the program
// prepared it, parameters unbound); the checks ask the engine for each one's
// plan (EXPLAIN QUERY PLAN) and name those that scan a growing table instead
// of searching it through an index.
//
//   StatementRecorder recorder(db);
//   SaveSell(db, sale, due, payment);
//   EXPECT_TRUE(NoneReadsALargeTableWhole(db, recorder.statements()));
//
//   EXPECT_TRUE(ReadsNoLargeTableWhole(db, "Select * from Sell where SellNum = :SellNum"));
//   EXPECT_EQ(FullScans(db, recorder.statements(), {"Sell", "WuPin"}), QStringList());
//
// The plan does not depend on the values of the parameters; nor on the rows
// of a small test database, which keeps no planner statistics (the program
// makes them only for tables of thousands of rows, data/PlannerStatistics.h).
// A test database therefore gets the plan of a shop without statistics; with
// GiveTwentyYearShopStatistics (ShopStatistics.h) it gets a grown shop's.

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class Db;

class StatementRecorder {
public:
  explicit StatementRecorder(Db &db);
  ~StatementRecorder();
  StatementRecorder(const StatementRecorder &) = delete;
  StatementRecorder &operator=(const StatementRecorder &) = delete;

  // Each distinct statement once, in the order first run.
  QStringList statements() const { return statements_; }
  void note(const QString &sql);

private:
  Db &db_;
  QStringList statements_;
};

// The tables that grow with the shop's age: sale rows, goods, bookings,
// shift items, members, stock movements, settlements, stock-takes and
// returns.
QStringList LargeTables();

// The detail lines of the statement's plan, e.g.
// "SEARCH TABLE Sell USING INDEX IX_Sell_SellNum (SellNum=?)".
QStringList QueryPlan(Db &db, const QString &sql);

// Whether a scan of a whole covering index counts as reading the table
// whole. It still reads every row, but a sum over every owner must; it reads
// them from the index.
enum class CoveringScan { Refused, Allowed };

// "statement → plan line" for every statement (of those that read or write
// rows) whose plan scans one of the tables.
QStringList FullScans(Db &db, const QStringList &statements, const QStringList &tables = LargeTables(),
                      CoveringScan covering = CoveringScan::Refused);

// Fails with the statement and its plan when it reads a large table whole.
::testing::AssertionResult ReadsNoLargeTableWhole(Db &db, const QString &sql,
                                                  CoveringScan covering = CoveringScan::Refused);
// The same for every statement of a list.
::testing::AssertionResult NoneReadsALargeTableWhole(Db &db, const QStringList &statements);
