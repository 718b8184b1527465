#include "ui/settlement/SalesChoiceBoxes.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace {

// Thousands of cubbies or owners go into the box as one new model, not one
// insertion at a time; the box's old model goes with it.
void fillBox(QComboBox *box, QList<QStandardItem *> items) {
  auto *model = new QStandardItemModel(box);
  model->appendColumn(items);
  box->setModel(model);
  box->setCurrentIndex(0);
}

} // namespace

void FillGeZiBox(QComboBox *box, const QStringList &cubbies) {
  QList<QStandardItem *> items{new QStandardItem(kAllGeZi)};
  items.reserve(cubbies.size() + 1);
  for (const QString &cubby : cubbies)
    items.append(new QStandardItem(cubby));
  fillBox(box, items);
}

void FillKeHuBox(QComboBox *box, const QList<OwnerChoice> &owners) {
  QList<QStandardItem *> items{new QStandardItem(kAllKeHu)};
  items.reserve(owners.size() + 1);
  for (const OwnerChoice &owner : owners) {
    auto *item = new QStandardItem(owner.name);
    item->setData(owner.id, Qt::UserRole);
    items.append(item);
  }
  fillBox(box, items);
}

QString ChosenGeZi(const QComboBox *box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

std::optional<qint64> ChosenKeHu(const QComboBox *box) {
  if (box->currentIndex() <= 0)
    return std::nullopt;
  return box->currentData().toLongLong();
}
