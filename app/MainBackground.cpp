/*
 * Gives the main window's MDI area its background: loadBackground keeps a readable image and
 * repaints the viewport, and paintEvent stretches that image over the whole viewport or, with none
 * loaded, paints a vertical gradient with the program's name centred on it.
 */
#include "app/MainBackground.h"

#include "ui/common/Form_DialogTemplate.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>

MainMdiArea::MainMdiArea(QWidget *parent) : QMdiArea(parent) {
  setObjectName("RzBackground_Main");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool MainMdiArea::loadBackground(const QString &fileName) {
  if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    return false;
  QImage image(fileName);
  if (image.isNull())
    return false;
  // Assigned only after the checks pass, so a failed load keeps the previous picture.
  picture_ = image;
  viewport()->update();
  return true;
}

void MainMdiArea::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  if (!picture_.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, picture_);
    return;
  }
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, QColor(0xdd, 0xe8, 0xf5));
  gradient.setColorAt(1, QColor(0x9f, 0xb8, 0xd8));
  // Only the exposed rectangle is filled, but the gradient spans the whole area, so strips painted
  // separately still match.
  painter.fillRect(event->rect(), gradient);

  QFont font = FormFont();
  font.setBold(true);
  // A twelfth of the viewport height, at least 24 pixels: 600 pixels gives 50.
  font.setPixelSize(qMax(24, area.height() / 12));
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 255, 150));
  painter.drawText(area, Qt::AlignCenter, QStringLiteral("Tessaly经营管理系统"));
}
