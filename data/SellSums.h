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
// A write of a sale line (a sale, a return, clearing, settling and its undo,
// renaming an owner, cubby or goods item, the upgrade, another program on
// the same file) does not reach the sums at once: triggers on Sell append
// the change, in the same transaction, to SellSumsChanges (one row for a line
// added or removed, two for a line changed, no index), so a sale pays one
// short insert per line rather than a search and an update of every table.
// BringSellSumsUpToDate adds the waiting changes to the sums, a row per key
// however many lines changed it; whatever reads the sums calls it first (the
// statistics through EnsureSellSums, the owner's settlement), and the main
// window calls it when the program is idle, so few changes ever wait.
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
void BringSellSumsUpToDate(Db &db);

// Empties the tables and fills them again from Sell, the waiting changes
// cleared (one transaction).
void RebuildSellSums(Db &db);

// Drops the tables, the changes and their triggers: a bulk load of sale
// lines is faster without them, and EnsureSellSums afterwards makes them from
// the loaded lines.
void DropSellSums(Db &db);

// The CREATE statements of the triggers with which the version before this
// one kept the sums, writing each line's change into every table at once:
// a file that has them, as that version made them, has sums up to date with
// its lines, which EnsureSellSums keeps. For the tests of that step.
QStringList SellSumsTriggersBefore();

// The names of the tables, the changes' table first, for the lists of what
// the schema holds.
QStringList SellSumsTableNames();
