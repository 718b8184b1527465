#pragma once
// The cubbies of the cubby view's list ("格子管理"): one row per cubby, its
// number as the caption and the icon of its state. A shop has thousands of
// cubbies, so the list holds them as the rows they were read as, answers
// what the view asks for the rows it draws, and tells the view that every
// item has the size of the first (QListView::setUniformItemSizes): no item
// is made, and none measured, per cubby.

#include "cubbies/CubbyView.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>

class GeZiListModel : public QAbstractListModel {
  Q_OBJECT
public:
  // What a row answers besides its caption and icon.
  enum Role { GeZiIdRole = Qt::UserRole, GeZiStateRole };

  explicit GeZiListModel(QObject *parent = nullptr);

  // The rows shown from now on.
  void setRows(const QList<GeZiListRow> &rows);
  const GeZiListRow &row(int row) const { return rows_.at(row); }
  // The row of the cubby with this ID, or -1.
  int rowOfId(qint64 geZiId) const;
  // The row of the cubby with this number (as the list shows it), or -1.
  int rowOfNum(const QString &num) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  // The icon of a state: green when free, red when rented, grey for the
  // third state; large and small in one, made once for the program.
  static QIcon stateIcon(int state);

private:
  QList<GeZiListRow> rows_;
  QIcon icons_[3]; // of the states, shared by every row
};
