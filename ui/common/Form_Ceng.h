#pragma once
// The lock screen: a translucent layer over the whole screen with the login
// in lock mode on top of it, until the operator logs in again or ends the
// program.

#include <QWidget>

class TForm_Ceng : public QWidget {
  Q_OBJECT
public:
  // Opacity of the layer: the screen behind shows through, dimmed.
  static constexpr int Alpha = 180;

  // Owned by the opener; frees itself when closed.
  explicit TForm_Ceng(QWidget *opener = nullptr);

  // Covers the screen the opener is on.
  void cover();
};

// Locks the screen for the logged-in operator: the layer, then the login in
// lock mode, modally; the layer closes when the login returns. True when the
// operator logged in again. (Ending the program from the lock screen goes
// through QuitProgramNow.)
bool LockScreen(QWidget *opener);
