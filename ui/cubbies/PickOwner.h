#pragma once
// The first step of every owner-scoped command (renting, adding goods, the
// owner's goods, the settlement, the goods import): the operator picks an
// owner in "选择格主", and the command goes on with his ID, name and key.

#include "cubbies/OwnerRoutines.h"

#include <QString>

#include <optional>

class Db;
class QWidget;

using PickedOwner = GeZhu;

// Shows the owner picker modally. Nothing when the operator closes it, or
// when the picked owner's key cannot be read as exactly one row (the owner
// was deleted meanwhile). Database errors reach the caller.
std::optional<PickedOwner> PickOwner(Db &db, QWidget *parent = nullptr);
