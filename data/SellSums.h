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
// Triggers on Sell keep them all in the same transaction as every write of a
// sale line: a sale, a return, clearing, settling and its undo, renaming an
// owner, cubby or goods item, the upgrade, another program on the same file.
// Writing a sale line therefore costs a few index searches more.
//
// EnsureSellSums makes them where they are missing (a new database, the end
// of an upgrade, a file of this version made before them, the statistics
// before they read them) and fills them from Sell.

#include <QStringList>

class Db;

inline const QString kSellMonthSums = QStringLiteral("SellMonthSums");
inline const QString kSellYearSums = QStringLiteral("SellYearSums");
inline const QString kSellTotalSums = QStringLiteral("SellTotalSums");
inline const QString kSellItemSums = QStringLiteral("SellItemSums");
inline const QString kSellSellerSums = QStringLiteral("SellSellerSums");

// Makes each table with its indexes and triggers where any of them is
// missing or differs from this program's definition, and fills it from
// Sell; drops what earlier versions kept and this one does not; one
// transaction. Tables already as defined are kept as they are, and a
// database that has them all is only read. Filling them from years of sales
// takes seconds, once: about twenty for all of them on a shop of twenty
// years and four million lines.
void EnsureSellSums(Db &db);

// Empties the tables and fills them again from Sell (one transaction).
void RebuildSellSums(Db &db);

// Drops the tables and triggers: a bulk load of sale lines is faster without
// them, and EnsureSellSums afterwards makes them from the loaded lines.
void DropSellSums(Db &db);

// The names of the tables, for the lists of what the schema holds.
QStringList SellSumsTableNames();
