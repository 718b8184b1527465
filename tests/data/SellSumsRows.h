#pragma once
// The rows of the sale lines' sums (data/SellSums.h) as texts to compare:
// "table:key|...|ShuLiang|JinE|ShuLiangCount|JinECount|Lines", sorted,
// figures to six decimals. Keys are compared without letter case: of two
// spellings of one owner, the sums keep the first stored and a rebuild the
// one the grouping meets. The changes waiting are added first, as the
// statistics add them before they read.
#include "data/Db.h"
#include "data/SellSums.h"

#include <QStringList>

#include <cmath>

inline QStringList SellSumsRows(Db &db) {
  BringSellSumsUpToDate(db);
  QStringList rows;
  for (const QString &table : SellSumsTableNames()) {
    Query query(db, "SELECT * FROM " + table);
    while (query.next()) {
      QStringList cells;
      for (int i = 0; i < query.columnCount(); ++i) {
        if (query.cellType(i) == Query::Cell::Real) {
          const double value = query.realAt(i);
          cells << QString::number(std::fabs(value) < 5e-7 ? 0.0 : value, 'f', 6);
        } else {
          cells << (query.cellType(i) == Query::Cell::Null ? QStringLiteral("<null>")
                                                           : query.value(i).toString().toLower());
        }
      }
      rows << table + ':' + cells.join('|');
    }
  }
  rows.sort();
  return rows;
}

// What a rebuild from the lines gives now; the sums stay as they were.
inline QStringList RebuiltSellSumsRows(Db &db) {
  Transaction rebuild(db);
  RebuildSellSums(db);
  const QStringList rows = SellSumsRows(db);
  rebuild.rollback();
  return rows;
}
