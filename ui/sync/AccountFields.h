#pragma once
// The pieces the online account windows are built of: a line edit with its
// label in a form, a password field with the character that hides it, and
// a window height that does not follow the layout.

#include <QChar>
#include <QString>

#include <initializer_list>

class QFormLayout;
class QLineEdit;
class QWidget;

// A line edit named after its design name, added to the form with its label.
QLineEdit *AddLabeledEdit(QFormLayout *form, const QString &label, const char *name);

// The labels of forms stacked one under the other line up as one column.
void AlignLabels(std::initializer_list<QFormLayout *> forms);

// Shows every typed character as mask ('$' for query passwords, '*' for the
// server's password).
void MaskPassword(QLineEdit *edit, QChar mask);

// The window is exactly this many pixels high, whatever its fields ask for.
void FixHeight(QWidget *window, int height);
