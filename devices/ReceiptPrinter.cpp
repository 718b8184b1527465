/*
 * Prints receipts one of three ways, chosen from the setup: parallel port, drawn under the logo,
 * or a raw spooler job. Each way runs inside guarded, so every exception reaches callers as a
 * DeviceError. Spooler results become operator messages. The port and raw ways carry the kick
 * inside the receipt bytes. The drawn way runs the kick and the print as separate DeviceSteps, so
 * one failing does not skip the other.
 */
#include "devices/ReceiptPrinter.h"

#include "devices/CashDrawer.h"
#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceSteps.h"
#include "devices/PrinterSpooler.h"
#include "devices/ReceiptPicture.h"

#include <QImage>
#include <QPainter>

#include <exception>

namespace {

const QString kDocumentName = QStringLiteral("打印小票");

// Runs one way of printing; anything else it throws is a failed print.
template <typename Print> void guarded(Print print) {
  try {
    print();
  } catch (const DeviceError &) {
    throw;
  } catch (const std::exception &error) {
    throw DeviceError(kXiaoPiaoPrintError, std::string("receipt: ") + error.what());
  } catch (...) {
    throw DeviceError(kXiaoPiaoPrintError, "receipt: the print failed");
  }
}

// CannotOpen maps to the open error with the service's number; other failures use the general
// receipt message with the spooler's detail.
void throwUnlessDone(const SpoolResult &result, const XiaoPiaoSetup &setup) {
  if (result.status == SpoolResult::Status::CannotOpen)
    throw PrinterOpenError(result.errorNumber);
  if (!result.done())
    throw DeviceError(kXiaoPiaoPrintError,
                      ("receipt: " + setup.printerName + ": " + result.detail).toStdString());
}

} // namespace

void PrintXiaoPiao(const QStringList &lines) { PrintXiaoPiao(lines, CurrentXiaoPiaoSetup()); }

void PrintXiaoPiao(const QStringList &lines, const XiaoPiaoSetup &setup) {
  if (setup.onParallelPort())
    PrintXiaoPiaoLPT(lines, setup);
  else if (!setup.existingLogo().isEmpty())
    PrintXiaoPiaoPic(lines, setup);
  else
    PrintXiaoPiaoRaw(lines, setup);
}

void PrintXiaoPiaoCopies(const QStringList &lines, int copies) {
  const XiaoPiaoSetup setup = CurrentXiaoPiaoSetup();
  // The setup is read once, so every copy uses the same settings; a throw stops the loop before
  // later copies.
  for (int printed = 0; printed < copies; ++printed)
    PrintXiaoPiao(lines, setup);
}

void PrintXiaoPiaoLPT(const QStringList &lines, const XiaoPiaoSetup &setup) {
  guarded([&] {
    // The bytes begin with the drawer kick, so this one write both opens the drawer and prints.
    if (!WriteLPTDevice(setup.lptDevice, PortReceiptBytes(lines, setup.jinZhi)))
      throw DeviceError(kXiaoPiaoPrintError, "receipt: cannot write " + setup.lptDevice.toStdString());
  });
}

void PrintXiaoPiaoRaw(const QStringList &lines, const XiaoPiaoSetup &setup) {
  guarded([&] {
    // OrDefault here, unlike the drawer's exact lookup, so an unknown printer name still prints on
    // the default printer.
    throwUnlessDone(CurrentPrinterSpooler().printRaw(setup.printerName, PrinterChoice::OrDefault,
                                                     kDocumentName, RawReceiptBytes(lines, setup.jinZhi)),
                    setup);
  });
}

void PrintXiaoPiaoPic(const QStringList &lines, const XiaoPiaoSetup &setup) {
  DeviceSteps steps;
  // The drawn receipt carries no kick bytes, so the kick goes first as its own step.
  steps.run([&] { OpenQianXiangByPrinter(setup); });
  steps.run([&] {
    guarded([&] {
      const QImage logo(setup.existingLogo());
      // A logo file that exists but does not load as an image fails the receipt before anything is
      // spooled.
      if (logo.isNull())
        throw DeviceError(kXiaoPiaoPrintError,
                          "receipt: the logo cannot be read: " + setup.logoFile.toStdString());
      const SpoolResult result = CurrentPrinterSpooler().printDrawn(
          setup.printerName, PrinterChoice::OrDefault, kDocumentName, [&](QPainter &painter) {
            DrawXiaoPiaoPic(painter, logo, setup.logoOffset, lines);
            return true;
          });
      // Every failure here, CannotOpen included, reports kXiaoPiaoPrintError with the spooler's
      // detail.
      if (!result.done())
        throw DeviceError(kXiaoPiaoPrintError,
                          ("receipt: " + setup.printerName + ": " + result.detail).toStdString());
    });
  });
  // Runs after both steps have had their turn, throwing one failure as it was or both together.
  steps.finish();
}
