#include "devices/PoleDisplay.h"

#include "data/SerialPorts.h"
#include "data/ShopSettings.h"
#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"

#include <QDebug>
#include <QSerialPort>

#include <termios.h>

namespace {

// At 2400 baud a byte takes about 4 ms; a display that takes nothing for a
// second beyond that is not there.
int writeTimeoutMs(qint64 bytes) { return 1000 + static_cast<int>(bytes) * 5; }

// One write, flushed: the display acts on each command before the next.
bool send(QSerialPort &port, const QByteArray &bytes) {
  if (port.write(bytes) != bytes.size())
    return false;
  while (port.bytesToWrite() > 0) {
    if (!port.waitForBytesWritten(writeTimeoutMs(port.bytesToWrite())))
      return false;
  }
  return true;
}

bool showOn(const QString &portName, QChar lamp, const QString &text) {
  QSerialPort port;
  port.setPortName(SerialDeviceName(portName));
  port.setBaudRate(QSerialPort::Baud2400);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  if (!port.open(QIODevice::WriteOnly)) {
    qWarning().noquote() << "display:" << port.portName() << port.errorString();
    return false;
  }
  for (const QByteArray &bytes : PoleDisplayWrites(lamp, text)) {
    if (!send(port, bytes)) {
      qWarning().noquote() << "display:" << port.portName() << port.errorString();
      return false;
    }
  }
  // Closing puts back the port's earlier line settings at once; the last
  // bytes still in the driver must leave at 2400 baud first.
  tcdrain(port.handle());
  port.close();
  return true;
}

} // namespace

bool ShowKeXian(QChar lamp, const QString &text) {
  return ShowKeXianOn(CurrentSettings()->KeXianPort, lamp, text);
}

bool ShowKeXianOn(const QString &portName, QChar lamp, const QString &text) {
  if (showOn(portName, lamp, text))
    return true;
  ShowDeviceError(kKeXianError);
  return false;
}
