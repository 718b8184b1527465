#include "ui/common/LongChoiceBox.h"

#include "ui/common/ChoiceListModel.h"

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
  QStringList texts;
  QList<qint64> ids;
  texts.reserve(items.size());
  ids.reserve(items.size());
  for (const auto &[text, id] : items) {
    texts << text;
    ids << id;
  }
  showRows(new ChoiceListModel(first, texts, ids, this));
}

void LongChoiceBox::fill(const QString &first, const QStringList &items) {
  showRows(new ChoiceListModel(first, items, {}, this));
}

void LongChoiceBox::showRows(ChoiceListModel *rows) {
  // The box's old model goes with it.
  setModel(rows);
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
