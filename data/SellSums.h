#pragma once
// The sums of the sale lines that the sales statistics read instead of the
// lines themselves, for a shop with years of sales:
//
//   SellMonthSums  per month of the sale time (the first seven characters of
//                  SellDt, "2024-06"), owner (KeHu), cubby (GeZi) and
//                  settlement flag (JieSuan);
//   SellYearSums   the same per year ("2024");
//   SellTotalSums  the same over all time, lines without a sale time too;
//   SellItemSums   per settlement flag, goods item (WuPin, WuPinNum) and
//                  owner (KeHuID), over all time;
//   SellSellerSums per month and shop assistant (Seller): a few rows a
//                  month, which also tell how many lines each month has.
//
// Each row holds ShuLiang and JinE summed as total() sums them, how many
// lines had a quantity and an amount (ShuLiangCount, JinECount: Sum() of
// lines without one is NULL) and how many lines it sums (Lines); a row whose
// lines are all gone is deleted. Keys compare as the lines' columns do (owner,
// cubby and goods number without letter case; a row keeps the spelling of a
// line of it, and a rename in another letter case renames it) and NULL is a
// key of its own, as GROUP BY has it. The years are filled from the months
// and all time from the years: far fewer rows than the lines.
//
// A write of a sale line (a sale, a return, renaming an owner, cubby or goods
// item, settling and its undo, the upgrade, another program on the same
// file) does not reach the sums at once: triggers on Sell append the change,
// in the same transaction, to SellSumsChanges (one row for a line added or
// removed, two for a line changed, no index), so a sale pays one short insert
// per line rather than a search and an update of every table. The changes
// are added to the sums, a row per key however many lines changed it, in
// three places: whatever reads the sums first (the statistics through
// EnsureSellSums, the owner's settlement); an operation that changes many
// lines at once, inside its own transaction, so its cost is paid while the
// operator waits for it and not at some later moment; and the main window
// when the program is idle, in slices short enough not to be felt. Clearing
// sale records takes their sums away in one step per table and records no
// change per line.
//
// Only this program's changes keep the sums: a table that another trigger on
// Sell writes (the version before kept its sums by triggers of its own, and
// installs them again whenever it opens the file) is made again from the
// lines, unless the triggers are exactly that version's, which keep it up to
// date on their own; the other triggers are dropped.
//
// EnsureSellSums makes them where they are missing (a new database, the end
// of an upgrade, a file of this version made before them) and fills them
// from Sell; the statistics call it before they read them.

#include <QStringList>

class Db;

inline const QString kSellMonthSums = QStringLiteral("SellMonthSums");
inline const QString kSellYearSums = QStringLiteral("SellYearSums");
inline const QString kSellTotalSums = QStringLiteral("SellTotalSums");
inline const QString kSellItemSums = QStringLiteral("SellItemSums");
inline const QString kSellSellerSums = QStringLiteral("SellSellerSums");
inline const QString kSellSumsChanges = QStringLiteral("SellSumsChanges");

// Makes each table with its indexes where any of them is missing or differs
// from this program's definition, and fills it from Sell; drops what earlier
// versions kept and this one does not; one transaction. Tables already as
// defined are kept, with the changes waiting added (those of the version
// before, kept up to date by its own triggers, as they are); a database
// that has them all only gets its waiting changes added. Filling them from
// years of sales takes seconds, once: about twenty for all of them on a
// shop of twenty years and four million lines.
void EnsureSellSums(Db &db);

// Adds the changes of the sale lines that wait to the sums and clears them
// (one transaction, a savepoint inside the caller's); reads one row when
// nothing waits. Needs the sums made (EnsureSellSums).
//
// A reader does not fail or wait long because another connection holds the
// write lock (another program's long write): the connection then reads each
// table of sums, until the changes can be added, through a view of the same
// name in its temporary schema that adds the changes waiting as it reads, so
// every statistic still sums every line.
void BringSellSumsUpToDate(Db &db);

// One slice of the idle upkeep: adds at most `changes` of the oldest changes
// waiting, in a transaction of its own, without waiting for the write lock.
enum class SellSumsSlice {
  UpToDate,    // nothing (more) waits that the upkeep may add
  MoreWaiting, // the slice was added; more changes wait
  Busy,        // another connection holds the write lock: nothing was done
};
SellSumsSlice AddSellSumsChangesSlice(Db &db, int changes);

// Deletes the sale lines of the IDs, taking their figures from the sums in
// one step per table instead of recording a change per line (a clearing of
// years of sale records). Inside the caller's transaction (a savepoint).
void DeleteSellLines(Db &db, const QList<qint64> &ids);

// Deletes every sale line and empties the sums and the changes waiting, in
// one step each (clearing the database). Inside the caller's transaction.
void ClearSellLines(Db &db);

// Empties the tables and fills them again from Sell, the waiting changes
// cleared (one transaction).
void RebuildSellSums(Db &db);

// Drops the tables, the changes and their triggers: a bulk load of sale
// lines is faster without them, and EnsureSellSums afterwards makes them from
// the loaded lines. Meanwhile nothing waits to be added.
void DropSellSums(Db &db);

// The CREATE statements of the triggers with which the version before this
// one kept the sums, writing each line's change into every table at once:
// a file that has them, as that version made them, has sums up to date with
// its lines, which EnsureSellSums keeps. For the tests of that step.
QStringList SellSumsTriggersBefore();

// The names of the tables, the changes' table first, for the lists of what
// the schema holds.
QStringList SellSumsTableNames();
