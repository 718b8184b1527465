/*
 * Serves the cubby list from a plain list of rows. Each row's number is its caption, and its state
 * picks one of three icons that are drawn in code and shared by every row. Two extra roles give
 * the row's id and raw state. setRows swaps the whole list inside a model reset, and rowOfId and
 * rowOfNum scan from the top and return the first match or -1.
 */
#include "ui/cubbies/GeZiListModel.h"

#include "ui/common/Tree.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kBigIcon = 32;
constexpr int kSmallIcon = 16;

// A cubby drawn as a box in the colour of its state.
QPixmap cubbyPixmap(int size, const QColor &fill) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // edge is a sixteenth of the size. At 32 pixels edge is 2, so the box starts at (2, 4), is 28
  // wide and 26 high, and has a pen width of 2 and a corner radius of 4.
  const qreal edge = size / 16.0;
  const QRectF box(edge, edge * 2, size - 2 * edge, size - 3 * edge);
  painter.setPen(QPen(fill.darker(160), edge));
  painter.setBrush(fill);
  painter.drawRoundedRect(box, edge * 2, edge * 2);
  painter.setBrush(fill.lighter(150));
  // The lighter panel is inset by three edges on the left, top and right, and ends halfway down
  // the box. At 32 pixels the box (2, 4, 28, 26) gives a panel from x 8 to 24 and y 10 to 17.
  painter.drawRect(box.adjusted(edge * 3, edge * 3, -edge * 3, -box.height() / 2));
  return pixmap;
}

// Any state other than rented or marked is drawn with the free icon.
int iconIndex(int state) { return state == kGeZiRented || state == kGeZiMarked ? state : kGeZiFree; }

} // namespace

GeZiListModel::GeZiListModel(QObject *parent)
    : QAbstractListModel(parent), icons_{stateIcon(kGeZiFree), stateIcon(kGeZiRented),
                                         stateIcon(kGeZiMarked)} {}

QIcon GeZiListModel::stateIcon(int state) {
  const int index = iconIndex(state);
  // The key carries the icon index, and the lambda draws that index's fill in both the large and
  // the small size.
  return NodeIcon(QStringLiteral("cubby-state/") + QString::number(index), [index] {
    static const QColor fills[] = {QColor(80, 180, 80), QColor(220, 70, 60), QColor(150, 150, 150)};
    QIcon icon;
    icon.addPixmap(cubbyPixmap(kBigIcon, fills[index]));
    icon.addPixmap(cubbyPixmap(kSmallIcon, fills[index]));
    return icon;
  });
}

void GeZiListModel::setRows(const QList<GeZiListRow> &rows) {
  // The reset makes attached views drop everything they knew, since the count and content of rows
  // may change wholesale.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

int GeZiListModel::rowOfId(qint64 geZiId) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == geZiId)
      return i;
  return -1;
}

int GeZiListModel::rowOfNum(const QString &num) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].num == num)
      return i;
  return -1;
}

int GeZiListModel::rowCount(const QModelIndex &parent) const {
  // As a flat list, only the invisible root has children.
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant GeZiListModel::data(const QModelIndex &index, int role) const {
  // This guards against an index past the end, such as one kept from before a setRows that
  // shortened the list.
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const GeZiListRow &row = rows_[index.row()];
  switch (role) {
  case Qt::DisplayRole:
    return row.num;
  case Qt::DecorationRole:
    // The icon comes from the shared icons built in the constructor, not drawn per row.
    return icons_[iconIndex(row.state)];
  case GeZiIdRole:
    return row.id;
  case GeZiStateRole:
    return row.state;
  default:
    return {};
  }
}
