#pragma once
// A rule of the cubby data refused the input. The operations throw it with
// the program's message; the window shows the message with its icon and
// puts the focus on the field it names.

#include <QString>

#include <stdexcept>

struct Refusal {
  // The fields a refusal can point at; each window maps them to its own.
  enum class Field { None, Num, HuoJia, XingHao, ZuJin, Amount, Name };

  QString text;
  Field field = Field::None;
  int icon = 0;            // TiShiIcon
  bool selectText = false; // select the field's text as well
};

class Refused : public std::runtime_error {
public:
  explicit Refused(Refusal refusal)
      : std::runtime_error(refusal.text.toStdString()), refusal_(std::move(refusal)) {}
  const Refusal &refusal() const { return refusal_; }

private:
  Refusal refusal_;
};
