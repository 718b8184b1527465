#include "ui/common/LaidOutWatch.h"

#include <QEvent>
#include <QWidget>

LaidOutWatch::LaidOutWatch(QWidget *panel) : QObject(panel), laidOut_(panel->isVisible()) {
  panel->installEventFilter(this);
}

bool LaidOutWatch::eventFilter(QObject *watched, QEvent *event) {
  // The layout that shows a panel gives it its place before the events that
  // follow; a panel shown once keeps that size while it is hidden again.
  if (event->type() == QEvent::Show)
    laidOut_ = true;
  return QObject::eventFilter(watched, event);
}
