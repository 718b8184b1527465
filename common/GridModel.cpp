#include "common/GridModel.h"

#include "common/GridFormat.h"
#include "data/DateText.h"
#include "data/Db.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Numbers that are whole show without a fraction; others as short as they
// can be written, never in exponent form.
QString plainNumberText(const QVariant &value) {
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    const double number = value.toDouble();
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
      return QString::number(qint64(number));
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
  }
  return value.toString();
}

bool isNull(const QVariant &value) { return !value.isValid() || value.isNull(); }

bool isRightAligned(GridColumnKind kind) {
  return kind == GridColumnKind::Money || kind == GridColumnKind::Quantity || kind == GridColumnKind::Number;
}

// The order of a sort: nulls, then numbers, then texts, as the database
// orders mixed values.
struct SortKey {
  int rank;
  double number;
  QAnyStringView text;
  int row;
};

// Texts are compared where they are stored; other values (blobs) through a
// text copy kept in spare.
SortKey sortKeyOf(const GridRows &cells, size_t cell, int row, std::vector<QString> &spare) {
  switch (cells.type(cell)) {
  case GridRows::Type::Null:
    return {0, 0, {}, row};
  case GridRows::Type::Integer:
  case GridRows::Type::Real:
    return {1, cells.number(cell), {}, row};
  case GridRows::Type::Text:
    return {2, 0, cells.text(cell), row};
  default:
    spare.push_back(cells.value(cell).toString());
    return {3, 0, {}, row};
  }
}

int compareKeys(const SortKey &a, const SortKey &b) {
  if (a.rank != b.rank)
    return a.rank < b.rank ? -1 : 1;
  if (a.rank == 1)
    return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
  if (a.rank == 2)
    return QAnyStringView::compare(a.text, b.text, Qt::CaseInsensitive);
  return 0;
}

// How a cell compares with a filter's value: below (-1), equal (0) or above
// (1); nothing when the two cannot be compared (a null on either side, a
// number against a text that is no number).
std::optional<int> compareCell(const GridRows &cells, size_t cell, const QVariant &wanted) {
  if (isNull(wanted))
    return std::nullopt;
  switch (cells.type(cell)) {
  case GridRows::Type::Null:
    return std::nullopt;
  case GridRows::Type::Integer:
  case GridRows::Type::Real: {
    bool isNumber = IsNumberValue(wanted);
    const double value = isNumber ? wanted.toDouble() : wanted.toString().trimmed().toDouble(&isNumber);
    if (!isNumber)
      return std::nullopt;
    const double have = cells.number(cell);
    return have < value ? -1 : (value < have ? 1 : 0);
  }
  case GridRows::Type::Text:
    return std::clamp(QAnyStringView::compare(cells.text(cell), wanted.toString(), Qt::CaseInsensitive), -1,
                      1);
  default:
    return std::clamp(cells.value(cell).toString().compare(wanted.toString(), Qt::CaseInsensitive), -1, 1);
  }
}

// Rows of this much memory or more are given back to the system once the
// list is closed (its window with it): the allocator would otherwise keep
// their memory for whatever comes next, and the program would go on holding
// the largest lists it ever showed. Less is left to the allocator, whose
// kept memory the next list fills without asking the system again.
constexpr size_t kLargeRowsBytes = size_t(8) << 20;

void freeRows(GridRows &rows) {
  const bool large = rows.bytes() >= kLargeRowsBytes;
  rows = GridRows();
#ifdef __GLIBC__
  if (large)
    malloc_trim(0);
#else
  Q_UNUSED(large);
#endif
}

