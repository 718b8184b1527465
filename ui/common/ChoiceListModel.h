#pragma once
// The rows of a choice list of thousands of items (the shop's owners or
// cubbies), read from the lists as they were read: the choice of all first
// ("全部", "全部格子"), then the texts, each with its ID as Qt::UserRole
// where IDs are given. No item is made per row, and the list is read-only:
// a text typed into an editable box is never added.
//
//   box->setModel(new ChoiceListModel(kAllGeZi, cubbies, {}, box));

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class ChoiceListModel : public QAbstractListModel {
  Q_OBJECT
public:
  // ids: empty, or one for each text.
  ChoiceListModel(const QString &all, QStringList texts, QList<qint64> ids, QObject *parent);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;

private:
  QString all_;
  QStringList texts_;
  QList<qint64> ids_;
};
