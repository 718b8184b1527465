#include "common/GridRows.h"

#include "data/Db.h"

#include <QStringDecoder>

void GridRows::clear() {
  cells_.clear();
  text_.resize(0);
  others_.clear();
}

void GridRows::reserve(size_t cells, size_t textChars) {
  cells_.reserve(cells);
  text_.reserve(textChars);
}

GridRows::Cell GridRows::cellOf(const QVariant &value) {
  Cell cell;
  switch (value.typeId()) {
  case QMetaType::UnknownType:
  case QMetaType::Nullptr:
    return cell;
  case QMetaType::LongLong:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Bool:
    cell.type = Type::Integer;
    cell.integer = value.toLongLong();
    return cell;
  case QMetaType::Double:
  case QMetaType::Float:
    cell.type = Type::Real;
    cell.real = value.toDouble();
    return cell;
  case QMetaType::QString:
    return textCell(*static_cast<const QString *>(value.constData()));
  default:
    return otherCell(value);
  }
}

GridRows::Cell GridRows::textCell(QStringView text) {
  Cell cell;
  cell.type = Type::Text;
  cell.text = {quint32(text_.size()), quint32(text.size())};
  text_.append(text);
  return cell;
}

GridRows::Cell GridRows::otherCell(const QVariant &value) {
  Cell cell;
  cell.type = Type::Other;
  cell.other = quint32(others_.size());
  others_.push_back(value);
  return cell;
}

void GridRows::append(const Query &query, int column) {
  Cell cell;
  switch (query.cellType(column)) {
  case Query::Cell::Null:
    break;
  case Query::Cell::Integer:
    cell.type = Type::Integer;
    cell.integer = query.integerAt(column);
    break;
  case Query::Cell::Real:
    cell.type = Type::Real;
    cell.real = query.realAt(column);
    break;
  case Query::Cell::Text: {
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the bytes'
    // count is room enough; what the text does not use is given back.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArrayView bytes = query.textAt(column);
    const qsizetype start = text_.size();
    text_.resize(start + bytes.size());
    QChar *const first = text_.data() + start;
    const QChar *const end = utf8.appendToBuffer(first, bytes);
    text_.resize(start + (end - first));
    cell.type = Type::Text;
    cell.text = {quint32(start), quint32(end - first)};
    break;
  }
  case Query::Cell::Blob:
    cell = otherCell(query.value(column));
    break;
  }
  cells_.push_back(cell);
}

void GridRows::append(const QVariant &value) { cells_.push_back(cellOf(value)); }

void GridRows::appendNulls(size_t count) { cells_.resize(cells_.size() + count); }

void GridRows::set(size_t cell, const QVariant &value) {
  // A replaced text stays in the buffer unused; edited lists are small.
  cells_[cell] = cellOf(value);
}

void GridRows::erase(size_t first, size_t count) {
  cells_.erase(cells_.begin() + ptrdiff_t(first), cells_.begin() + ptrdiff_t(first + count));
}

QVariant GridRows::value(size_t cell) const {
  const Cell &c = cells_[cell];
  switch (c.type) {
  case Type::Integer:
    return QVariant(qlonglong(c.integer));
  case Type::Real:
    return QVariant(c.real);
  case Type::Text:
    return QVariant(text(cell).toString());
  case Type::Other:
    return others_[c.other];
  default:
    return QVariant();
  }
}

double GridRows::number(size_t cell) const {
  const Cell &c = cells_[cell];
  switch (c.type) {
  case Type::Integer:
    return double(c.integer);
  case Type::Real:
    return c.real;
  case Type::Text:
    return text(cell).trimmed().toDouble();
  case Type::Other:
    return others_[c.other].toDouble();
  default:
    return 0;
  }
}
