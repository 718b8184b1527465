#pragma once
// The read-only statements behind the till's lists. The grids of the
// program are filled from a statement (DataGrid::setQuery), so the till's
// operations offer these beside the ones that write. Nothing here writes.

#include "data/Statement.h"

#include <QString>
#include <QStringList>

class Db;

// The logged-in operator's sale lines, in the order they were added (the
// order SellXiaoPiaoLines prints them).
Statement SellLinesStatement();

// The lines the logged-in operator holds under one sale number.
Statement HeldLinesStatement(qint64 sellNum);

// The login names of every operator, in the order they were created.
QStringList OperatorNames(Db &db);
