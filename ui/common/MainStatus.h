#pragma once
// The main window's third status panel, as the windows write it: the cubby
// view puts its rental rate there. The main window installs the panel when
// it is built and takes it away when it goes; without one (a window tested
// on its own) the text is only kept, for MainStatusText. Main thread only:
// background work writes the panel through SetSyncStateText
// (common/SyncState.h), which the main window shows in the same place.

#include <QString>

#include <functional>

// A text that counts data (the rental rate of the cubbies listed) comes
// with the way to count it again, so that it follows changes made in other
// windows, or after its own window has closed.
void SetMainStatusText(const QString &text, std::function<QString()> recount = {});
// The text written last.
QString MainStatusText();
// After the data changed: the text written last counted again and shown.
// Nothing happens for a text without a recount, nor when the recount fails
// or gives nothing (the panel keeps its text).
void RecountMainStatusText();

// The main window's setter of the panel; an empty function takes it away.
void InstallMainStatusPanel(std::function<void(const QString &)> show);
