#pragma once
// The cells behind a list grid, stored compactly: numbers in place, texts in
// shared blocks (a byte a character where every character is ASCII, as
// dates, numbers and codes are; UTF-16 otherwise), and the rare other value
// (a blob) aside. A list of 100,000 sale lines then costs no allocation per
// cell to load, none to free, and a sort compares texts where they lie.
// Cells read from a query are decoded from the statement straight into that
// storage.
//
// Cells and texts live in blocks of a fixed size that never move once
// made: a list grows by adding blocks, so the first fill of a new grid takes
// its memory once, as its rows come, however many there are. A buffer that
// grew by doubling would copy what it holds at each step and touch twice the
// memory the list needs. Emptied (clear), the storage keeps its blocks for
// the rows that follow; a list that is reloaded reads into storage of its
// own and frees the one it replaces (GridModel).

#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

class Query;

class GridRows {
public:
  enum class Type : quint8 { Null, Integer, Real, Text, Other };

  GridRows() = default;
  GridRows(GridRows &&) noexcept = default;
  GridRows &operator=(GridRows &&) noexcept = default;

  // Empties the storage; its blocks stay for the next rows.
  void clear();
  size_t cellCount() const { return cellCount_; }
  // The memory of the blocks held, in bytes.
  size_t bytes() const;

  void append(const QVariant &value);
  // The column of the query's current row.
  void append(const Query &query, int column);
  void appendNulls(size_t count);
  void set(size_t cell, const QVariant &value);
  void erase(size_t first, size_t count);

  Type type(size_t cell) const {
    const quint8 stored = typeAt(cell);
    return stored == kAscii ? Type::Text : Type(stored);
  }
  QVariant value(size_t cell) const;
  // Numbers as they are, texts read as numbers (0 when they are not), as a
  // sum takes them.
  double number(size_t cell) const;
  // The text of a Text cell.
  QAnyStringView text(size_t cell) const {
    const TextSpan span = cellAt(cell).text;
    if (typeAt(cell) == kAscii)
      return QLatin1StringView(ascii_.at(span.offset), qsizetype(span.length));
    return QStringView(utf16_.at(span.offset), qsizetype(span.length));
  }

private:
  // A text lies within one slot of kSlotChars characters, or in slots
  // of its own when it is longer; its offset counts from the first slot.
  struct TextSpan {
    quint32 offset;
    quint32 length;
  };
  // A cell's value. Its type is kept apart, a byte a cell, so a cell takes
  // nine bytes, where a value and its type side by side take sixteen.
  union Cell {
    qint64 integer;
    double real;
    TextSpan text;
    quint32 other;
  };
  // The stored type: a Type, or kAscii for a text kept a byte a character.
  static constexpr quint8 kAscii = 5;
  struct Typed {
    quint8 type = quint8(Type::Null);
    Cell cell{};
  };

  static constexpr int kBlockBits = 12; // 4,096 cells, 36 KB
  static constexpr size_t kBlockCells = size_t(1) << kBlockBits;
  static constexpr size_t kBlockMask = kBlockCells - 1;
  static constexpr int kSlotBits = 16; // 65,536 characters
  static constexpr size_t kSlotChars = size_t(1) << kSlotBits;
  static constexpr size_t kSlotMask = kSlotChars - 1;

  // Left unset when made, so a new block costs nothing until it is filled.
  struct Block {
    Cell cells[kBlockCells];
    quint8 types[kBlockCells];
  };

  // The texts of one width, in slots.
  template <typename Char> class Texts {
  public:
    void clear();
    // Room for up to length characters that stay together; the span's
    // offset is where they start. The caller settles the length it used.
    Char *room(size_t length, TextSpan &span);
    void used(const TextSpan &span) { end_ = size_t(span.offset) + span.length; }
    const Char *at(quint32 offset) const { return slots_[offset >> kSlotBits] + (offset & kSlotMask); }
    // Slots of their own (long texts) are those not in slotBlocks_.
    size_t bytes() const {
      return (slotBlocks_.size() + slots_.size() - slotsInUse_) * kSlotChars * sizeof(Char);
    }

  private:
    void openSlot();

    std::vector<std::unique_ptr<Char[]>> slotBlocks_; // one slot each, kept when emptied
    std::vector<std::unique_ptr<Char[]>> longTexts_;  // slots of their own, freed when emptied
    std::vector<Char *> slots_;                       // slot -> its first character
    size_t slotsInUse_ = 0;                           // of slotBlocks_
    size_t end_ = 0;                                  // where the next text may start
  };

  const Cell &cellAt(size_t cell) const { return blocks_[cell >> kBlockBits]->cells[cell & kBlockMask]; }
  quint8 typeAt(size_t cell) const { return blocks_[cell >> kBlockBits]->types[cell & kBlockMask]; }
  void put(size_t cell, const Typed &value) {
    Block &block = *blocks_[cell >> kBlockBits];
    block.cells[cell & kBlockMask] = value.cell;
    block.types[cell & kBlockMask] = value.type;
  }
  void push(const Typed &value);

  Typed cellOf(const QVariant &value);
  Typed textCell(QStringView text);
  Typed otherCell(const QVariant &value);

  std::vector<std::unique_ptr<Block>> blocks_; // kept when emptied
  size_t cellCount_ = 0;
  Texts<char16_t> utf16_;
  Texts<char> ascii_;
  std::vector<QVariant> others_;
};
