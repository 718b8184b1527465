#include "ui/settlement/SalesChoiceBoxes.h"

#include <QAbstractListModel>
#include <QComboBox>

namespace {

// Thousands of cubbies or owners: the box reads them from the lists as read,
// no item made per row. The first row is the choice of all; an owner's row
// answers his ID as its Qt::UserRole.
class ChoiceModel : public QAbstractListModel {
public:
  ChoiceModel(const QString &all, QStringList texts, QList<qint64> ids, QObject *parent)
      : QAbstractListModel(parent), all_(all), texts_(std::move(texts)), ids_(std::move(ids)) {}

  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size()) + 1;
  }

  QVariant data(const QModelIndex &index, int role) const override {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row > texts_.size())
      return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
      return row == 0 ? all_ : texts_.at(row - 1);
    if (role == Qt::UserRole && row > 0 && row <= ids_.size())
      return ids_.at(row - 1);
    return {};
  }

private:
  QString all_;
  QStringList texts_;
  QList<qint64> ids_;
};

// The box's old model goes with it.
void fillBox(QComboBox *box, ChoiceModel *model) {
  box->setModel(model);
  box->setCurrentIndex(0);
}

} // namespace

void FillGeZiBox(QComboBox *box, const QStringList &cubbies) {
  fillBox(box, new ChoiceModel(kAllGeZi, cubbies, {}, box));
}

void FillKeHuBox(QComboBox *box, const QList<OwnerChoice> &owners) {
  QStringList names;
  QList<qint64> ids;
  names.reserve(owners.size());
  ids.reserve(owners.size());
  for (const OwnerChoice &owner : owners) {
    names.append(owner.name);
    ids.append(owner.id);
  }
  fillBox(box, new ChoiceModel(kAllKeHu, names, ids, box));
}

QString ChosenGeZi(const QComboBox *box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

std::optional<qint64> ChosenKeHu(const QComboBox *box) {
  if (box->currentIndex() <= 0)
    return std::nullopt;
  return box->currentData().toLongLong();
}
