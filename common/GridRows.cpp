#include "common/GridRows.h"

#include "data/Db.h"

#include <QStringDecoder>

void GridRows::clear() {
  cellCount_ = 0;
  textSlots_.clear();
  longTexts_.clear();
  slotsInUse_ = 0;
  textEnd_ = 0;
  others_.clear();
}

void GridRows::push(const Typed &value) {
  if (cellCount_ == blocks_.size() * kBlockCells)
    blocks_.push_back(std::unique_ptr<Block>(new Block));
  put(cellCount_++, value);
}

void GridRows::openSlot() {
  if (slotsInUse_ == slotBlocks_.size())
    slotBlocks_.push_back(std::unique_ptr<char16_t[]>(new char16_t[kSlotChars]));
  textSlots_.push_back(reinterpret_cast<QChar *>(slotBlocks_[slotsInUse_++].get()));
  textEnd_ = (textSlots_.size() - 1) << kSlotBits;
}

QChar *GridRows::textRoom(size_t length, TextSpan &span) {
  if (length > kSlotChars) {
    // A text longer than a slot gets slots of its own, side by side in one
    // block; what is left of its last slot takes the texts after it.
    const size_t slotCount = (length + kSlotChars - 1) / kSlotChars;
    longTexts_.push_back(std::unique_ptr<char16_t[]>(new char16_t[slotCount * kSlotChars]));
    QChar *const first = reinterpret_cast<QChar *>(longTexts_.back().get());
    span.offset = quint32(textSlots_.size() << kSlotBits);
    for (size_t s = 0; s < slotCount; ++s)
      textSlots_.push_back(first + s * kSlotChars);
    return first;
  }
  if (textSlots_.empty() || (textEnd_ & kSlotMask) + length > kSlotChars ||
      (textEnd_ >> kSlotBits) == textSlots_.size())
    openSlot();
  span.offset = quint32(textEnd_);
  return textSlots_[textEnd_ >> kSlotBits] + (textEnd_ & kSlotMask);
}

GridRows::Typed GridRows::cellOf(const QVariant &value) {
  Typed cell;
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
    cell.cell.integer = value.toLongLong();
    return cell;
  case QMetaType::Double:
  case QMetaType::Float:
    cell.type = Type::Real;
    cell.cell.real = value.toDouble();
    return cell;
  case QMetaType::QString:
    return textCell(*static_cast<const QString *>(value.constData()));
  default:
    return otherCell(value);
  }
}

GridRows::Typed GridRows::textCell(QStringView text) {
  Typed cell;
  cell.type = Type::Text;
  QChar *const room = textRoom(size_t(text.size()), cell.cell.text);
  std::copy(text.begin(), text.end(), room);
  cell.cell.text.length = quint32(text.size());
  usedText(cell.cell.text);
  return cell;
}

GridRows::Typed GridRows::otherCell(const QVariant &value) {
  Typed cell;
  cell.type = Type::Other;
  cell.cell.other = quint32(others_.size());
  others_.push_back(value);
  return cell;
}

void GridRows::append(const Query &query, int column) {
  Typed cell;
  switch (query.cellType(column)) {
  case Query::Cell::Null:
    break;
  case Query::Cell::Integer:
    cell.type = Type::Integer;
    cell.cell.integer = query.integerAt(column);
    break;
  case Query::Cell::Real:
    cell.type = Type::Real;
    cell.cell.real = query.realAt(column);
    break;
  case Query::Cell::Text: {
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the bytes'
    // count is room enough; what the text does not use takes the next one.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArrayView bytes = query.textAt(column);
    cell.type = Type::Text;
    QChar *const room = textRoom(size_t(bytes.size()), cell.cell.text);
    cell.cell.text.length = quint32(utf8.appendToBuffer(room, bytes) - room);
    usedText(cell.cell.text);
    break;
  }
  case Query::Cell::Blob:
    cell = otherCell(query.value(column));
    break;
  }
  push(cell);
}

void GridRows::append(const QVariant &value) { push(cellOf(value)); }

void GridRows::appendNulls(size_t count) {
  for (size_t i = 0; i < count; ++i)
    push(Typed{});
}

void GridRows::set(size_t cell, const QVariant &value) {
  // A replaced text stays in its block unused; edited lists are small.
  put(cell, cellOf(value));
}

void GridRows::erase(size_t first, size_t count) {
  for (size_t cell = first; cell + count < cellCount_; ++cell)
    put(cell, {typeAt(cell + count), cellAt(cell + count)});
  cellCount_ -= count;
}

QVariant GridRows::value(size_t cell) const {
  const Cell &c = cellAt(cell);
  switch (typeAt(cell)) {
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
  const Cell &c = cellAt(cell);
  switch (typeAt(cell)) {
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
