#pragma once
// The drop-down lists of base data (goods categories in the goods editor,
// shelves and models in the cubby windows): the rows' names in table order,
// each carrying its ID.

#include "cubbies/BaseData.h"

class QComboBox;

// Refills the list, keeping the row with chooseId chosen when it is still
// there and leaving the list without a choice otherwise. Entries the list
// holds before its rows (such as "全部货架") are kept.
void FillBaseDataBox(QComboBox *box, BaseDataTable table, qint64 chooseId, int fixedEntries = 0);

// The ID of the chosen row; -1 when nothing, or an entry without ID, is
// chosen.
qint64 ChosenBaseDataId(const QComboBox *box);
