#pragma once
// The first step of the main window's goods commands ("添加商品", "格主商品"):
// the owner picker, and the picked owner as the goods windows take him.

#include "goods/GoodsEdit.h"

#include <optional>

class QWidget;

// Nothing when the operator closes the picker, or when the owner cannot be
// read (a database error is shown).
std::optional<WuPinOwner> PickGoodsOwner(QWidget *parent);
