#pragma once
// Whether another process has ended, for a program that must wait for the
// one it replaces: the updater for the program, a restarted program for the
// copy that started it. Linux only (/proc), Qt Core only.

#include <QtGlobal>

// Gone, or a zombie that its parent has not collected yet.
bool ProcessHasEnded(qint64 pid);

// Waits, polling, until the process has ended, at most timeoutMs; true when
// it has.
bool WaitForProcessEnd(qint64 pid, int timeoutMs);
