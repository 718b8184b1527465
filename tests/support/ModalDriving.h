#pragma once
// Driving windows in tests of windows: showing one as the active window,
// acting inside the modal dialog that an action opens, and counting the
// WM_DATACHANGED that reach a stand-in for the main window. Header only:
// it needs Qt Widgets, which the tests of operations never link.

#include "common/WindowMessages.h"

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline void ShowActive(QWidget *window) {
  window->show();
  QApplication::setActiveWindow(window);
}

// Runs `inside` on the modal dialog that the next action opens, then closes
// that dialog when it is still open.
inline void OnNextModal(std::function<void(QWidget *)> inside) {
  QTimer::singleShot(0, [inside] {
    QWidget *modal = QApplication::activeModalWidget();
    ASSERT_TRUE(modal);
    inside(modal);
    if (modal->isVisible())
      modal->close();
  });
}

// Stands in for the main window: counts the data changes posted to it.
class DataChangedCounter : public QObject {
public:
  bool event(QEvent *e) override {
    if (AsWindowMessage(e, WM_DATACHANGED))
      ++dataChanged;
    return QObject::event(e);
  }
  int dataChanged = 0;
};
