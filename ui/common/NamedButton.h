#pragma once
// The push button of the program's windows.

#include <QPushButton>
#include <QString>

class QWidget;

// A button with its object name that never becomes the default one (Enter
// moves on in the program's windows).
QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption);
