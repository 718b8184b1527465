#include "devices/PoleDisplay.h"

#include "data/SerialPorts.h"
#include "data/ShopSettings.h"
#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"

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

void showOn(const QString &portName, QChar lamp, const QString &text) {
  QSerialPort port;
  port.setPortName(SerialDeviceName(portName));
  port.setBaudRate(QSerialPort::Baud2400);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  const auto failed = [&port] {
    return DeviceError(kKeXianError,
                       ("display: " + port.portName() + ": " + port.errorString()).toStdString());
  };
  if (!port.open(QIODevice::WriteOnly))
    throw failed();
  for (const QByteArray &bytes : PoleDisplayWrites(lamp, text))
    if (!send(port, bytes))
      throw failed();
  // Closing puts back the port's earlier line settings at once; the last
  // bytes still in the driver must leave at 2400 baud first.
  tcdrain(port.handle());
  port.close();
}

} // namespace

void ShowKeXian(QChar lamp, const QString &text) { ShowKeXianOn(CurrentSettings()->KeXianPort, lamp, text); }

void ShowKeXianOn(const QString &portName, QChar lamp, const QString &text) { showOn(portName, lamp, text); }
