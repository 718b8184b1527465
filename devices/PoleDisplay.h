#pragma once
// The customer pole display on a serial port (2400 baud, 8 data bits, no
// parity, one stop bit). The port is opened by name for every text and
// closed again, so a display plugged in later just works. Callers check
// UseKeXian first.

#include <QChar>
#include <QString>

// Clears the display, lights the lamp ('2' with a total, '4' with change)
// and shows the text, on the port KeXianPort ("COM1" is /dev/ttyS0). A
// display that cannot be reached throws a DeviceError saying
// "客显发生错误，请确认端口！".
void ShowKeXian(QChar lamp, const QString &text);
// The same on the named port.
void ShowKeXianOn(const QString &portName, QChar lamp, const QString &text);
