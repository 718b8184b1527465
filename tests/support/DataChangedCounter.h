#pragma once
// Stands in for the main window in tests of windows: counts the
// WM_DATACHANGED posted to it, and apart those that tell of a change of
// cubbies or leases. Register it with SetMessageMainWindow.

#include "common/WindowMessages.h"

#include <QObject>

class DataChangedCounter : public QObject {
public:
  bool event(QEvent *e) override {
    if (const auto *changed = AsWindowMessage(e, WM_DATACHANGED)) {
      ++dataChanged;
      if (changed->wParam() == DataChanged_Cubbies)
        ++cubbiesChanged;
    }
    return QObject::event(e);
  }
  int dataChanged = 0;
  int cubbiesChanged = 0;
};
