/*
 * Hides a command or control by making it both invisible and disabled; the right-checking
 * overloads ask HasQuanXian for the code and hide only when the right is missing.
 */
#include "ui/common/RightsControls.h"

#include <QAction>
#include <QWidget>

void HideCommand(QAction *action) {
  // A null action is ignored and nothing is changed.
  if (!action)
    return;
  action->setVisible(false);
  action->setEnabled(false);
}

void HideCommand(QWidget *control) {
  if (!control)
    return;
  control->setVisible(false);
  control->setEnabled(false);
}

bool HideWithoutRight(QAction *action, int code) {
  if (HasQuanXian(code))
    return false;
  HideCommand(action);
  return true;
}

bool HideWithoutRight(QWidget *control, int code) {
  if (HasQuanXian(code))
    return false;
  HideCommand(control);
  return true;
}