bool conditionHolds(GridRowCondition::Op op, int order) {
  switch (op) {
  case GridRowCondition::Op::Equal:
    return order == 0;
  case GridRowCondition::Op::NotEqual:
    return order != 0;
  case GridRowCondition::Op::Less:
    return order < 0;
  case GridRowCondition::Op::LessOrEqual:
    return order <= 0;
  case GridRowCondition::Op::Greater:
    return order > 0;
  case GridRowCondition::Op::GreaterOrEqual:
    return order >= 0;
  }
  return false;
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() { freeRows(cells_); }

// ---------------------------------------------------------------- columns

void GridModel::setColumns(const QList<GridColumn> &columns) {
  beginResetModel();
  autoColumns_ = columns.isEmpty();
  columns_ = columns;
  resolveColumns();
  endResetModel();
  emit footersChanged();
}

int GridModel::columnOfField(const QString &field) const {
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
      return c;
  return -1;
}

void GridModel::setColumnTitle(int column, const QString &title) {
  if (column < 0 || column >= columns_.size())
    return;
  columns_[column].title = title;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setColumnFooterText(int column, const QString &text) {
  if (column < 0 || column >= columns_.size())
    return;
  columns_[column].footerFormat = text;
  emit footersChanged();
}

QString GridModel::columnTitle(int column) const {
  const GridColumn &c = columns_.at(column);
  return c.title.isEmpty() ? c.field : c.title;
}

void GridModel::resolveColumns() {
  if (autoColumns_) {
    columns_.clear();
    for (const QString &field : fields_)
      columns_.append(GridColumn{.field = field});
  }
  columnField_.assign(columns_.size(), -1);
  for (int c = 0; c < columns_.size(); ++c)
    columnField_[c] = fieldIndex(columns_[c].field);
  sums_.assign(columns_.size(), std::nullopt);
}

// ---------------------------------------------------------------- rows

bool GridModel::setQuery(Db &db, const QString &sql, const QList<Binding> &bindings, int rowLimit) {
  Query query(db, sql);
  for (const Binding &binding : bindings)
    query.bind(binding.first, binding.second);
  const bool more = load(query, rowLimit);
  db_ = &db;
  statement_ = {sql, bindings};
  rowLimit_ = rowLimit;
  pageRows_ = 0;
  unread_ = false;
  return more;
}

void GridModel::reload() {
  if (!db_)
    return;
  if (pageRows_ > 0)
    readPaged(*db_, Statement(statement_), pageRows_, std::max(pageRows_, storedRows_));
  else
    setQuery(*db_, statement_.sql, statement_.bindings, rowLimit_);
}

// ---------------------------------------------------------------- a page at a time

void GridModel::setPagedQuery(Db &db, const QString &sql, const QList<Binding> &bindings, int pageRows) {
  readPaged(db, {sql, bindings}, std::max(pageRows, 1), std::max(pageRows, 1));
}

void GridModel::readPaged(Db &db, const Statement &statement, int pageRows, int firstRows) {
  Query query(db, statement.sql);
  for (const Binding &binding : statement.bindings)
    query.bind(binding.first, binding.second);
  // A sort or a filter orders or picks among every row.
  const bool whole = !sortField_.isEmpty() || !filter_.isEmpty();
  if (!whole)
    readTotals(db, statement, query.columnNames());
  const bool more = load(query, whole || totalRows_ <= firstRows ? -1 : firstRows);
  db_ = &db;
  statement_ = statement;
  rowLimit_ = -1;
  pageRows_ = pageRows;
  unread_ = more;
  pageFailed_ = false;
  invalidateSums();
}

// The count of every row, and the sums the footers show, over the statement
// run as a part of another: its rows are read by the database alone.
void GridModel::readTotals(Db &db, const Statement &statement, const QStringList &fields) {
  QStringList terms{QStringLiteral("count(*)")};
  std::vector<int> summed;
  for (int c = 0; c < columns_.size(); ++c) {
    if (columns_[c].footer != GridFooterKind::Sum)
      continue;
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const QString &f) {
      return f.compare(columns_[c].field, Qt::CaseInsensitive) == 0;
    });
    if (field == fields.end())
      continue;
    terms << "total(\"" + QString(*field).replace('"', QStringLiteral("\"\"")) + "\")";
    summed.push_back(c);
  }
  Query totals(db, "SELECT " + terms.join(", ") + " FROM (" + statement.sql + ")");
  for (const Binding &binding : statement.bindings)
    totals.bind(binding.first, binding.second);
  totals.next();
  totalRows_ = totals.value(0).toLongLong();
  totalSums_.assign(columns_.size(), 0);
  for (size_t i = 0; i < summed.size(); ++i)
    totalSums_[size_t(summed[i])] = totals.value(int(i) + 1).toDouble();
}

bool GridModel::canFetchMore(const QModelIndex &parent) const {
  return !parent.isValid() && unread_ && !pageFailed_;
}

