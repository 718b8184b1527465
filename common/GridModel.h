#pragma once
// The rows of a list grid: a read-only table filled from one query in one
// pass. It remembers the statement and its bindings so the list can be
// reloaded in place, sorts in memory, sums its footer columns and formats its
// cells. Rows are addressed in the order shown (after sorting).

#include "common/GridColumn.h"
#include "common/GridRows.h"
#include "data/Statement.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class Db;
class Query;

// One condition of a list's row filter: the field compared with a value.
// Numbers compare by value, texts without case; a null or missing field
// meets no condition.
struct GridRowCondition {
  enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
  QString field;
  Op op = Op::Equal;
  QVariant value;
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using Binding = Statement::Binding;
  // The background of a row, or an invalid colour for the usual one.
  using RowColorRule = std::function<QColor(const GridModel &model, int row)>;

  explicit GridModel(QObject *parent = nullptr);
  // A large list gives the memory of its rows back to the system.
  ~GridModel() override;

  // ---- columns
  // The columns shown, in their initial order. Without columns every field of
  // the result is shown under its own name.
  void setColumns(const QList<GridColumn> &columns);
  const QList<GridColumn> &columns() const { return columns_; }
  const GridColumn &column(int column) const { return columns_.at(column); }
  // The first column showing the field (without case), or -1.
  int columnOfField(const QString &field) const;
  void setColumnTitle(int column, const QString &title);
  QString columnTitle(int column) const;
  // The text of a Text footer, for a figure the list works out itself (the
  // count of a list that reads its rows a page at a time).
  void setColumnFooterText(int column, const QString &text);

  // ---- rows
  // Runs the statement with its bindings and keeps both for reload(). Any
  // database error reaches the caller and leaves the rows as they were. With
  // a row limit only that many rows are read (a reload reads as many); true
  // when the statement had rows beyond them.
  bool setQuery(Db &db, const QString &sql, const QList<Binding> &bindings = {}, int rowLimit = -1);
  // Runs the remembered statement again; does nothing without one.
  void reload();
  bool hasStatement() const { return db_ != nullptr; }
  // Fills the rows from a prepared query, stepping it to its end or, with a
  // row limit, to that many rows. True when the query had rows beyond them.
  bool load(Query &query, int rowLimit = -1);
  // Empties the list and forgets the statement; a large list gives the
  // memory of its rows back to the system.
  void close();

