#pragma once
// Amount fields. Cashiers type amounts fast and a stray letter would only
// surface later as a refused number, so such a field takes digits and the
// decimal point and refuses every other character at once, with a message.

#include <QString>

class QLineEdit;

// Digits, '.', Backspace, Enter and Esc reach the field (Enter and Esc keep
// their dialog meaning); navigation keys and shortcuts work as usual; any
// other character is swallowed and the refusal (e.g. "请输入数字！") shown.
// Pasted or composed text that is not an amount is dropped without a
// message. Texts the program sets itself are not checked.
void InstallAmountFilter(QLineEdit *edit, const QString &refusal);