// Both come from the grid or from a command, which a database that cannot
// be read must not stop: the rows not read stay unread, the footers those
// of every row, and the failure is told.
void GridModel::fetchMore(const QModelIndex &parent) {
  if (!canFetchMore(parent))
    return;
  try {
    readMore(pageRows_);
  } catch (const std::exception &) {
    pageFailed_ = true;
    tellReadFailure();
  }
}

void GridModel::readAll() {
  if (!unread_)
    return;
  try {
    readMore(-1);
  } catch (const std::exception &) {
    tellReadFailure();
  }
}

void GridModel::tellReadFailure() {
  if (readFailure_) {
    readFailure_(std::current_exception());
    return;
  }
  try {
    throw;
  } catch (const std::exception &error) {
    qWarning() << "list rows not read:" << error.what();
  }
}

void GridModel::readMore(int rows) {
  // The statement again, past the rows read: the rows come in the order
  // they came before. The new rows are decoded into the storage beyond
  // those shown and shown only once all are in, so a failing read leaves
  // the list as it was.
  Query query(*db_, statement_.sql);
  for (const Binding &binding : statement_.bindings)
    query.bind(binding.first, binding.second);
  const size_t width = fields_.size();
  const size_t firstCell = cells_.cellCount();
  int skipped = 0, read = 0;
  bool more = false;
  try {
    while (query.next()) {
      if (skipped < storedRows_) {
        ++skipped;
        continue;
      }
      if (rows >= 0 && read == rows) {
        more = true;
        break;
      }
      for (size_t f = 0; f < width; ++f)
        cells_.append(query, int(f));
      ++read;
    }
  } catch (...) {
    cells_.erase(firstCell, cells_.cellCount() - firstCell);
    throw;
  }
  unread_ = more;
  if (read > 0) {
    const int first = int(order_.size());
    beginInsertRows(QModelIndex(), first, first + read - 1);
    for (int r = 0; r < read; ++r)
      order_.push_back(storedRows_ + r);
    storedRows_ += read;
    endInsertRows();
  }
  invalidateSums();
}

bool GridModel::load(Query &query, int rowLimit) {
  // The rows are read into storage of their own first, so a failing
  // statement leaves the list as it was; once they are in, the rows they
  // replace are freed, so a list never keeps two copies of its rows. The
  // storage takes its memory block by block as the rows come (GridRows),
  // never copying it; a reload takes the blocks that the rows before it
  // left with the allocator.
  const QStringList fields = query.columnNames();
  const size_t width = size_t(fields.size());
  GridRows cells;
  size_t rows = 0;
  bool more = false;
  while (query.next()) {
    if (rowLimit >= 0 && rows == size_t(rowLimit)) {
      more = true;
      break;
    }
    for (size_t f = 0; f < width; ++f)
      cells.append(query, int(f));
    ++rows;
  }

  beginResetModel();
  takeFields(fields);
  cells_ = std::move(cells);
  storedRows_ = int(rows);
  open_ = true;
  resolveColumns();
  rebuildOrder();
  endResetModel();
  emit footersChanged();
  return more;
}

void GridModel::close() {
  beginResetModel();
  pageRows_ = 0;
  unread_ = false;
  // A closed list gives its memory back.
  freeRows(cells_);
  order_.clear();
  storedRows_ = 0;
  open_ = false;
  db_ = nullptr;
  statement_ = {};
  rowLimit_ = -1;
  resolveColumns();
  endResetModel();
  emit footersChanged();
}

void GridModel::takeFields(const QStringList &fields) {
  if (fields == fields_)
    return;
  fields_ = fields;
  fieldIndex_.clear();
  // The first of two equal names wins, as a lookup by name finds it.
  for (int f = int(fields_.size()) - 1; f >= 0; --f)
    fieldIndex_.insert(fields_[f].toLower(), f);
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(order_.size()); }

int GridModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

int GridModel::fieldIndex(const QString &field) const { return fieldIndex_.value(field.toLower(), -1); }

QVariant GridModel::value(int row, int field) const {
  if (row < 0 || row >= int(order_.size()) || field < 0 || field >= int(fields_.size()))
    return QVariant();
  return cells_.value(cellIndex(row, field));
}

QVariant GridModel::value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

