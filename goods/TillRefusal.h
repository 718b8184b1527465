#pragma once
// The refusal that the rules of the till and of the goods throw, and the
// number an operator types into one of their fields. The window shows the
// refusal's text with its icon and keeps the field open.
//
//   const double quantity = CheckTypedNumber(text, kGoodsQuantityRange);

#include "data/AmountCheck.h"

#include <QString>

#include <stdexcept>

// A rule of the till refused the input or the operation.
class TillRefusal : public std::runtime_error {
public:
  explicit TillRefusal(const QString &text, int icon = 2)
      : std::runtime_error(text.toStdString()), text_(text), icon_(icon) {}
  QString text() const { return text_; }
  int icon() const { return icon_; } // TiShiIcon
private:
  QString text_;
  int icon_;
};

// Messages of a typed number.
inline const QString kFieldEmpty = QStringLiteral("字段内容不能为空，请输入！");
inline const QString kNotANumber = QStringLiteral("请输入数字！");
inline const QString kWrongNumber = QStringLiteral("请输入正确的数值！");

// A number typed into a field of the till's windows, read through the one
// amount check. Refuses, in this order: empty (kFieldEmpty), a text that is
// no plain decimal number (kNotANumber), a number outside the range
// (kWrongNumber).
double CheckTypedNumber(const QString &text, AmountRange range);
