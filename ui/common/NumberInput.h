#pragma once
// Number fields. Cashiers type amounts fast and a stray letter would only
// surface later as a refused number, so such a field takes only the
// characters of a number and refuses every other one at once, with a
// message.

#include <QString>

class QLineEdit;

// Characters in `allowed`, Backspace, Enter, Esc, navigation keys and
// shortcuts reach the field (Enter and Esc keep their dialog meaning); any
// other typed character is swallowed and the refusal shown with the icon.
// Pasted text with other characters is dropped without a message. Texts the
// program sets itself are not checked.
void InstallNumberKeys(QLineEdit *edit, const QString &allowed, const QString &refusal, int icon);

// An amount field: digits and the decimal point (e.g. "请输入数字！"). A
// leading minus set by the program stays editable: a negative float carried
// over is shown for the operator to correct.
void InstallAmountFilter(QLineEdit *edit, const QString &refusal);
