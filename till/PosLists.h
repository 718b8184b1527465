#pragma once
// The read-only statements behind the till's lists. The grids of the
// program are filled from a statement (DataGrid::setQuery), so the till's
// operations offer these beside the ones that write. Nothing here writes.

#include "till/GridStatement.h"

#include <QString>
#include <QStringList>

class Db;

// The logged-in operator's sale lines, in the order they were added (the
// order SellXiaoPiaoLines prints them).
GridStatement SellLinesStatement();

// Goods whose number, name, pinyin initials, cubby, owner or category
// contains the keyword (typed "%" and "_" match themselves); only goods in
// stock unless showOutOfStock.
GridStatement GoodsSearchStatement(const QString &keyword, bool showOutOfStock);
// The condition of that search on WuPin, bound to ":Key"
// (ContainsPattern(keyword)). A search for a part of a text reads every
// goods row: no index can find text in the middle of a column.
QString GoodsKeywordCondition();

// The lines the logged-in operator holds under one sale number.
GridStatement HeldLinesStatement(qint64 sellNum);

// The login names of every operator, in the order they were created.
QStringList OperatorNames(Db &db);
