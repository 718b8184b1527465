#include "devices/ReceiptPrinter.h"

#include "devices/CashDrawer.h"
#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"
#include "devices/PrinterSpooler.h"
#include "devices/ReceiptPicture.h"

#include <QDebug>
#include <QImage>
#include <QPainter>

#include <exception>

namespace {

const QString kDocumentName = QStringLiteral("打印小票");

// Runs one way of printing; anything it throws is a failed print.
template <typename Print> bool guarded(Print print) {
  try {
    return print();
  } catch (const std::exception &error) {
    qWarning() << "receipt:" << error.what();
  } catch (...) {
  }
  ShowDeviceError(kXiaoPiaoPrintError);
  return false;
}

} // namespace

bool PrintXiaoPiao(const QStringList &lines) { return PrintXiaoPiao(lines, CurrentXiaoPiaoSetup()); }

bool PrintXiaoPiao(const QStringList &lines, const XiaoPiaoSetup &setup) {
  if (setup.onParallelPort())
    return PrintXiaoPiaoLPT(lines, setup);
  if (!setup.existingLogo().isEmpty())
    return PrintXiaoPiaoPic(lines, setup);
  return PrintXiaoPiaoRaw(lines, setup);
}

int PrintXiaoPiaoCopies(const QStringList &lines, int copies) {
  const XiaoPiaoSetup setup = CurrentXiaoPiaoSetup();
  int printed = 0;
  while (printed < copies && PrintXiaoPiao(lines, setup))
    ++printed;
  return printed;
}

bool PrintXiaoPiaoLPT(const QStringList &lines, const XiaoPiaoSetup &setup) {
  return guarded([&] {
    if (WriteLPTDevice(setup.lptDevice, PortReceiptBytes(lines, setup.jinZhi)))
      return true;
    qWarning().noquote() << "receipt: cannot write" << setup.lptDevice;
    ShowDeviceError(kXiaoPiaoPrintError);
    return false;
  });
}

bool PrintXiaoPiaoRaw(const QStringList &lines, const XiaoPiaoSetup &setup) {
  return guarded([&] {
    const SpoolResult result = CurrentPrinterSpooler().printRaw(
        setup.printerName, PrinterChoice::OrDefault, kDocumentName, RawReceiptBytes(lines, setup.jinZhi));
    if (result.status == SpoolResult::Status::CannotOpen)
      ShowPrinterOpenError(result.errorNumber);
    else if (!result.done())
      ShowDeviceError(kXiaoPiaoPrintError);
    return result.done();
  });
}

bool PrintXiaoPiaoPic(const QStringList &lines, const XiaoPiaoSetup &setup) {
  // The kick is a job of its own and reports its own failure; the receipt
  // is printed either way.
  OpenQianXiangByPrinter(setup);
  return guarded([&] {
    const QImage logo(setup.existingLogo());
    if (logo.isNull()) {
      qWarning().noquote() << "receipt: the logo cannot be read:" << setup.logoFile;
      ShowDeviceError(kXiaoPiaoPrintError);
      return false;
    }
    const SpoolResult result = CurrentPrinterSpooler().printDrawn(
        setup.printerName, PrinterChoice::OrDefault, kDocumentName, [&](QPainter &painter) {
          DrawXiaoPiaoPic(painter, logo, setup.logoOffset, lines);
          return true;
        });
    if (!result.done())
      ShowDeviceError(kXiaoPiaoPrintError);
    return result.done();
  });
}
