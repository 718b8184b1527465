#pragma once
// How the shift windows open: modal, above every other window, in the middle
// of the screen, so an operator at the till cannot miss or bury them.

class QDialog;
class QWidget;

// Modal and on top; for the constructor.
void PrepareShiftDialog(QDialog *dialog);
// Moves the window to the middle of its screen; for the first show, once
// the layout has given it its size.
void CentreOnScreen(QWidget *window);
