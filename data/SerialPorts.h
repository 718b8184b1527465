#pragma once
// The customer display's serial port. Port names keep the shop's familiar
// form ("COM1"); COMn stands for /dev/ttyS(n-1), any other name is a device
// path or a name Qt knows.

#include <QString>

QString SerialDeviceName(const QString &portName);

// Opens the display's port at 2400 baud, 8 data bits, no parity, one stop
// bit and closes it again. Returns 1, or -1 after "无法打开串口！ ".
int TestKeXianPort(const QString &portName);
