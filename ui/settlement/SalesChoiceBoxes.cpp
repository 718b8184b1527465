/*
 * Fills the cubby and owner combo boxes with a ChoiceListModel whose first row is an "all" entry,
 * and reads the choice back. Index 0 (the "all" row) and −1 (no choice) both read as no filter: an
 * empty cubby or no owner ID. Each fill selects index 0.
 */
#include "ui/settlement/SalesChoiceBoxes.h"

#include "ui/common/ChoiceListModel.h"

#include <QComboBox>

namespace {

// The box's old model goes with it.
void fillBox(QComboBox *box, ChoiceListModel *model) {
  box->setModel(model);
  box->setCurrentIndex(0);
}

} // namespace

void FillGeZiBox(QComboBox *box, const QStringList &cubbies) {
  fillBox(box, new ChoiceListModel(kAllGeZi, cubbies, {}, box));
}

// The names and IDs are built as parallel lists in the owners' order, so each name row of the
// model carries its owner's ID as the box's current data.
void FillKeHuBox(QComboBox *box, const QList<OwnerChoice> &owners) {
  QStringList names;
  QList<qint64> ids;
  names.reserve(owners.size());
  ids.reserve(owners.size());
  for (const OwnerChoice &owner : owners) {
    names.append(owner.name);
    ids.append(owner.id);
  }
  fillBox(box, new ChoiceListModel(kAllKeHu, names, ids, box));
}

// Index 0 is the "all" row and −1 means nothing is chosen; both give an empty string.
QString ChosenGeZi(const QComboBox *box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

std::optional<qint64> ChosenKeHu(const QComboBox *box) {
  if (box->currentIndex() <= 0)
    return std::nullopt;
  return box->currentData().toLongLong();
}
