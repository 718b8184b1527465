#pragma once
// The cubby and owner choices of the sales windows: "全部格子" or
// "全部格主" first, then the cubbies or owners; an owner carries his ID.

#include "settlement/SellList.h"

#include <optional>

class QComboBox;

void FillGeZiBox(QComboBox *box, const QStringList &cubbies);
void FillKeHuBox(QComboBox *box, const QList<OwnerChoice> &owners);

// The chosen cubby; empty for "全部格子" or none.
QString ChosenGeZi(const QComboBox *box);
// The chosen owner's ID; nothing for "全部格主" or none.
std::optional<qint64> ChosenKeHu(const QComboBox *box);