  // ---- a page at a time
  // Runs the statement and reads only its first pageRows rows; the others
  // are read a page at a time as the grid asks for them (fetchMore: it was
  // scrolled to the end of what it shows), and all of them before a sort or
  // a row filter and for whoever walks every row (readAll: find, select all,
  // export, print). While rows are unread, the footers' counts and sums are
  // those of every row of the statement, summed by the database. A list of
  // thousands of rows shows its first page as quickly as a short list; a
  // sort or a filter set before the first load reads every row at once. A
  // reload reads as many rows as were read, and at least a page.
  void setPagedQuery(Db &db, const QString &sql, const QList<Binding> &bindings, int pageRows);
  bool hasUnreadRows() const { return unread_; }
  // Reads the rows not read yet, below those read; nothing when none are.
  // A database error leaves them unread and is told (setReadFailure).
  void readAll();
  // How rows that cannot be read are told, with the error (on the thread of
  // the model, from inside the grid's own work: the teller shows it once
  // that work is done). The grid shows it through the windows' error path;
  // a model without a teller logs it. After a page failed, the grid asks
  // for no more pages until the statement runs again, so the failure is
  // told once and not at every scroll.
  using ReadFailure = std::function<void(std::exception_ptr error)>;
  void setReadFailure(ReadFailure tell) { readFailure_ = std::move(tell); }
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;
  // Filled by a query, with or without rows.
  bool isOpen() const { return open_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;

  // Every field of the result, shown or not.
  const QStringList &fieldNames() const { return fields_; }
  int fieldIndex(const QString &field) const;
  QVariant value(int row, int field) const;
  // An invalid QVariant for a field the result does not have.
  QVariant value(int row, const QString &field) const;
  // The cell as the grid shows it.
  QString displayText(int row, int column) const;

  // ---- sorting
  // Stable: rows with equal keys keep the query's order. Null first when
  // ascending, then numbers by value, then texts without case. The sort is
  // applied again after each reload; set while the list is closed, it applies
  // to the first load.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  void clearSort();
  // The column sorted by, or -1.
  int sortColumn() const;
  Qt::SortOrder sortOrder() const { return sortOrder_; }

  // ---- row filter
  // Shows only the loaded rows that meet every condition, without a new
  // query; an empty list of conditions shows every row. The filter stays in
  // force when the statement runs again. Footers, counts and every routine
  // that walks the rows (a "清空" of the list) see only the rows shown.
  void setRowFilter(const QList<GridRowCondition> &conditions);
  void clearRowFilter() { setRowFilter({}); }
  bool isFiltered() const { return !filter_.isEmpty(); }
  const QList<GridRowCondition> &rowFilter() const { return filter_; }
  // Every loaded row, shown or filtered out.
  int loadedRowCount() const { return storedRows_; }

  // ---- footer
  // The footer of the column as shown: its sum or count in its format, its
  // fixed text, or empty.
  QString footerText(int column) const;
  double columnSum(int column) const;

  // ---- look
  void setRowColorRule(RowColorRule rule);
  void setTitleColor(const QColor &color);
  QColor titleColor() const { return titleColor_; }

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
  // Rows were loaded, added, removed or changed: footers need drawing.
  void footersChanged();

protected:
  // For the editable grid: the storage behind the rows shown.
  int fieldCount() const { return int(fields_.size()); }
  void setStoredValue(int row, int field, const QVariant &value);
  QVariantList rowValues(int row) const;
  void setRowValues(int row, const QVariantList &values);
  int appendBlankRow();
  void removeRowAt(int row);
  GridColumn &columnRef(int column) { return columns_[column]; }

private:
  void readPaged(Db &db, const Statement &statement, int pageRows, int firstRows);
  // Reads up to rows more rows of the statement (all with -1), below those
  // read.
  void readMore(int rows);
  // Tells the error being handled (inside a catch).
  void tellReadFailure();
  void readTotals(Db &db, const Statement &statement, const QStringList &fields);
  void takeFields(const QStringList &fields);
  void resolveColumns();
  void rebuildOrder();
  void applySort();
  bool meetsFilter(int storedRow) const;
  void invalidateSums();
  size_t cellIndex(int row, int field) const { return size_t(order_[row]) * fields_.size() + size_t(field); }

  QList<GridColumn> columns_;
  bool autoColumns_ = true;
  std::vector<int> columnField_; // column -> field index, -1 when missing

  QStringList fields_;
  QHash<QString, int> fieldIndex_; // lower-case name -> index
  GridRows cells_;                 // row-major, in the query's order
  std::vector<int> order_;         // shown row -> stored row
  int storedRows_ = 0;
  QList<GridRowCondition> filter_;
  bool open_ = false;

  Db *db_ = nullptr;
  Statement statement_; // the statement run last, for reload()
  int rowLimit_ = -1;
  int pageRows_ = 0; // a page of a statement read a page at a time, 0 for one read whole
  bool unread_ = false;
  bool pageFailed_ = false; // a page could not be read; no more asked for
  ReadFailure readFailure_;
  // Of every row of a statement read a page at a time, while some are
  // unread: how many there are, and the sum of each column that shows one.
  qint64 totalRows_ = 0;
  std::vector<double> totalSums_; // per column

  QString sortField_;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

  mutable std::vector<std::optional<double>> sums_; // per column
  RowColorRule rowColor_;
  QColor titleColor_;
};
