/*
 * Lists the CUPS destinations for the printer settings; the receipt list adds the parallel-port
 * choice last.
 */
#include "devices/PrinterList.h"

#include "devices/XiaoPiaoSetup.h"

#include <cups/cups.h>

QStringList InstalledPrinterNames() {
  cups_dest_t *dests = nullptr;
  // CUPS allocates the array and returns its count; the same count releases it once the names are
  // copied.
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  QStringList names;
  for (int i = 0; i < count; ++i) {
    QString name = QString::fromUtf8(dests[i].name);
    if (dests[i].instance)
      name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
    names << name;
  }
  cupsFreeDests(count, dests);
  return names;
}

QStringList XiaoPiaoPrinterChoices() { return InstalledPrinterNames() << kBingKouXiaoPiaoPrinter; }
