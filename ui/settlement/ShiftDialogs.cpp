/*
 * Makes shift dialogs modal and always on top, and centres a window on its screen.
 */
#include "ui/settlement/ShiftDialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

void PrepareShiftDialog(QDialog *dialog) {
  dialog->setModal(true);
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
}

void CentreOnScreen(QWidget *window) {
  // Falls back to the primary screen and does nothing when no screen exists.
  const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  // The size is settled first so the frame being centred has its final size.
  window->adjustSize();
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}
