/*
 * Kicks the cash drawer. On a parallel-port setup the kick bytes are written straight to the port
 * device. Otherwise they go as a raw job through the current spooler to the printer named exactly.
 * Every failure becomes a DeviceError.
 */
#include "devices/CashDrawer.h"

#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"
#include "devices/PrinterSpooler.h"

#include <exception>

void OpenQianXiang() { OpenQianXiang(CurrentXiaoPiaoSetup()); }

void OpenQianXiang(const XiaoPiaoSetup &setup) {
  if (!setup.onParallelPort()) {
    OpenQianXiangByPrinter(setup);
    return;
  }
  if (!WriteLPTDevice(setup.lptDevice, DrawerKickBytes()))
    throw DeviceError(kXiaoPiaoPrintError, "drawer: cannot write " + setup.lptDevice.toStdString());
}

void OpenQianXiangByPrinter(const XiaoPiaoSetup &setup) {
  SpoolResult result;
  try {
    result = CurrentPrinterSpooler().printRaw(setup.printerName, PrinterChoice::Exact,
                                              QStringLiteral("打开钱箱"), DrawerKickBytes());
  } catch (const std::exception &error) {
    throw DeviceError(kQianXiangError, std::string("drawer: ") + error.what());
  } catch (...) {
    throw DeviceError(kQianXiangError, "drawer: the spooler failed");
  }
  // A printer that cannot be opened reports the spooler's error number; any other unfinished job
  // reports the spooler's detail text.
  if (result.status == SpoolResult::Status::CannotOpen)
    throw PrinterOpenError(result.errorNumber);
  if (!result.done())
    throw DeviceError(kQianXiangError, ("drawer: " + setup.printerName + ": " + result.detail).toStdString());
}
