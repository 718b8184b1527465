#pragma once
// The query planner's statistics (sqlite_stat1, written by ANALYZE): how
// many rows each table holds and how many rows share a value of each index.
// With them SQLite picks the index that finds few rows among several that
// could serve a statement (the members of a birthday rather than the active
// members); without them it guesses, and a shop with years of data pays for
// a wrong guess at every opening.
//
// An index whose first column has few values (a state, a flag, a category,
// a year) is searched for one of them, mostly the rare one (the active
// leases, the rows not yet uploaded, this year): the average number of rows
// per value, which is all SQLite 3.15 keeps, tells the planner the opposite
// and would turn it from the plans the program's statements are built and
// tested for. Such an index keeps no statistics of its own, and the planner
// takes its search as selective, as it does without any.
//
// ANALYZE reads every index of a table whole, and holds the write lock while
// it does, so it runs only when it is due: for a table of at least
// kStatisticsMinRows rows that has none yet, or that has grown to more than
// twice the rows it had when last counted. A small database (a new shop, the
// tests' fixtures) keeps none, and its plans are those SQLite guesses; a
// shop's tables are counted again each time they double, a few times in
// their life. When one table is due, every table that has none yet is
// counted with it, however small: beside tables with statistics, one
// without looks to the planner as large as a table can be. Rows are counted
// by the largest row ID, which never shrinks: deleting rows never makes
// statistics due.
//
// Made when the schema's indexes are made (CreateSchemaIndexes: every
// opening at the program's version, the end of an upgrade) and after the
// imports that add many rows at once.

#include <QStringList>

class Db;

inline constexpr qint64 kStatisticsMinRows = 1000;
// An index whose first column has fewer values keeps no statistics.
inline constexpr qint64 kStatisticsMinValues = 100;

// The tables whose statistics are due, smallest first.
QStringList TablesDueForStatistics(Db &db);

// Runs ANALYZE on each table whose statistics are due, each in a
// transaction of its own (or a savepoint of the one open); returns them.
QStringList UpdatePlannerStatistics(Db &db);

// The same after an import has committed its rows: never throws, since the
// import stands whatever happens here; a failure only goes to the log.
void UpdatePlannerStatisticsAfterImport(Db &db) noexcept;
