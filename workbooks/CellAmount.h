#pragma once
// An amount or quantity in a cell of an imported workbook, checked as every
// amount the program stores (data/AmountCheck.h): a number cell by its value,
// a text cell by its text. A text that is no number ("abc", "inf"), a value
// outside the column's range (1e300, a negative price) or an unreadable cell
// gives nothing, and the import marks the row failed.
//
//   const std::optional<double> rent = CellAmount(sheet, row, 6, kRentRange);
//   const std::optional<double> cost = OptionalCellAmount(sheet, row, 7, kGoodsPriceRange);

#include "data/AmountCheck.h"
#include "workbooks/XlsxReader.h"

#include <optional>

inline std::optional<double> CellAmount(const XlsxSheet &sheet, int row, int column, AmountRange range) {
  if (sheet.isUnreadable(row, column))
    return std::nullopt;
  const QVariant value = sheet.value(row, column);
  if (value.typeId() == QMetaType::Double)
    return CheckedAmount(value.toDouble(), range);
  return CheckedAmount(sheet.text(row, column), range);
}

// A column the operator may leave empty: an empty cell is 0.
inline std::optional<double> OptionalCellAmount(const XlsxSheet &sheet, int row, int column,
                                                AmountRange range) {
  if (sheet.text(row, column).trimmed().isEmpty() && !sheet.isUnreadable(row, column))
    return 0.0;
  return CellAmount(sheet, row, column, range);
}
