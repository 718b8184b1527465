#pragma once
// The customer display's serial port. Port names keep the shop's familiar
// form ("COM1"); COMn stands for /dev/ttyS(n-1), any other name is a device
// path or a name Qt knows.

#include <QString>

QString SerialDeviceName(const QString &portName);

inline const QString kSerialPortError = QStringLiteral("无法打开串口！ ");

// Opens the display's port at 2400 baud, 8 data bits, no parity, one stop
// bit and closes it again. Throws a DeviceError saying kSerialPortError when
// the port cannot be opened.
void TestKeXianPort(const QString &portName);
