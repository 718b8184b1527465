#pragma once
// Fills the command board (ui/common/CommandBoard.h) with the real dialogs
// of every subsystem, once at start-up; tests of a window that asks the
// board for another subsystem's dialog call it too.

void FillCommandBoard();
