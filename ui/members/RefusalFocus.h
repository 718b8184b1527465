#pragma once
// How the member windows answer a refusal: the message with its icon, then
// the focus on the field the refusal names, its text selected so the next
// scan or keystroke replaces it.

#include "members/MemberRefusal.h"

#include <initializer_list>
#include <utility>

class QWidget;

using RefusalField = std::pair<MemberRefusal::Field, QWidget *>;

void ShowRefusal(const MemberRefusal &refusal, std::initializer_list<RefusalField> fields);

// Puts the focus on the field and selects its text.
void FocusAndSelect(QWidget *field);
