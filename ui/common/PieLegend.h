#pragma once
// The legend beside a pie: a line for each slice, in the slice's colour,
// with the slice's label whole (the sales pie's "name  amount元  share %",
// the stock pie's "category share%").
//
// Qt's own slice labels lie on each other where small slices meet and are
// cut short where a long name does not fit beside the pie, and Qt's legend
// cuts its lines at two fifths of the chart and scrolls those that do not fit
// its height. This legend takes the right side of the area under the chart's
// title as its lines need it, up to a little over half the width: a line too
// long for that wraps, lines too many for the height go into more columns,
// and only then into a smaller font. The pie is drawn in the rest.

#include <QGraphicsWidget>
#include <QList>
#include <QPieSeries>
#include <QPointer>

class QChart;
class QGraphicsRectItem;
class QGraphicsTextItem;

class PieLegend : public QGraphicsWidget {
public:
  // The chart owns the legend; it shows the series' slices as they are now,
  // and places the series' pie beside it.
  PieLegend(QChart &chart, QPieSeries &series);

  // The lines' texts, in the order of the slices.
  QList<QGraphicsTextItem *> labels() const;

protected:
  void changeEvent(QEvent *event) override;

private:
  struct Line {
    QGraphicsRectItem *swatch;
    QGraphicsTextItem *text;
  };
  struct Shape;

  void layOut();
  Shape fit(qreal widest, qreal height);
  void place(const Shape &shape);

  QChart &chart_;
  QPointer<QPieSeries> series_;
  QList<Line> lines_;
};

// Shows the legend of the chart's pie series beside it, in place of any
// legend shown before.
void ShowPieLegend(QChart &chart, QPieSeries &series);
// Takes the legend away, if the chart shows one.
void RemovePieLegend(QChart &chart);
// The chart's pie legend, or null.
PieLegend *PieLegendOf(const QChart &chart);
