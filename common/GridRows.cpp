/*
 * Keeps grid cells in blocks of 4,096 that never move, each cell a value union with a separate
 * type byte, while texts go to two Texts pools (a byte a character for all-ASCII texts, UTF-16 for
 * the rest) and other values go to a side vector. Every append builds a Typed cell, either from a
 * QVariant through cellOf or from the query's current row, and push places it at the end. Set and
 * erase overwrite cells in place through put. A text cell holds only a span into a pool, so each
 * room must be settled with used before the next text asks for room.
 */
#include "common/GridRows.h"

#include "data/Db.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Any byte of 0x80 or more belongs to a multi-byte UTF-8 sequence, so only bytes below it can be
// copied one for one.
bool isAscii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool isAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// ---------------------------------------------------------------- texts

template <typename Char> void GridRows::Texts<Char>::clear() {
  // Slot pointers and long texts go, but slotBlocks_ stay; with slotsInUse_ at 0, openSlot hands
  // them out again from the first.
  slots_.clear();
  longTexts_.clear();
  slotsInUse_ = 0;
  end_ = 0;
}

// Allocates a slot only when every kept block is in use; the new slot is the last in slots_, and
// end_ points at its first character.
template <typename Char> void GridRows::Texts<Char>::openSlot() {
  if (slotsInUse_ == slotBlocks_.size())
    slotBlocks_.push_back(std::unique_ptr<Char[]>(new Char[kSlotChars]));
  slots_.push_back(slotBlocks_[slotsInUse_++].get());
  end_ = (slots_.size() - 1) << kSlotBits;
}

// Only sets span.offset; end_ moves when the caller calls used, so a caller may reserve more than
// it writes.
template <typename Char> Char *GridRows::Texts<Char>::room(size_t length, TextSpan &span) {
  if (length > kSlotChars) {
    // A text longer than a slot gets slots of its own, side by side in one
    // block; what is left of its last slot takes the texts after it.
    const size_t slotCount = (length + kSlotChars - 1) / kSlotChars;
    longTexts_.push_back(std::unique_ptr<Char[]>(new Char[slotCount * kSlotChars]));
    Char *const first = longTexts_.back().get();
    span.offset = quint32(slots_.size() << kSlotBits);
    for (size_t s = 0; s < slotCount; ++s)
      slots_.push_back(first + s * kSlotChars);
    return first;
  }
  // A slot opens when none exists yet, when the text would pass the current slot's end, or when
  // end_ lies just past the last slot, as after a long text of exactly 131,072 characters.
  if (slots_.empty() || (end_ & kSlotMask) + length > kSlotChars || (end_ >> kSlotBits) == slots_.size())
    openSlot();
  span.offset = quint32(end_);
  return slots_[end_ >> kSlotBits] + (end_ & kSlotMask);
}

// The templates are defined here, so the two widths GridRows uses are instantiated here.
template class GridRows::Texts<char16_t>;
template class GridRows::Texts<char>;

// ---------------------------------------------------------------- cells

void GridRows::clear() {
  // blocks_ and others_'s capacity are kept, so a refill allocates no cell blocks again.
  cellCount_ = 0;
  utf16_.clear();
  ascii_.clear();
  others_.clear();
}

size_t GridRows::bytes() const {
  return blocks_.size() * sizeof(Block) + utf16_.bytes() + ascii_.bytes() +
         others_.capacity() * sizeof(QVariant);
}

void GridRows::push(const Typed &value) {
  // With 4,096 cells in one block, the next cell needs a second block; after clear, the kept
  // blocks are found already there.
  if (cellCount_ == blocks_.size() * kBlockCells)
    blocks_.push_back(std::unique_ptr<Block>(new Block));
  put(cellCount_++, value);
}

GridRows::Typed GridRows::cellOf(const QVariant &value) {
  Typed cell;
  // Bool becomes Integer 0 or 1; a null or invalid variant stays Null; any unlisted type, such as
  // a date, is kept whole as Other.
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
    cell.type = quint8(Type::Integer);
    cell.cell.integer = value.toLongLong();
    return cell;
  case QMetaType::Double:
  case QMetaType::Float:
    cell.type = quint8(Type::Real);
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
  TextSpan &span = cell.cell.text;
  if (isAscii(text)) {
    cell.type = kAscii;
    char *const room = ascii_.room(size_t(text.size()), span);
    std::transform(text.begin(), text.end(), room, [](QChar c) { return char(c.unicode()); });
    span.length = quint32(text.size());
    ascii_.used(span);
  } else {
    cell.type = quint8(Type::Text);
    char16_t *const room = utf16_.room(size_t(text.size()), span);
    std::copy(text.utf16(), text.utf16() + text.size(), room);
    span.length = quint32(text.size());
    utf16_.used(span);
  }
  return cell;
}

GridRows::Typed GridRows::otherCell(const QVariant &value) {
  Typed cell;
  cell.type = quint8(Type::Other);
  // The index is the value's place in others_; set and erase never remove entries, so indexes held
  // by moved cells stay valid.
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
    cell.type = quint8(Type::Integer);
    cell.cell.integer = query.integerAt(column);
    break;
  case Query::Cell::Real:
    cell.type = quint8(Type::Real);
    cell.cell.real = query.realAt(column);
    break;
  case Query::Cell::Text: {
    const QByteArrayView bytes = query.textAt(column);
    TextSpan &span = cell.cell.text;
    if (isAscii(bytes)) {
      // A byte a character, copied as it is.
      cell.type = kAscii;
      std::copy(bytes.begin(), bytes.end(), ascii_.room(size_t(bytes.size()), span));
      span.length = quint32(bytes.size());
      ascii_.used(span);
      break;
    }
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so the bytes'
    // count is room enough; what the text does not use takes the next one.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    cell.type = quint8(Type::Text);
    QChar *const room = reinterpret_cast<QChar *>(utf16_.room(size_t(bytes.size()), span));
    // appendToBuffer returns the end of what it wrote: 6 bytes of two Chinese characters give a
    // length of 2, and used leaves the other 4 reserved units to the next text.
    span.length = quint32(utf8.appendToBuffer(room, bytes) - room);
    utf16_.used(span);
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

// The cell must already exist, since put indexes blocks_ directly and cellCount_ does not grow.
void GridRows::set(size_t cell, const QVariant &value) {
  // A replaced text stays in its block unused; edited lists are small.
  put(cell, cellOf(value));
}

void GridRows::erase(size_t first, size_t count) {
  // erase(2, 3) of 10 cells moves cells 5 to 9 into 2 to 6 and leaves 7; first plus count must not
  // pass cellCount_, and the texts stay where they lie.
  for (size_t cell = first; cell + count < cellCount_; ++cell)
    put(cell, {typeAt(cell + count), cellAt(cell + count)});
  cellCount_ -= count;
}

QVariant GridRows::value(size_t cell) const {
  const Cell &c = cellAt(cell);
  switch (type(cell)) {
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
  // Switches on the stored byte rather than type, so kAscii reads from the byte pool.
  switch (typeAt(cell)) {
  case quint8(Type::Integer):
    return double(c.integer);
  case quint8(Type::Real):
    return c.real;
  case quint8(Type::Text):
    // Trimming first makes " 12.5 " give 12.5; a text that is no number gives 0.
    return QStringView(utf16_.at(c.text.offset), qsizetype(c.text.length)).trimmed().toDouble();
  case kAscii:
    return QLatin1StringView(ascii_.at(c.text.offset), qsizetype(c.text.length)).trimmed().toDouble();
  case quint8(Type::Other):
    return others_[c.other].toDouble();
  default:
    return 0;
  }
}
