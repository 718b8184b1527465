#pragma once
// The sale lines of a period summed per owner or per cubby, read from the
// month sums (data/SellSums.h) instead of the lines: a year is twelve months
// of sums, whatever the shop sells in it.
//
// The months wholly inside the period come from SellMonthSums. A month the
// period only partly covers (its first and its last) comes from the sale
// lines: its lines inside the period are added, or, where fewer of them lie
// outside it (a period that starts on the 1st or ends late in a month), the
// month's sums are taken and the lines outside taken away. A period within
// one month is read from the lines unless most of the month lies inside it.
// Months are text prefixes of the sale time, so the split holds for any
// text the column holds: the result is the one of summing the lines.

#include "common/TimeRange.h"
#include "till/PosLists.h"

#include <QString>

// What the sums are grouped by: the owner (KeHu) or the cubby (GeZi).
enum class SumsBy { KeHu, GeZi };

// Yields the column (KeHu or GeZi), ShuLiang and JinE per value of the
// column in the period, as "select column, Sum(ShuLiang), Sum(JinE) from
// Sell where <the period> group by column" gives them (NULL sums where no
// line had a figure, values compared without letter case), in no order.
Statement PeriodSumsStatement(const TimeRange &range, SumsBy by);
