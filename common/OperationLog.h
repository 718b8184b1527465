#pragma once
// The operation log (table RiZhi, written by AddRiZhi in data/Journals.h) as
// the log window shows it: the newest line first, read through the index on
// the lines' time (IX_RiZhi_CreateDt) a page at a time, so years of lines
// open as quickly as a day's. Nothing here deletes a line.

#include "data/Statement.h"

class Db;

// The lines the log window reads first, and adds each time the operator
// scrolls to the end of what it shows.
inline constexpr int kRiZhiPageRows = 500;

// The newest lines, at most rows of them, newest first (of two lines of the
// same second, the later written first).
Statement RiZhiPageStatement(int rows);

// How many lines the log holds: the figure of the window's footer, as the
// database keeps it (data/RiZhiCount.h), not counted at each opening.
qint64 RiZhiCount(Db &db);
