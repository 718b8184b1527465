/*
 * Turns the fault that ReadTypedAmount reports into a thrown TillRefusal carrying that fault's
 * message, with the icon left at 2. Without a fault, it returns the value read.
 */
#include "goods/TillRefusal.h"

#include "common/TypedAmount.h"

double CheckTypedNumber(const QString &text, AmountRange range) {
  const TypedAmount typed = ReadTypedAmount(text, range);
  switch (typed.fault) {
  case TypedAmount::Fault::Empty:
    throw TillRefusal(kFieldEmpty);
  case TypedAmount::Fault::NotANumber:
    throw TillRefusal(kNotANumber);
  case TypedAmount::Fault::OutOfRange:
    throw TillRefusal(kWrongNumber);
  case TypedAmount::Fault::None:
    break;
  }
  return typed.value;
}
