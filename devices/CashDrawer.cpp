#include "devices/CashDrawer.h"

#include "devices/DeviceBytes.h"
#include "devices/DeviceMessages.h"
#include "devices/PrinterSpooler.h"

#include <QDebug>

#include <exception>

bool OpenQianXiang() { return OpenQianXiang(CurrentXiaoPiaoSetup()); }

bool OpenQianXiang(const XiaoPiaoSetup &setup) {
  if (!setup.onParallelPort())
    return OpenQianXiangByPrinter(setup);
  if (WriteLPTDevice(setup.lptDevice, DrawerKickBytes()))
    return true;
  qWarning().noquote() << "drawer: cannot write" << setup.lptDevice;
  ShowDeviceError(kXiaoPiaoPrintError);
  return false;
}

bool OpenQianXiangByPrinter(const XiaoPiaoSetup &setup) {
  SpoolResult result;
  try {
    result = CurrentPrinterSpooler().printRaw(setup.printerName, PrinterChoice::Exact,
                                              QStringLiteral("打开钱箱"), DrawerKickBytes());
  } catch (const std::exception &error) {
    qWarning() << "drawer:" << error.what();
    result.status = SpoolResult::Status::Failed;
  } catch (...) {
    result.status = SpoolResult::Status::Failed;
  }
  if (result.status == SpoolResult::Status::CannotOpen)
    ShowPrinterOpenError(result.errorNumber);
  else if (!result.done())
    ShowDeviceError(kQianXiangError);
  return result.done();
}
