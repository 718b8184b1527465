/*
 * Finds a live window by exact title, searching top-level windows first and then the subwindows of
 * each MDI area. A window is marked to receive data-change messages through a dynamic property.
 */
#include "ui/common/WindowLookup.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
constexpr const char *kDataChangedProperty = "receivesDataChanged";
}

QWidget *FindWindowByCaption(const QString &caption) {
  for (QWidget *top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowTitle() == caption)
      return top;
    // MDI children are searched even under a hidden top-level window, and their own visibility is
    // not checked. The first match wins.
    for (QMdiArea *area : top->findChildren<QMdiArea *>())
      for (QMdiSubWindow *sub : area->subWindowList())
        if (sub->widget() && sub->widget()->windowTitle() == caption)
          return sub->widget();
  }
  return nullptr;
}

void ReceiveDataChanged(QWidget *window) { window->setProperty(kDataChangedProperty, true); }

bool ReceivesDataChanged(const QWidget *window) {
  // A null window or one without the mark gives false.
  return window && window->property(kDataChangedProperty).toBool();
}
