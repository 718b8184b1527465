#pragma once
// The data a report prints: data sets by name, each a list of named columns
// and rows of values. A window fills them from the query behind its list,
// from the list as shown, or builds them in code; the report keeps its own
// copy, so the window may close or requery afterwards.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class GridModel;
class Query;

class ReportDataSet {
public:
  ReportDataSet() = default;
  explicit ReportDataSet(const QStringList &columns);

  // Every row the query yields from where it stands, under its column names.
  static ReportDataSet fromQuery(Query &query);
  // Every field of the list's rows in the order shown; with keep, only the
  // rows (as shown) for which it returns true.
  static ReportDataSet fromGridModel(const GridModel &model, const std::function<bool(int row)> &keep = {});

  // Values in column order; missing values are null, extra ones are dropped.
  void addRow(const QVariantList &values);

  const QStringList &columns() const { return columns_; }
  // The column of that name, compared without case; -1 when there is none.
  int columnIndex(const QString &name) const;
  int rowCount() const { return int(rows_.size()); }
  QVariant value(int row, int column) const;
  QVariant value(int row, const QString &column) const;

private:
  QStringList columns_;
  QHash<QString, int> index_; // lower-case name -> column
  QList<QVariantList> rows_;
};

// Data sets by name; names compare without case, as the templates' do.
class ReportData {
public:
  void set(const QString &name, const ReportDataSet &data) { sets_.insert(name.toLower(), data); }
  const ReportDataSet *find(const QString &name) const;
  void clear() { sets_.clear(); }

private:
  QHash<QString, ReportDataSet> sets_;
};
