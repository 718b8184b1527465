#pragma once
// Where receipts go, as the settings say, and the parallel-port device.

#include <QByteArray>
#include <QString>

// The receipt printer choice that means the printer on the parallel port.
inline const QString kBingKouXiaoPiaoPrinter = QStringLiteral("并口小票打印机");

// The device file that stands for the parallel port: program INI, section
// "Config", key "XiaoPiaoLPTDevice". It belongs to this computer, not to the
// shop's data, so a database restored on another till does not carry it.
// A USB receipt printer is usually /dev/usb/lp0.
inline const QString kXiaoPiaoLPTDeviceKey = QStringLiteral("Config/XiaoPiaoLPTDevice");
inline const QString kDefaultXiaoPiaoLPTDevice = QStringLiteral("/dev/lp0");

struct XiaoPiaoSetup {
  QString printerName;                           // XiaoPiaoPrinterName
  QString logoFile;                              // XiaoPiaoPIC
  int logoOffset = 50;                           // XiaoPiaoPianYi, printer pixels
  int jinZhi = 2;                                // JinZhi, feed after a receipt
  QString lptDevice = kDefaultXiaoPiaoLPTDevice; // the parallel port

  bool onParallelPort() const { return printerName == kBingKouXiaoPiaoPrinter; }
  // The logo file when it exists (a relative name is under the program
  // folder); empty otherwise.
  QString existingLogo() const;
};

// The setup from the global settings and the program INI.
XiaoPiaoSetup CurrentXiaoPiaoSetup();

// The parallel-port device named in the INI, or the default.
QString XiaoPiaoLPTDevice();

// Writes bytes to the device file and closes it. False on any error.
bool WriteLPTDevice(const QString &device, const QByteArray &bytes);
