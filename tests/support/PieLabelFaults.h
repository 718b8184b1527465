#pragma once
// What keeps a pie's labels from being read, as its chart view shows them.
// Header only, for the tests of the windows that draw a pie with its legend
// (ui/common/PieLegend.h); they link Qt Charts through the windows.

#include "ui/common/PieLegend.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QStringList>

#include <algorithm>

// A label not whole, outside the view, on the pie or on another label, or a
// text of the chart (its title) cut short. Empty when all can be read.
inline QStringList PieLabelFaults(QChartView &view) {
  QStringList faults;
  QChart &chart = *view.chart();
  auto *pie = qobject_cast<QPieSeries *>(chart.series().value(0));
  const PieLegend *legend = PieLegendOf(chart);
  if (!pie || !legend)
    return {QStringLiteral("no pie or no legend")};
  const QList<QGraphicsTextItem *> labels = legend->labels();
  if (labels.size() != pie->count())
    return {QStringLiteral("%1 labels for %2 slices").arg(labels.size()).arg(pie->count())};
  const QRectF plot = chart.plotArea();
  const qreal across = std::min(plot.width(), plot.height()) * pie->pieSize();
  const QRectF pieArea = chart.mapRectToScene(
      QRectF(plot.left() + plot.width() * pie->horizontalPosition() - across / 2,
             plot.top() + plot.height() * pie->verticalPosition() - across / 2, across, across));
  const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
  for (int i = 0; i < labels.size(); ++i) {
    const QString label = pie->slices()[i]->label();
    const QRectF at = labels[i]->sceneBoundingRect();
    if (pie->slices()[i]->isLabelVisible())
      faults << "drawn on its slice too: " + label;
    if (labels[i]->toPlainText() != label)
      faults << "\"" + labels[i]->toPlainText() + "\" for " + label;
    if (!shown.contains(at))
      faults << "outside the view: " + label;
    if (at.intersects(pieArea))
      faults << "on the pie: " + label;
    for (int j = 0; j < i; ++j)
      if (at.intersects(labels[j]->sceneBoundingRect()))
        faults << label + " on " + pie->slices()[j]->label();
  }
  for (QGraphicsItem *item : view.scene()->items())
    if (auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        text && text->isVisible() && text->toPlainText().endsWith(QStringLiteral("...")))
      faults << "cut: " + text->toPlainText();
  return faults;
}
