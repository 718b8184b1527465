#pragma once
// The main window's third status panel, as the windows write it: the cubby
// view puts its rental rate there. The main window installs the panel when
// it is built and takes it away when it goes; without one (a window tested
// on its own) the text is only kept, for MainStatusText. Main thread only:
// background work writes the panel through SetSyncStateText
// (common/SyncState.h), which the main window shows in the same place.

#include <QString>

#include <functional>

void SetMainStatusText(const QString &text);
// The text written last.
QString MainStatusText();

// The main window's setter of the panel; an empty function takes it away.
void InstallMainStatusPanel(std::function<void(const QString &)> show);
