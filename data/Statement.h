#pragma once
// SQL text with the values bound to its named parameters. The operations
// write the statements of their lists this way, and the windows hand them to
// a grid (DataGrid::setQuery(db, s.sql, s.bindings)), which keeps both for
// reloading. A condition is one too (TimeRange::condition): the statement
// that takes it in appends its text and its bindings.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

struct Statement {
  using Binding = QPair<QString, QVariant>; // ":Name", value

  QString sql;
  QList<Binding> bindings;
};
