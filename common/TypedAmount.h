#pragma once
// A number the operator typed, read through the one amount check
// (data/AmountCheck.h) and told apart by what is wrong with it. Windows with
// two messages answer a text that is no number with one ("请输入数字！") and a
// number outside the column's range with the other ("请输入正确的数值！").
//
//   const TypedAmount typed = ReadTypedAmount(field->text(), kGoodsQuantityRange);
//   if (typed.fault == TypedAmount::Fault::OutOfRange)
//     return refuse(kWrongNumber);

#include "data/AmountCheck.h"

#include <QString>

struct TypedAmount {
  enum class Fault {
    None,
    Empty,      // nothing but blanks
    NotANumber, // no plain decimal number, or one too large for a double
    OutOfRange, // a number, outside the column's range
  };
  double value = 0; // the number, when fault is None or OutOfRange
  Fault fault = Fault::None;

  bool ok() const { return fault == Fault::None; }
};

TypedAmount ReadTypedAmount(const QString &text, AmountRange range);
