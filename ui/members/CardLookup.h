#pragma once
// The card lookup of the top-up and redemption dialogs: Enter in the card
// box finds the active member with the card typed or swiped there.

#include "members/Cards.h"

#include <optional>

class QLineEdit;

// A blank box says "请刷卡！"; a card without an active member says
// kNoActiveMember and selects the box for the next swipe. Database errors
// are shown too. The member found, or nothing.
std::optional<HuiYuanRecord> LookUpCardIn(QLineEdit *cardBox);
