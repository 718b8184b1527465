#pragma once
// The program's skins: one application style sheet each. A widget whose
// dynamic property "keepLook" is true is left out of the skin: it keeps the
// colours of the unskinned program, and whatever its own style sheet says
// always wins over the skin. Windows that give such a widget particular
// colours (a price display, a warning label) do it through that widget's own
// style sheet.

#include <QStringList>

// "花纹", "黑色", "蓝色", "XP蓝", in the order the setting "Skins" counts them.
QStringList SkinNames();

// Applies the skin with this 0-based index; -1 (or any index without a skin)
// switches skins off.
void ApplySkin(int index);

// The index applied last, -1 when skins are off.
int CurrentSkin();
