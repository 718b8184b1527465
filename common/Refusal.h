#pragma once
// A rule refused the input or the operation, or the operation could not be
// done and wrote nothing. Every operation throws this one type with the
// program's Chinese message; the window shows the message (ShowRefusal in
// ui/common/RefusalPrompt.h), puts the focus on the field the refusal names and,
// where the kind asks for more, does it (query again, close, ask again).
//
//   throw Refusal(kWrongNumber);                              // the message alone
//   throw Refusal(text, MemberField::Card);                   // and the field to focus
//   throw Refusal(text, {}, TiShi_IconError, Refusal::Kind::Failed);
//
// A field is an enumerator of the throwing subsystem's own list of fields
// (MemberField, WuPinField, ...); each window maps those it shows to its
// widgets.

#include "data/OperationError.h"
#include "data/Prompts.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

// The field a refusal points at: an enumerator of any field list, or none.
class RefusalField {
public:
  RefusalField() = default;
  template <typename Field>
  requires std::is_enum_v<Field> RefusalField(Field field)
      : list_(&typeid(Field)), value_(static_cast<int>(field)) {}

  bool isNone() const { return list_ == nullptr; }
  // The enumerator when the refusal names one of that list.
  template <typename Field> std::optional<Field> as() const {
    if (!list_ || *list_ != typeid(Field))
      return std::nullopt;
    return static_cast<Field>(value_);
  }
  bool operator==(const RefusalField &other) const {
    if (isNone() || other.isNone())
      return isNone() && other.isNone();
    return *list_ == *other.list_ && value_ == other.value_;
  }

private:
  const std::type_info *list_ = nullptr;
  int value_ = 0;
};

class Refusal : public OperationError {
public:
  // What the window does besides showing the message.
  enum class Kind {
    Refused,       // the input or the choice is refused; nothing was written
    Failed,        // the work could not be done (a booking, the journal, the database): rolled back
    Changed,       // the data changed since it was shown: query again
    Gone,          // the row went while the dialog was open: ask again
    NothingToDo,   // there is nothing the window can work on: it closes
    ProposeNumber, // the goods number is empty: draw one and let the operator confirm it
  };

  explicit Refusal(const QString &text, RefusalField field = {}, int icon = TiShi_IconNone,
                   Kind kind = Kind::Refused)
      : OperationError(text), field_(field), icon_(icon), kind_(kind) {}

  QString text() const { return message(); }
  RefusalField field() const { return field_; }
  int icon() const { return icon_; } // TiShiIcon
  Kind kind() const { return kind_; }
  // The field's text is selected as well, so the next keystroke replaces it.
  bool selectText() const { return selectText_; }
  Refusal &selectingText() {
    selectText_ = true;
    return *this;
  }

  // The field when it is one of that list.
  template <typename Field> std::optional<Field> fieldAs() const { return field_.as<Field>(); }
  template <typename Field>
  requires std::is_enum_v<Field>
  bool names(Field field) const { return field_ == RefusalField(field); }

private:
  RefusalField field_;
  int icon_;
  Kind kind_;
  bool selectText_ = false;
};
