/*
 * Keeps one status string behind the shared StatusTextLock and wakes the main window whenever it
 * changes.
 */
#include "common/SyncState.h"

#include "common/WindowMessages.h"

#include <QMutexLocker>

namespace {

QString &stateText() {
  static QString text;
  return text;
}

} // namespace

QMutex &StatusTextLock() {
  static QMutex lock;
  return lock;
}

QString SyncStateText() {
  QMutexLocker locker(&StatusTextLock());
  return stateText();
}

void SetSyncStateText(const QString &text) {
  {
    QMutexLocker locker(&StatusTextLock());
    stateText() = text;
  }
  // The message is posted after the lock is released, so the lock is held only for the assignment.
  PostToMainWindow(WM_SYNCSTATE);
}
