#pragma once
// Ending the program from inside it. A restart (after a re-login, the shift
// handover, clearing or a restore) starts the program file again and ends
// this instance at once; the quit of the lock screen only ends it. Neither
// asks the backup question: the main loop ends and start-up's shutdown
// frees the data module.
//
// Both are replaceable, so a test sees the request without a new process
// appearing or its event loops being ended.

#include <functional>

void RestartProgram();
void QuitProgramNow();

// nullptr restores the real action.
void SetRestartActionForTesting(std::function<void()> action);
void SetQuitActionForTesting(std::function<void()> action);
