// The receipt spooler on a real CUPS client library.
#include "devices/CupsSpooler.h"
#include "data/DeviceError.h"
#include "devices/CashDrawer.h"
#include "devices/XiaoPiaoSetup.h"
#include "tests/support/ScriptedPrompts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// No print server is needed: without one (or without such a printer) the
// kick cannot open its printer, and says so with CUPS's error number.
TEST(ReceiptCups, KickOnAnUnknownPrinterCannotOpenIt) {
  ScriptedPrompts prompts;
  InstallCupsSpooler();
  struct Uninstall {
    ~Uninstall() { SetPrinterSpooler(nullptr); }
  } uninstall;
  XiaoPiaoSetup setup;
  setup.printerName = QStringLiteral("TSY-没有这台打印机");
  try {
    OpenQianXiangByPrinter(setup);
    ADD_FAILURE() << "the kick went out on a printer that does not exist";
  } catch (const DeviceError &error) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^打开打印机错误！\\d+$")).match(error.message()).hasMatch())
        << error.message().toStdString();
  }
  EXPECT_TRUE(prompts.shown().isEmpty());
}
