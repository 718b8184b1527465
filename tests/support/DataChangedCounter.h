#pragma once
// Stands in for the main window in tests of windows: counts the
// WM_DATACHANGED posted to it. Register it with SetMessageMainWindow.

#include "common/WindowMessages.h"

#include <QObject>

class DataChangedCounter : public QObject {
public:
  bool event(QEvent *e) override {
    if (AsWindowMessage(e, WM_DATACHANGED))
      ++dataChanged;
    return QObject::event(e);
  }
  int dataChanged = 0;
};
