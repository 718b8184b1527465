#pragma once
// What the engine makes of a statement, for the tests that guard the hot
// statements of a shop with years of data: the plan of EXPLAIN QUERY PLAN,
// and assertions that fail when a statement reads a growing table whole
// instead of finding its rows through an index.
//
//   EXPECT_TRUE(ReadsNoLargeTableWhole(db, "Select * from Sell where SellNum = :SellNum"));
//
//   StatementRecorder recorder(db);   // what an operation really runs
//   SaveSell(db, sale, due, payment);
//   EXPECT_TRUE(NoneReadsALargeTableWhole(db, recorder.statements()));
//
// The plan does not depend on the values of the parameters, which stay
// unbound; nor on the rows, since the program never runs ANALYZE. A small
// test database therefore gets the plan of a shop's.

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class Db;
struct sqlite3_stmt;

// The tables that grow with the shop's age: sale rows, goods, bookings,
// shift items, members, stock movements, settlements and stock-takes.
QStringList LargeTables();

// The detail lines of the statement's plan, e.g.
// "SEARCH TABLE Sell USING INDEX IX_Sell_SellNum (SellNum=?)".
QStringList QueryPlan(Db &db, const QString &sql);

// Whether a scan of a whole covering index counts as reading the table whole.
// A sum over every owner must read every row; it reads them from the index.
enum class CoveringScan { Refused, Allowed };

// The lines of a plan that read one of the tables whole ("SCAN TABLE Sell",
// also through an index, whose every entry is then read).
QStringList FullScans(const QStringList &plan, const QStringList &tables = LargeTables(),
                      CoveringScan covering = CoveringScan::Refused);

// Fails with the statement and its plan when it reads a large table whole.
::testing::AssertionResult ReadsNoLargeTableWhole(Db &db, const QString &sql,
                                                  CoveringScan covering = CoveringScan::Refused);
// The same for each statement of a list (those that read or write rows).
::testing::AssertionResult NoneReadsALargeTableWhole(Db &db, const QStringList &statements);

// Records the text of every statement run on a connection while it lives
// (one recorder per connection at a time).
class StatementRecorder {
public:
  explicit StatementRecorder(Db &db);
  ~StatementRecorder();
  StatementRecorder(const StatementRecorder &) = delete;
  StatementRecorder &operator=(const StatementRecorder &) = delete;

  // Each distinct statement once, in the order first run.
  QStringList statements() const { return statements_; }
  void clear() { statements_.clear(); }

private:
  static int traced(unsigned event, void *recorder, void *statement, void *text);

  Db &db_;
  QStringList statements_;
};
