#pragma once
// The cells behind a list grid, stored compactly: numbers in place, texts in
// shared UTF-16 blocks, and the rare other value (a blob) aside. A list of
// 100,000 sale lines then costs no allocation per cell to load, none to
// free, and a sort compares texts where they lie. Cells read from a query
// are decoded from the statement straight into that storage.
//
// Cells and texts live in blocks of a fixed size that never move once
// made: a list grows by adding blocks, so the first fill of a new grid takes
// its memory once, as its rows come, however many there are. A buffer that
// grew by doubling would copy what it holds at each step and touch twice the
// memory the list needs. Emptied, the storage keeps its blocks for the next
// rows, so a reload fills memory that is already in place.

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

  void append(const QVariant &value);
  // The column of the query's current row.
  void append(const Query &query, int column);
  void appendNulls(size_t count);
  void set(size_t cell, const QVariant &value);
  void erase(size_t first, size_t count);

  Type type(size_t cell) const { return typeAt(cell); }
  QVariant value(size_t cell) const;
  // Numbers as they are, texts read as numbers (0 when they are not), as a
  // sum takes them.
  double number(size_t cell) const;
  // The text of a Text cell.
  QStringView text(size_t cell) const {
    const TextSpan span = cellAt(cell).text;
    return QStringView(textSlots_[span.offset >> kSlotBits] + (span.offset & kSlotMask),
                       qsizetype(span.length));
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
  struct Typed {
    Type type = Type::Null;
    Cell cell{};
  };

  static constexpr int kBlockBits = 12; // 4,096 cells, 36 KB
  static constexpr size_t kBlockCells = size_t(1) << kBlockBits;
  static constexpr size_t kBlockMask = kBlockCells - 1;
  static constexpr int kSlotBits = 16; // 65,536 characters, 128 KB
  static constexpr size_t kSlotChars = size_t(1) << kSlotBits;
  static constexpr size_t kSlotMask = kSlotChars - 1;

  // Left unset when made, so a new block costs nothing until it is filled.
  struct Block {
    Cell cells[kBlockCells];
    Type types[kBlockCells];
  };

  const Cell &cellAt(size_t cell) const { return blocks_[cell >> kBlockBits]->cells[cell & kBlockMask]; }
  Type typeAt(size_t cell) const { return blocks_[cell >> kBlockBits]->types[cell & kBlockMask]; }
  void put(size_t cell, const Typed &value) {
    Block &block = *blocks_[cell >> kBlockBits];
    block.cells[cell & kBlockMask] = value.cell;
    block.types[cell & kBlockMask] = value.type;
  }
  void push(const Typed &value);

  // Room for up to length characters that stay together; the span's
  // offset is where they start. The caller settles the length it used.
  QChar *textRoom(size_t length, TextSpan &span);
  void openSlot();
  void usedText(const TextSpan &span) { textEnd_ = size_t(span.offset) + span.length; }

  Typed cellOf(const QVariant &value);
  Typed textCell(QStringView text);
  Typed otherCell(const QVariant &value);

  std::vector<std::unique_ptr<Block>> blocks_; // kept when emptied
  size_t cellCount_ = 0;

  std::vector<std::unique_ptr<char16_t[]>> slotBlocks_; // one slot each, kept when emptied
  std::vector<std::unique_ptr<char16_t[]>> longTexts_;  // slots of their own, freed when emptied
  std::vector<QChar *> textSlots_;                      // slot -> its first character
  size_t slotsInUse_ = 0;                               // of slotBlocks_
  size_t textEnd_ = 0;                                  // where the next text may start

  std::vector<QVariant> others_;
};
