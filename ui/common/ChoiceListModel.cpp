/*
 * Serves a choice list as one "all" row followed by the texts, reading the stored lists for each
 * row asked for.
 */
#include "ui/common/ChoiceListModel.h"

ChoiceListModel::ChoiceListModel(const QString &all, QStringList texts, QList<qint64> ids, QObject *parent)
    : QAbstractListModel(parent), all_(all), texts_(std::move(texts)), ids_(std::move(ids)) {}

int ChoiceListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(texts_.size()) + 1;
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const {
  const int row = index.row();
  // Row 0 is the "all" row, so valid rows run from 0 to texts_.size(); with 3 texts, row 3 shows
  // texts_.at(2).
  if (!index.isValid() || row < 0 || row > texts_.size())
    return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return row == 0 ? all_ : texts_.at(row - 1);
  if (role == Qt::UserRole && row > 0 && row <= ids_.size())
    return ids_.at(row - 1);
  return {};
}
