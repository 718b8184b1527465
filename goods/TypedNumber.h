#pragma once
// The number an operator types into a field of the till's and the goods'
// windows, and its messages. A refused number is thrown as Refusal; the
// window shows its text and keeps the field open.
//
//   const double quantity = CheckTypedNumber(text, kGoodsQuantityRange);

#include "common/Refusal.h"
#include "data/AmountCheck.h"

#include <QString>

// Messages of a typed number.
inline const QString kFieldEmpty = QStringLiteral("字段内容不能为空，请输入！");
inline const QString kNotANumber = QStringLiteral("请输入数字！");
inline const QString kWrongNumber = QStringLiteral("请输入正确的数值！");

// A number typed into a field, read through the one amount check. Refuses,
// in this order: empty (kFieldEmpty), a text that is no plain decimal number
// (kNotANumber), a number outside the range (kWrongNumber).
double CheckTypedNumber(const QString &text, AmountRange range);
