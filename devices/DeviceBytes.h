#pragma once
// The bytes the till's devices understand: an ESC/POS receipt printer with
// the cash drawer on its kick connector, and a pole display. Texts go out as
// GBK bytes.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// ESC p 0 60 255: a pulse on drawer pin 2, 120 ms on, 510 ms off.
QByteArray DrawerKickBytes();

// A receipt for the printer on the parallel port: the kick, each line ended
// with CR LF and, when feedLines (JinZhi) is above 0, feedLines + 1 empty
// lines so the last line clears the tear bar.
QByteArray PortReceiptBytes(const QStringList &lines, int feedLines);

// The same as a raw spooler job, whose lines and feed end with LF CR.
QByteArray RawReceiptBytes(const QStringList &lines, int feedLines);

// One text for the pole display, in the three writes the display takes one
// after another: clear (0C), the lamp (ESC s n) and the text (ESC Q A text
// CR). The lamp is "2" for a total and "4" for change.
QList<QByteArray> PoleDisplayWrites(QChar lamp, const QString &text);
