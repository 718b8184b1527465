/*
 * Dims the screen behind a modal lock-mode login: LockScreen covers the opener's screen with a
 * translucent, frameless, always-on-top layer, runs the login over it and closes the layer once
 * the login returns.
 */
#include "ui/common/Form_Ceng.h"

#include "ui/common/Form_Login.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

TForm_Ceng::TForm_Ceng(QWidget *opener)
    : QWidget(opener, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowOpacity(Alpha / 255.0);
}

void TForm_Ceng::cover() {
  QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen)
    setGeometry(screen->geometry());
  showFullScreen();
}

bool LockScreen(QWidget *opener) {
  // Held in a QPointer because the layer deletes itself when closed and may already be gone after
  // the login returns.
  QPointer<TForm_Ceng> layer = new TForm_Ceng(opener);
  layer->cover();

  TForm_Login login(TForm_Login::LockMode);
  const bool loggedIn = login.exec() == QDialog::Accepted;

  if (layer)
    layer->close();
  return loggedIn;
}
