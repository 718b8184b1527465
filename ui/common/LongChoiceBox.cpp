#include "ui/common/LongChoiceBox.h"

#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <QtMath>

namespace {

// The characters the box asks room for: as wide as a plain choice list of
// owners' names or cubbies' numbers.
constexpr int kCharacters = 7;

} // namespace

LongChoiceBox::LongChoiceBox(QWidget *parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void LongChoiceBox::fill(const QString &first, const QList<QPair<QString, qint64>> &items) {
  QList<QStandardItem *> rows;
  rows.reserve(items.size() + 1);
  rows << new QStandardItem(first);
  for (const auto &[text, id] : items) {
    auto *row = new QStandardItem(text);
    row->setData(id, Qt::UserRole);
    rows << row;
  }
  replaceItems(rows);
}

void LongChoiceBox::fill(const QString &first, const QStringList &items) {
  QList<QStandardItem *> rows;
  rows.reserve(items.size() + 1);
  rows << new QStandardItem(first);
  for (const QString &text : items)
    rows << new QStandardItem(text);
  replaceItems(rows);
}

void LongChoiceBox::replaceItems(const QList<QStandardItem *> &rows) {
  clear();
  static_cast<QStandardItemModel *>(model())->invisibleRootItem()->appendRows(rows);
  setCurrentIndex(0);
}

// The text area is measured as a plain choice list measures it, for
// kCharacters wide characters and a line of text, and the style adds the
// frame and the arrow.
QSize LongChoiceBox::sizeHint() const {
  const QFontMetrics &metrics = fontMetrics();
  const QSize text(kCharacters * metrics.horizontalAdvance(QLatin1Char('X')),
                   qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

QSize LongChoiceBox::minimumSizeHint() const { return sizeHint(); }
