#include "ui/settlement/SalesChoiceBoxes.h"

#include <QComboBox>

void FillGeZiBox(QComboBox *box, const QStringList &cubbies) {
  box->clear();
  box->addItem(kAllGeZi);
  box->addItems(cubbies);
  box->setCurrentIndex(0);
}

void FillKeHuBox(QComboBox *box, const QList<OwnerChoice> &owners) {
  box->clear();
  box->addItem(kAllKeHu);
  for (const OwnerChoice &owner : owners)
    box->addItem(owner.name, owner.id);
  box->setCurrentIndex(0);
}

QString ChosenGeZi(const QComboBox *box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

std::optional<qint64> ChosenKeHu(const QComboBox *box) {
  if (box->currentIndex() <= 0)
    return std::nullopt;
  return box->currentData().toLongLong();
}
