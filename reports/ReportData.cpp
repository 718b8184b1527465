/*
 * Holds report data as named columns and rows of QVariant values, taken from a query or a grid
 * model or added row by row. Lookups by column name or data-set name ignore case, and reads out of
 * range give a null value.
 */
#include "reports/ReportData.h"

#include "common/GridModel.h"
#include "data/Db.h"

ReportDataSet::ReportDataSet(const QStringList &columns) : columns_(columns) {
  // The first of two equal names wins, as a lookup by name in a result does.
  for (int i = 0; i < columns_.size(); ++i)
    if (!index_.contains(columns_[i].toLower()))
      index_.insert(columns_[i].toLower(), i);
}

ReportDataSet ReportDataSet::fromQuery(Query &query) {
  ReportDataSet data(query.columnNames());
  const int columns = query.columnCount();
  while (query.next()) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
      row.append(query.value(i));
    data.rows_.append(row);
  }
  return data;
}

ReportDataSet ReportDataSet::fromGridModel(const GridModel &model, const std::function<bool(int row)> &keep) {
  ReportDataSet data(model.fieldNames());
  const int fields = int(model.fieldNames().size());
  for (int row = 0; row < model.rowCount(); ++row) {
    if (keep && !keep(row))
      continue;
    QVariantList values;
    values.reserve(fields);
    for (int field = 0; field < fields; ++field)
      values.append(model.value(row, field));
    data.rows_.append(values);
  }
  return data;
}

void ReportDataSet::addRow(const QVariantList &values) {
  // With three columns, {1,2,3,4} keeps {1,2,3} and {1} becomes {1,null,null}, so every row holds
  // exactly one value per column.
  QVariantList row = values.mid(0, columns_.size());
  while (row.size() < columns_.size())
    row.append(QVariant());
  rows_.append(row);
}

int ReportDataSet::columnIndex(const QString &name) const { return index_.value(name.toLower(), -1); }

QVariant ReportDataSet::value(int row, int column) const {
  // An unknown column name arrives here as -1 and reads as null.
  if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
    return QVariant();
  return rows_[row][column];
}

QVariant ReportDataSet::value(int row, const QString &column) const {
  return value(row, columnIndex(column));
}

const ReportDataSet *ReportData::find(const QString &name) const {
  // The pointer refers into the hash, so setting or clearing data sets may leave it dangling.
  const auto found = sets_.constFind(name.toLower());
  return found == sets_.cend() ? nullptr : &found.value();
}
