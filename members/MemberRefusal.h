#pragma once
// A rule about members, cards or balances refused the input or the
// operation. The operations throw it with the program's message; the window
// shows the message with its icon and puts the focus on the field it names.

#include <QString>

#include <stdexcept>

class MemberRefusal : public std::runtime_error {
public:
  // The fields a refusal can point at; each window maps them to its own.
  enum class Field { None, Card, Name, Amount, Points, Category };

  explicit MemberRefusal(const QString &text, Field field = Field::None, int icon = 0)
      : std::runtime_error(text.toStdString()), text_(text), field_(field), icon_(icon) {}

  QString text() const { return text_; }
  Field field() const { return field_; }
  int icon() const { return icon_; } // TiShiIcon

private:
  QString text_;
  Field field_;
  int icon_;
};
