#include "devices/DeviceMessages.h"

#include "data/GlobalVar.h"
#include "data/Prompts.h"

void ShowPrinterOpenError(int errorNumber) {
  ShowTiShiBox(ApplicationTitle, QStringLiteral("打开打印机错误！") + QString::number(errorNumber),
               TiShi_ButtonsOK, TiShi_IconNone);
}

void ShowDeviceError(const QString &text) { ShowTiShiIcon(text, TiShi_IconError); }
