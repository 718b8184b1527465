/*
 * Turns the fault that ReadTypedAmount reports into a thrown Refusal carrying that fault's message
 * and TiShi_IconError, with no field named. Without a fault, it returns the value read.
 */
#include "goods/TypedNumber.h"

#include "common/TypedAmount.h"

double CheckTypedNumber(const QString &text, AmountRange range) {
  const TypedAmount typed = ReadTypedAmount(text, range);
  switch (typed.fault) {
  case TypedAmount::Fault::Empty:
    throw Refusal(kFieldEmpty, {}, TiShi_IconError);
  case TypedAmount::Fault::NotANumber:
    throw Refusal(kNotANumber, {}, TiShi_IconError);
  case TypedAmount::Fault::OutOfRange:
    throw Refusal(kWrongNumber, {}, TiShi_IconError);
  case TypedAmount::Fault::None:
    break;
  }
  return typed.value;
}
