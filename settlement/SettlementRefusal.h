#pragma once
// A settlement or its undo refused, or failed and wrote nothing. The
// operations throw it with the program's message; the window shows the
// message and does what the kind asks of it.

#include <QString>

#include <stdexcept>

class SettlementRefusal : public std::runtime_error {
public:
  enum class Kind {
    Refused,         // the input or the choice is refused; nothing was written
    NothingToSettle, // the period holds no sale: the settlement window closes
    Changed,         // the sales or the debt changed since the query: query again
    Failed,          // a booking, the journal or the database failed: rolled back
  };

  SettlementRefusal(Kind kind, const QString &text, int icon = 0)
      : std::runtime_error(text.toStdString()), kind_(kind), text_(text), icon_(icon) {}

  Kind kind() const { return kind_; }
  QString text() const { return text_; }
  int icon() const { return icon_; } // TiShiIcon

private:
  Kind kind_;
  QString text_;
  int icon_;
};
