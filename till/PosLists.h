#pragma once
// The read-only statements behind the till's lists. The grids of the
// program are filled from a statement (DataGrid::setQuery), so the till's
// operations offer these beside the ones that write. Nothing here writes.

#include "common/GridModel.h"

#include <QList>
#include <QString>
#include <QStringList>

class Db;

struct GridStatement {
  QString sql;
  QList<GridModel::Binding> bindings;
};

// The logged-in operator's sale lines, in the order they were added (the
// order SellXiaoPiaoLines prints them).
GridStatement SellLinesStatement();

// Goods whose number, name, pinyin initials, cubby, owner or category
// contains the keyword (typed "%" and "_" match themselves); only goods in
// stock unless showOutOfStock.
GridStatement GoodsSearchStatement(const QString &keyword, bool showOutOfStock);

// The lines the logged-in operator holds under one sale number.
GridStatement HeldLinesStatement(qint64 sellNum);

// The login names of every operator, in the order they were created.
QStringList OperatorNames(Db &db);
