/*
 * Fills base-data combo boxes from BaseDataItems, each entry carrying its ID as item data, and
 * reads that ID back for the chosen entry.
 */
#include "ui/goods/BaseDataBox.h"

#include "data/Db.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"
#include "ui/common/CommandError.h"

#include <QComboBox>
#include <QDebug>

void FillBaseDataBox(QComboBox *box, BaseDataTable table, qint64 chooseId, int fixedEntries) {
  // Removes entries from the end until fixedEntries remain, e.g. with 1 fixed entry and 4 rows,
  // entries 4 to 1 go and entry 0 stays.
  while (box->count() > fixedEntries)
    box->removeItem(box->count() - 1);
  int chosen = -1;
  try {
    for (const BaseDataItem &item : BaseDataItems(MyDataModule->db(), table)) {
      box->addItem(item.text, item.id);
      // With duplicate IDs, the last matching row is chosen. A DbError keeps the rows added before
      // it.
      if (item.id == chooseId)
        chosen = box->count() - 1;
    }
  } catch (const DbError &e) {
    ShowCommandError(e, "filling a base data list:");
  }
  // A list that was empty chooses its first new row by itself.
  box->setCurrentIndex(chosen);
}

qint64 ChosenBaseDataId(const QComboBox *box) {
  // An entry added without data, such as a fixed one, gives an invalid QVariant and so -1.
  const QVariant id = box->currentIndex() >= 0 ? box->currentData() : QVariant();
  return id.isValid() ? id.toLongLong() : -1;
}
