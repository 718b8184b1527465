#pragma once
#include "common/Refusal.h"
// The fields a refusal of the members' rules can point at; each window maps
// them to its own. The operations throw Refusal (common/Refusal.h) with the
// program's message.

enum class MemberField { None, Card, Name, Amount, Points, Category };
