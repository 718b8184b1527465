#pragma once
#include "common/Refusal.h"
// The fields a refusal of the cubby data can point at; each window maps them
// to its own. The operations throw Refusal (common/Refusal.h) with the
// program's message.

enum class CubbyField { None, Num, HuoJia, XingHao, ZuJin, Amount, Name };
