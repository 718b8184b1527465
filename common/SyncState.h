#pragma once
// The status text of the background work (the upload, the mail jobs) shown
// in the main window's third status panel, and the lock that guards it
// together with the other globals those threads share with the main thread
// (DianPuBianHao, DianPuQueryPwd and the upload options). A thread copies
// what it needs under the lock and never holds it across a database or
// network call.

#include <QMutex>
#include <QString>

QMutex &StatusTextLock();

// A copy taken under the lock.
QString SyncStateText();

// Stores the text under the lock and tells the main window (WM_SYNCSTATE),
// which shows it. Any thread.
void SetSyncStateText(const QString &text);
