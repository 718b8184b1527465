#pragma once
// The cells behind a list grid, stored compactly: numbers in place, texts in
// one shared UTF-16 buffer, and the rare other value (a blob) aside. A list
// of 100,000 sale lines then costs no allocation per cell to load, none to
// free, and a sort compares texts where they lie. Cells read from a query
// are decoded from the statement straight into that storage.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

class Query;

class GridRows {
public:
  enum class Type : quint8 { Null, Integer, Real, Text, Other };

  // Empties the storage; what it holds stays allocated for the next rows.
  void clear();
  void reserve(size_t cells, size_t textChars);
  size_t cellCount() const { return cells_.size(); }
  size_t textChars() const { return text_.size(); }

  void append(const QVariant &value);
  // The column of the query's current row.
  void append(const Query &query, int column);
  void appendNulls(size_t count);
  void set(size_t cell, const QVariant &value);
  void erase(size_t first, size_t count);

  Type type(size_t cell) const { return cells_[cell].type; }
  QVariant value(size_t cell) const;
  // Numbers as they are, texts read as numbers (0 when they are not), as a
  // sum takes them.
  double number(size_t cell) const;
  // The text of a Text cell.
  QStringView text(size_t cell) const {
    const Cell &c = cells_[cell];
    return QStringView(text_.constData() + c.text.offset, qsizetype(c.text.length));
  }

private:
  struct TextSpan {
    quint32 offset;
    quint32 length;
  };
  struct Cell {
    union {
      qint64 integer;
      double real;
      TextSpan text;
      quint32 other;
    };
    Type type = Type::Null;
  };

  Cell cellOf(const QVariant &value);
  Cell textCell(QStringView text);
  Cell otherCell(const QVariant &value);

  std::vector<Cell> cells_;
  QString text_; // grows without filling what it adds first
  std::vector<QVariant> others_;
};
