#pragma once
// A list's statement with its bound values: the operations write the SQL of
// a list, the window hands it to its grid (DataGrid::setQuery), which keeps
// both for reloading.

#include "common/GridModel.h"

#include <QList>
#include <QString>

struct GridStatement {
  QString sql;
  QList<GridModel::Binding> bindings;
};
