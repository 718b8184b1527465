#pragma once
// Number fields of the cubby windows. Like the amount fields of the till
// (InstallAmountFilter), but each window names the characters it takes (the
// bulk rent change takes a minus sign for a decrease) and the icon of its
// refusal.

#include <QString>

class QLineEdit;

// Characters in `allowed`, Backspace, Enter, Esc, navigation keys and
// shortcuts reach the field; any other typed character is swallowed and the
// refusal shown with the icon. Pasted text with other characters is dropped.
void InstallNumberKeys(QLineEdit *edit, const QString &allowed, const QString &refusal, int icon);
