/*
 * Turns the shop's COMn port names into /dev/ttyS device paths and checks that the customer
 * display's port opens with its line settings.
 */
#include "data/SerialPorts.h"

#include "data/DeviceError.h"

#include <QRegularExpression>
#include <QSerialPort>

QString SerialDeviceName(const QString &portName) {
  static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QString name = portName.trimmed();
  const auto match = com.match(name);
  if (match.hasMatch()) {
    const int number = match.captured(1).toInt();
    // A name such as "com3 " is trimmed, matched in any letter case and gives /dev/ttyS2; COM0
    // keeps its own name.
    if (number >= 1)
      return QStringLiteral("/dev/ttyS%1").arg(number - 1);
  }
  return name;
}

void TestKeXianPort(const QString &portName) {
  // The port is only opened, set and closed again: nothing is written to it.
  QSerialPort port;
  port.setPortName(SerialDeviceName(portName));
  if (!port.open(QIODevice::ReadWrite))
    throw DeviceError(kSerialPortError, (port.portName() + ": " + port.errorString()).toStdString());
  port.setReadBufferSize(4096);
  port.setBaudRate(QSerialPort::Baud2400);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.close();
}
