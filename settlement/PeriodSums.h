#pragma once
// The sale lines of a period summed per owner, cubby, shop assistant or
// goods item, read from the sums of the lines (data/SellSums.h) wherever
// they spare reading the period's lines. Whichever way a statement takes,
// its result is the one of summing the lines: months and years are text
// prefixes of the sale time, so every split holds for any text the column
// holds.
//
// Per owner and cubby, the years wholly inside the period come from the
// year sums (SellYearSums) and its other whole months from the month sums
// (SellMonthSums); per shop assistant all its whole months come from the
// month sums (SellSellerSums), a few rows a month. A month the period only
// partly covers (its first and its last) comes from the sale lines: its
// lines inside the period are added, or, where fewer of them lie outside it
// (a period that starts on the 1st or ends late in a month), the month's
// sums are taken and the lines outside taken away. A period within one
// month is read from the lines unless most of the month lies inside it. A
// period open at its low end ("早于") that ends within the last two years
// is summed from the sums over all time (SellTotalSums) less the sums after
// it and the lines without a sale time: fewer rows than all the years
// before it.
//
// Whichever way, the amounts (JinE) leave rounded to the money's precision
// (RoundMoney): the sums of a part month, or of sums, are brought back from
// the binary noise of their additions, so a period whose lines sum to 0
// gives 0.
//
// Goods items are sold a few times each over the years, so no sums per
// month would be smaller than the lines. A period is summed one of three
// ways, the one the month's line counts (SellSellerSums) make cheapest:
//   its lines, grouped by sorting them: a short period;
//   the lines of its calendar year in the order of the items, through the
//     index on the year (IX_Sell_Year_Items), so nothing is sorted: a long
//     period within one year;
//   the item sums over all time (SellItemSums) less the lines outside the
//     period: a period that takes in most of the lines, as "早于" today.

#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QString>

class Db;

// What the sums are grouped by: the owner (KeHu), the cubby (GeZi) or the
// shop assistant (Seller).
enum class SumsBy { KeHu, GeZi, Seller };

// Yields the column (KeHu, GeZi or Seller), ShuLiang and JinE per value of
// the column in the period, as "select column, Sum(ShuLiang), Sum(JinE) from
// Sell where <the period> group by column" gives them (NULL sums where no
// line had a figure; owners and cubbies compared without letter case, shop
// assistants as they are written), in no order.
Statement PeriodSumsStatement(const TimeRange &range, SumsBy by);

// What the goods statistics group by: the item (WuPin, WuPinNum), or the
// goods name alone (WuPin).
enum class ItemsBy { Item, Name };

// Yields WuPin (and WuPinNum), ShuLiang and JinE per item or name in the
// period, as "select WuPin, WuPinNum, Sum(ShuLiang), Sum(JinE) from Sell
// where <the period> group by WuPin, WuPinNum" gives them (goods numbers
// compared without letter case). Reads how many lines each month has to
// choose its way; where the sums cannot be read, it reads the lines.
Statement PeriodItemsStatement(Db &db, const TimeRange &range, ItemsBy by);

// The ways above, each taken whatever it costs: the period's lines, its
// year's lines in the order of the items, the item sums less the lines
// outside the period. A way that cannot sum the period (a period not within
// one year, one that ends where no sums can split it) reads its lines.
enum class ItemsWay { Lines, YearLines, SumsLessOutside };
Statement PeriodItemsStatement(const TimeRange &range, ItemsBy by, ItemsWay way);
