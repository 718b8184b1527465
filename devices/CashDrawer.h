#pragma once
// The cash drawer, wired to the receipt printer's kick connector. Opening it
// sends the kick alone: to the parallel-port device for "并口小票打印机",
// else as a raw job to the named receipt printer, which must exist (a drawer
// is never kicked on another printer). A kick that does not go out throws a
// DeviceError with what the operator is told (kXiaoPiaoPrintError for the
// parallel port, the printer's open error or kQianXiangError for a printer).

#include "devices/XiaoPiaoSetup.h"

// Kicks the drawer under the current settings.
void OpenQianXiang();
void OpenQianXiang(const XiaoPiaoSetup &setup);

// The kick as a raw job "打开钱箱" to the printer named in the setup.
void OpenQianXiangByPrinter(const XiaoPiaoSetup &setup);
