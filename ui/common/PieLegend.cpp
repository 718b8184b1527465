#include "ui/common/PieLegend.h"

#include <QBrush>
#include <QChart>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

// The most of the pie's area the legend takes; the pie keeps the rest.
constexpr qreal kLegendShare = 0.55;
// How much of the room left to it the pie fills across.
constexpr qreal kPieShare = 0.9;
// Between the pie's side and the legend, and between columns.
constexpr qreal kGap = 16;
// Between a line's colour and its text.
constexpr qreal kSwatchGap = 6;
constexpr int kMostColumns = 3;
// The smallest font the lines shrink to before they give up fitting.
constexpr int kSmallestPixels = 10;

} // namespace

// How the lines lie: in which font, how wide a column is, and where each
// line goes (its text wrapped to the column when longer).
struct PieLegend::Shape {
  int pixels = 0;
  qreal columnWidth = 0;
  qreal textWidth = 0; // of a column, beside the colours
  qreal width = 0;
  qreal height = 0;
  QList<QPointF> at;
  QList<bool> wrapped;
};

PieLegend::PieLegend(QChart &chart, QPieSeries &series)
    : QGraphicsWidget(&chart), chart_(chart), series_(&series) {
  setFont(chart.font());
  for (const QPieSlice *slice : series.slices()) {
    auto *swatch = new QGraphicsRectItem(this);
    swatch->setBrush(slice->brush());
    swatch->setPen(Qt::NoPen);
    auto *text = new QGraphicsTextItem(slice->label(), this);
    text->document()->setDocumentMargin(1);
    // A name of digits or Latin letters without a blank breaks too.
    QTextOption option = text->document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->document()->setDefaultTextOption(option);
    lines_.append({swatch, text});
  }
  // Each new size of the chart comes through its plot area.
  QObject::connect(&chart, &QChart::plotAreaChanged, this, [this] { layOut(); });
  layOut();
}

QList<QGraphicsTextItem *> PieLegend::labels() const {
  QList<QGraphicsTextItem *> texts;
  for (const Line &line : lines_)
    texts.append(line.text);
  return texts;
}

void PieLegend::changeEvent(QEvent *event) {
  QGraphicsWidget::changeEvent(event);
  // The print-out paints in the print font.
  if (event->type() == QEvent::FontChange)
    layOut();
}

// The legend takes the right side of the area under the title, the pie is
// drawn in the middle of what is left: the chart's own layout, title and
// margins stay as they are, so the title keeps the whole width.
void PieLegend::layOut() {
  const QRectF plot = chart_.plotArea();
  if (lines_.isEmpty() || !series_ || plot.width() <= 0 || plot.height() <= 0)
    return;
  const Shape shape = fit(plot.width() * kLegendShare, plot.height());
  place(shape);
  setPos(plot.right() - shape.width, plot.top() + std::max(0.0, (plot.height() - shape.height) / 2));
  const qreal left = std::max(plot.width() - shape.width - kGap, 0.0);
  series_->setHorizontalPosition(left / 2 / plot.width());
  series_->setPieSize(std::min(left, plot.height()) * kPieShare / std::min(plot.width(), plot.height()));
}

// The largest font, then the fewest columns, in which every line shows
// whole within the height; the smallest font in the most columns when none
// does.
PieLegend::Shape PieLegend::fit(qreal widest, qreal height) {
  QFont font = this->font();
  const int largest = std::max(QFontInfo(font).pixelSize(), kSmallestPixels);
  Shape shape;
  for (int pixels = largest; pixels >= kSmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    const qreal swatch = QFontMetricsF(font).height() * 0.8;
    qreal longest = 0;
    for (const Line &line : lines_) {
      line.text->setFont(font);
      line.text->setTextWidth(-1);
      longest = std::max(longest, line.text->boundingRect().width());
    }
    for (int columns = 1; columns <= kMostColumns; ++columns) {
      shape = Shape();
      shape.pixels = pixels;
      shape.columnWidth = std::min(swatch + kSwatchGap + longest, (widest - (columns - 1) * kGap) / columns);
      shape.textWidth = std::max(shape.columnWidth - swatch - kSwatchGap, qreal(pixels));
      int column = 0;
      qreal y = 0;
      for (const Line &line : lines_) {
        line.text->setTextWidth(-1);
        const bool wrapped = line.text->boundingRect().width() > shape.textWidth;
        line.text->setTextWidth(wrapped ? shape.textWidth : -1);
        const qreal lineHeight = line.text->boundingRect().height();
        if (y > 0 && y + lineHeight > height) {
          ++column;
          y = 0;
        }
        shape.at.append({column * (shape.columnWidth + kGap), y});
        shape.wrapped.append(wrapped);
        y += lineHeight;
        shape.height = std::max(shape.height, y);
      }
      shape.width = (column + 1) * shape.columnWidth + column * kGap;
      if (column < columns && shape.height <= height)
        return shape;
    }
  }
  return shape;
}

void PieLegend::place(const Shape &shape) {
  QFont font = this->font();
  font.setPixelSize(shape.pixels);
  const qreal swatch = QFontMetricsF(font).height() * 0.8;
  for (int i = 0; i < lines_.size(); ++i) {
    const Line &line = lines_[i];
    line.text->setFont(font);
    line.text->setTextWidth(shape.wrapped[i] ? shape.textWidth : -1);
    line.text->setPos(shape.at[i] + QPointF(swatch + kSwatchGap, 0));
    // Beside the text's first line.
    const qreal firstLine = QFontMetricsF(font).height() + 2 * line.text->document()->documentMargin();
    line.swatch->setRect(QRectF(shape.at[i] + QPointF(0, (firstLine - swatch) / 2), QSizeF(swatch, swatch)));
  }
  resize(shape.width, shape.height);
}

PieLegend *PieLegendOf(const QChart &chart) {
  for (QGraphicsItem *item : chart.childItems())
    if (auto *legend = dynamic_cast<PieLegend *>(item))
      return legend;
  return nullptr;
}

void ShowPieLegend(QChart &chart, QPieSeries &series) {
  RemovePieLegend(chart);
  new PieLegend(chart, series);
}

void RemovePieLegend(QChart &chart) { delete PieLegendOf(chart); }
