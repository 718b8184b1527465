#pragma once
// One column of a list grid: which field it shows, under which title, how its
// values and its footer are written.

#include <QColor>
#include <QString>

enum class GridColumnKind {
  Text,     // as stored; numbers right-aligned
  Money,    // the money display format, "￥" + MoneyFormat
  Quantity, // MoneyFormat
  Number,   // MoneyFormat (discounts, rates)
  Date,     // "yyyy-M-d"
  DateTime, // "yyyy-M-d H:mm:ss"
};

enum class GridFooterKind {
  None,
  Sum,   // the sum of the column's numbers
  Count, // the number of rows
  Text,  // a fixed text (footerFormat), e.g. "总计："
};

struct GridColumn {
  QString field{}; // the result column it shows; matched without case
  QString title{}; // empty: the field name
  GridColumnKind kind = GridColumnKind::Text;
  // Overrides the kind's format, e.g. MoneyFormat + "折". Applies to numbers.
  QString displayFormat{};
  GridFooterKind footer = GridFooterKind::None;
  // Sum and Count: overrides the default figure format ("累计：#条").
  // Text: the text shown.
  QString footerFormat{};
  int width = 0;         // pixels; 0 leaves the grid's default
  QColor textColor{};    // invalid: the grid's text colour
  bool readOnly = false; // editable grids only
  // The list's name column: it widens into the room the other columns leave
  // (DataGrid). A goods name column (WuPin, 物品名称) does so unmarked.
  bool takesRoom = false;
};

// The formats a sum or count footer uses when the column names none: money
// sums in the money display format, quantity sums in MoneyFormat + "件",
// other sums in MoneyFormat, counts as "总计：" + MoneyFormat + "笔". Read at
// the time of drawing, so a change of precision shows at once.
QString DefaultFooterFormat(const GridColumn &column);
// The format of the column's cells; empty for text and dates.
QString CellDisplayFormat(const GridColumn &column);