QString GridModel::displayText(int row, int column) const {
  if (column < 0 || column >= int(columnField_.size()))
    return QString();
  const QVariant v = value(row, columnField_[column]);
  if (isNull(v))
    return QString();
  const GridColumn &c = columns_[column];
  if (c.kind == GridColumnKind::Date) {
    const QDate day = DateFromStorageValue(v);
    return day.isValid() ? ToDisplayDate(day) : v.toString();
  }
  if (c.kind == GridColumnKind::DateTime) {
    const QDateTime when = FromStorageValue(v);
    return when.isValid() ? ToDisplayDateTime(when) : v.toString();
  }
  const QString format = CellDisplayFormat(c);
  if (!format.isEmpty()) {
    if (IsNumberValue(v))
      return FormatByDisplayFormat(v.toDouble(), format);
    bool isNumber = false;
    const double number = v.toString().trimmed().toDouble(&isNumber);
    if (isNumber)
      return FormatByDisplayFormat(number, format);
  }
  return plainNumberText(v);
}

// ---------------------------------------------------------------- storage for editing

void GridModel::setStoredValue(int row, int field, const QVariant &value) {
  if (row < 0 || row >= int(order_.size()) || field < 0 || field >= int(fields_.size()))
    return;
  cells_.set(cellIndex(row, field), value);
  for (int c = 0; c < int(columnField_.size()); ++c)
    if (columnField_[c] == field)
      emit dataChanged(index(row, c), index(row, c));
  invalidateSums();
}

QVariantList GridModel::rowValues(int row) const {
  QVariantList values;
  for (int f = 0; f < int(fields_.size()); ++f)
    values.append(value(row, f));
  return values;
}

void GridModel::setRowValues(int row, const QVariantList &values) {
  if (row < 0 || row >= int(order_.size()))
    return;
  for (int f = 0; f < int(fields_.size()) && f < values.size(); ++f)
    cells_.set(cellIndex(row, f), values[f]);
  if (!columns_.isEmpty())
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
  invalidateSums();
}

int GridModel::appendBlankRow() {
  const int row = int(order_.size());
  beginInsertRows(QModelIndex(), row, row);
  const int stored = storedRows_++;
  cells_.appendNulls(fields_.size());
  order_.push_back(stored);
  endInsertRows();
  invalidateSums();
  return row;
}

void GridModel::removeRowAt(int row) {
  if (row < 0 || row >= int(order_.size()))
    return;
  beginRemoveRows(QModelIndex(), row, row);
  const int stored = order_[row];
  cells_.erase(size_t(stored) * fields_.size(), fields_.size());
  order_.erase(order_.begin() + row);
  --storedRows_;
  for (int &r : order_)
    if (r > stored)
      --r;
  endRemoveRows();
  invalidateSums();
}

// ---------------------------------------------------------------- sorting

void GridModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= int(columns_.size()))
    return;
  if (!open_) {
    // Remembered for the first load.
    sortField_ = columns_[column].field;
    sortOrder_ = order;
    return;
  }
  readAll();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> storedBefore;
  storedBefore.reserve(before.size());
  for (const QModelIndex &index : before)
    storedBefore.push_back(order_[index.row()]);

  sortField_ = columns_[column].field;
  sortOrder_ = order;
  applySort();

  // Persistent indexes (the current row, the selection) follow their rows.
  std::vector<int> shownRow(order_.size());
  for (int r = 0; r < int(order_.size()); ++r)
    shownRow[order_[r]] = r;
  QModelIndexList after;
  after.reserve(before.size());
  for (int i = 0; i < before.size(); ++i)
    after.append(index(shownRow[storedBefore[i]], before[i].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::clearSort() { sortField_.clear(); }

int GridModel::sortColumn() const { return sortField_.isEmpty() ? -1 : columnOfField(sortField_); }

void GridModel::applySort() {
  const int field = sortField_.isEmpty() ? -1 : fieldIndex(sortField_);
  if (field < 0)
    return;
  const size_t width = fields_.size();
  std::vector<SortKey> keys;
  keys.reserve(order_.size());
  std::vector<QString> spare;
  for (const int stored : order_)
    keys.push_back(sortKeyOf(cells_, size_t(stored) * width + size_t(field), stored, spare));
  // The spare texts are in place now; the keys that need them look there.
  size_t nextSpare = 0;
  for (SortKey &key : keys)
    if (key.rank == 3) {
      key.rank = 2;
      key.text = spare[nextSpare++];
    }
  if (sortOrder_ == Qt::AscendingOrder)
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SortKey &a, const SortKey &b) { return compareKeys(a, b) < 0; });
  else
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SortKey &a, const SortKey &b) { return compareKeys(a, b) > 0; });
  for (size_t r = 0; r < keys.size(); ++r)
    order_[r] = keys[r].row;
}

