#pragma once
// Ending the program from inside it. A restart (after a re-login, the shift
// handover, clearing or a restore) starts the program file again and ends
// this instance at once; the quit of the lock screen only ends it. Neither
// asks the backup question: the main loop ends and start-up's shutdown
// frees the data module.
//
// Both are replaceable, so a test sees the request without a new process
// appearing or its event loops being ended.

#include <QStringList>

#include <functional>

// The new copy is told which copy it replaces ("--replaces=<process id>"):
// that one still holds the database while it shuts down, and the new one
// waits for its end before it looks whether another copy runs.
void RestartProgram();
void QuitProgramNow();

QStringList RestartArguments(qint64 replacedProcessId);
// The process a restarted copy replaces; 0 when the arguments name none.
qint64 ReplacedProcessId(const QStringList &arguments);
// At start: waits until the copy that the arguments name has ended, at most
// timeoutMs. True when it has ended, or when they name none.
inline constexpr int kReplacedCopyWaitMs = 5000;
bool WaitForReplacedCopy(const QStringList &arguments, int timeoutMs = kReplacedCopyWaitMs);

// nullptr restores the real action.
void SetRestartActionForTesting(std::function<void()> action);
void SetQuitActionForTesting(std::function<void()> action);
