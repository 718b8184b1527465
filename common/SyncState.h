#pragma once
// The status text of the background work (the upload, the mail jobs) shown
// in the main window's third status panel, and the lock that guards it. No
// thread holds the lock across a database or network call.

#include <QMutex>
#include <QString>

QMutex &StatusTextLock();

// A copy taken under the lock.
QString SyncStateText();

// Stores the text under the lock and tells the main window (WM_SYNCSTATE),
// which shows it. Any thread.
void SetSyncStateText(const QString &text);
