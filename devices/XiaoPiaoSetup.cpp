#include "devices/XiaoPiaoSetup.h"

#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/ShopSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString XiaoPiaoSetup::existingLogo() const {
  if (logoFile.trimmed().isEmpty())
    return {};
  const QString path = QFileInfo(logoFile).isAbsolute() ? logoFile : QDir(AppPath).filePath(logoFile);
  return QFileInfo(path).isFile() ? path : QString();
}

QString XiaoPiaoLPTDevice() {
  if (!MyDataModule)
    return kDefaultXiaoPiaoLPTDevice;
  const QString device = MyDataModule->ini().value(kXiaoPiaoLPTDeviceKey).toString().trimmed();
  return device.isEmpty() ? kDefaultXiaoPiaoLPTDevice : device;
}

XiaoPiaoSetup CurrentXiaoPiaoSetup() {
  const auto settings = CurrentSettings();
  XiaoPiaoSetup setup;
  setup.printerName = settings->XiaoPiaoPrinterName;
  setup.logoFile = settings->XiaoPiaoPIC;
  bool ok = false;
  const int offset = settings->XiaoPiaoPianYi.trimmed().toInt(&ok);
  setup.logoOffset = ok ? offset : 0;
  setup.jinZhi = settings->JinZhi;
  setup.lptDevice = XiaoPiaoLPTDevice();
  return setup;
}

bool WriteLPTDevice(const QString &device, const QByteArray &bytes) {
  // Appending, never creating: a missing device must fail rather than leave
  // a stray file behind, and what is written goes out after what was
  // written before (a file that stands in for the port keeps every receipt).
  QFile port(device);
  if (!port.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly | QIODevice::Unbuffered))
    return false;
  const bool written = port.write(bytes) == bytes.size();
  port.close();
  return written && port.error() == QFileDevice::NoError;
}