// ---------------------------------------------------------------- row filter

void GridModel::setRowFilter(const QList<GridRowCondition> &conditions) {
  if (!open_) {
    filter_ = conditions;
    return;
  }
  readAll();
  beginResetModel();
  filter_ = conditions;
  rebuildOrder();
  endResetModel();
  invalidateSums();
}

// The shown rows: the loaded rows that meet the filter, in the sort order.
void GridModel::rebuildOrder() {
  order_.clear();
  order_.reserve(size_t(storedRows_));
  for (int stored = 0; stored < storedRows_; ++stored)
    if (filter_.isEmpty() || meetsFilter(stored))
      order_.push_back(stored);
  applySort();
}

bool GridModel::meetsFilter(int storedRow) const {
  for (const GridRowCondition &condition : filter_) {
    const int field = fieldIndex(condition.field);
    if (field < 0)
      return false;
    const std::optional<int> order =
        compareCell(cells_, size_t(storedRow) * fields_.size() + size_t(field), condition.value);
    if (!order || !conditionHolds(condition.op, *order))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- footer

void GridModel::invalidateSums() {
  std::fill(sums_.begin(), sums_.end(), std::nullopt);
  emit footersChanged();
}

double GridModel::columnSum(int column) const {
  if (column < 0 || column >= int(columnField_.size()))
    return 0;
  if (unread_ && size_t(column) < totalSums_.size())
    return totalSums_[size_t(column)];
  if (sums_[column])
    return *sums_[column];
  const int field = columnField_[column];
  double sum = 0;
  if (field >= 0)
    for (int r = 0; r < int(order_.size()); ++r)
      sum += cells_.number(cellIndex(r, field));
  sums_[column] = sum;
  return sum;
}

QString GridModel::footerText(int column) const {
  if (column < 0 || column >= int(columns_.size()))
    return QString();
  const GridColumn &c = columns_[column];
  const QString format = c.footerFormat.isEmpty() ? DefaultFooterFormat(c) : c.footerFormat;
  switch (c.footer) {
  case GridFooterKind::Sum:
    return FormatByDisplayFormat(columnSum(column), format);
  case GridFooterKind::Count:
    return FormatByDisplayFormat(double(unread_ ? totalRows_ : qint64(order_.size())), format);
  case GridFooterKind::Text:
    return c.footerFormat;
  default:
    return QString();
  }
}

// ---------------------------------------------------------------- look

void GridModel::setRowColorRule(RowColorRule rule) {
  rowColor_ = std::move(rule);
  if (!order_.empty() && !columns_.isEmpty())
    emit dataChanged(index(0, 0), index(int(order_.size()) - 1, int(columns_.size()) - 1),
                     {Qt::BackgroundRole});
}

void GridModel::setTitleColor(const QColor &color) {
  titleColor_ = color;
  if (!columns_.isEmpty())
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return QVariant();
  const int row = index.row();
  const int column = index.column();
  switch (role) {
  case Qt::DisplayRole:
    return displayText(row, column);
  case Qt::EditRole:
    return value(row, columnField_[column]);
  case Qt::TextAlignmentRole: {
    const GridColumn &c = columns_[column];
    const int field = columnField_[column];
    const bool right =
        isRightAligned(c.kind) || (c.kind == GridColumnKind::Text && field >= 0 &&
                                   (cells_.type(cellIndex(row, field)) == GridRows::Type::Integer ||
                                    cells_.type(cellIndex(row, field)) == GridRows::Type::Real));
    return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  case Qt::BackgroundRole:
    if (rowColor_) {
      const QColor color = rowColor_(*this, row);
      if (color.isValid())
        return color;
    }
    return QVariant();
  case Qt::ForegroundRole:
    if (columns_[column].textColor.isValid())
      return columns_[column].textColor;
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical)
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= columns_.size())
    return QVariant();
  if (role == Qt::DisplayRole)
    return columnTitle(section);
  if (role == Qt::ForegroundRole && titleColor_.isValid())
    return titleColor_;
  return QVariant();
}
