/*
 * Pairs the operator's message with a log text, both ending in the print service's error number.
 */
#include "devices/DeviceMessages.h"

DeviceError PrinterOpenError(int errorNumber) {
  return DeviceError(QStringLiteral("打开打印机错误！") + QString::number(errorNumber),
                     "the print service cannot open the printer: error " + std::to_string(errorNumber));
}
