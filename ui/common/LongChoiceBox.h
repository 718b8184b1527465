#pragma once
// An editable choice list of thousands of items (the shop's owners or
// cubbies). It is filled at once from the lists as read (ChoiceListModel),
// no item made per row, and it asks for the width of a few
// characters instead of measuring the text of every item, as a plain choice
// list does before its window first paints; the layout widens it as before.

#include <QComboBox>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ChoiceListModel;

class LongChoiceBox : public QComboBox {
  Q_OBJECT
public:
  explicit LongChoiceBox(QWidget *parent = nullptr);

  // The box holds first and then the items (each with its ID as the item's
  // data), the first item current.
  void fill(const QString &first, const QList<QPair<QString, qint64>> &items);
  // The box holds first and then the items, the first item current.
  void fill(const QString &first, const QStringList &items);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  // The rows, the first current, in place of the box's items.
  void showRows(ChoiceListModel *rows);
};
