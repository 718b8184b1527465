#pragma once
// Rights applied to the screen: commands and controls the logged-in operator
// may not use are hidden.

#include "common/Rights.h"

class QAction;
class QWidget;

// Hides a command the operator may not use. A hidden action is disabled as
// well, so its shortcut cannot fire either. Once hidden it stays hidden.
void HideCommand(QAction *action);
void HideCommand(QWidget *control);

// HideCommand when the operator lacks the right; true when it was hidden.
bool HideWithoutRight(QAction *action, int code);
bool HideWithoutRight(QWidget *control, int code);
