#pragma once
// The cells of a sheet as the reader keeps them: 16 bytes a cell, sorted by
// row and column, and the texts of a workbook end to end in one string, so a
// sheet of millions of cells costs little more than its contents.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The texts of one workbook: its shared texts first, by their index, then
// the texts of cells. Grows while the workbook is read, and only then.
class XlsxTexts {
public:
  int size() const { return int(starts_.size()); }
  QString at(int index) const;
  // The index of the new text.
  int add(QStringView text);

private:
  QString chars_;
  QList<quint32> starts_;
};

enum class XlsxCellKind : quint8 {
  Blank,      // a look of its own only
  Number,     // number
  Date,       // number: a serial date and time
  Time,       // number: a serial time of day
  Bool,       // number: 0 or 1
  Text,       // text
  IsoDate,    // text: a date written as "2024-05-02T09:30:00"
  Unreadable, // nothing to read
};

struct XlsxCell {
  quint32 row : 24;
  quint32 kind : 8; // XlsxCellKind
  quint16 column;
  quint16 style;
  union {
    double number;
    quint32 text; // index in XlsxTexts
  };
};
static_assert(sizeof(XlsxCell) == 16);
Q_DECLARE_TYPEINFO(XlsxCell, Q_PRIMITIVE_TYPE);

struct XlsxSheetCells {
  QList<XlsxCell> cells; // by row, then column, each position once
  std::shared_ptr<const XlsxTexts> texts;
  bool date1904 = false;

  // The cell at that position, or null.
  const XlsxCell *find(int row, int column) const;
  // The cells of a row: [first, last).
  std::pair<const XlsxCell *, const XlsxCell *> row(int row) const;
  QVariant value(const XlsxCell &cell) const;
};

// Puts cells read in any order by row and column; of two cells at one
// position the later one stays.
void SortCells(QList<XlsxCell> &cells);
