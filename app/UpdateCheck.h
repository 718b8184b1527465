#pragma once
// The update check of the main window (updates/AutoUpgrader.h), started
// once per run when the main window is first shown. Without the
// information file's address in the program INI no check runs.
//
// When all files of an update are in, the main window receives
// WM_UPGRADEDONE; once the operator closes the wizard the updater starts,
// and the main window is closed: it closes without the backup question and
// the program ends.

class QMainWindow;

void StartUpdateCheck(QMainWindow *mainWindow);
