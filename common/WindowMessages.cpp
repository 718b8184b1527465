/*
 * Turns each numbered message into a WindowMessageEvent whose event type is the number, then posts
 * it. A direct post first checks the receiver's QPointer. A post to the main window reads a
 * pointer that registration sets and withdrawal clears under one mutex, so the pointer cannot be
 * cleared between its check and the post.
 */
#include "common/WindowMessages.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

// A function-local static is built on first use, so the lock exists before any thread takes it.
QMutex &mainWindowLock() {
  static QMutex lock;
  return lock;
}

// Guarded by mainWindowLock(): a plain pointer, cleared by the main window
// itself before it is destroyed.
QObject *registeredMainWindow = nullptr;

} // namespace

WindowMessageEvent::WindowMessageEvent(int message, qintptr wParam, qintptr lParam)
    : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam) {}

const WindowMessageEvent *AsWindowMessage(const QEvent *event, int message) {
  if (!event || event->type() != static_cast<QEvent::Type>(message))
    return nullptr;
  // The cast guards against another event class that happens to use the same type number.
  return dynamic_cast<const WindowMessageEvent *>(event);
}

bool PostWindowMessage(const QPointer<QObject> &receiver, int message, qintptr wParam, qintptr lParam) {
  if (!receiver)
    return false;
  QCoreApplication::postEvent(receiver.data(), new WindowMessageEvent(message, wParam, lParam));
  return true;
}

void SetMessageMainWindow(QObject *mainWindow) {
  QMutexLocker locker(&mainWindowLock());
  registeredMainWindow = mainWindow;
}

void WithdrawMessageMainWindow(QObject *mainWindow) {
  QMutexLocker locker(&mainWindowLock());
  if (registeredMainWindow == mainWindow)
    registeredMainWindow = nullptr;
}

bool PostToMainWindow(int message, qintptr wParam, qintptr lParam) {
  QMutexLocker locker(&mainWindowLock());
  if (!registeredMainWindow)
    return false;
  QCoreApplication::postEvent(registeredMainWindow, new WindowMessageEvent(message, wParam, lParam));
  return true;
}
