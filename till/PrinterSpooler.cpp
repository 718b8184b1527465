/*
 * Returns the installed spooler if one is set, otherwise one static CupsSpooler. SetPrinterSpooler
 * returns the previous override for restoring.
 */
#include "till/PrinterSpooler.h"

#include "till/CupsSpooler.h"

namespace {

PrinterSpooler *installed = nullptr;

} // namespace

PrinterSpooler &CurrentPrinterSpooler() {
  static CupsSpooler cups;
  return installed ? *installed : cups;
}

PrinterSpooler *SetPrinterSpooler(PrinterSpooler *spooler) {
  PrinterSpooler *previous = installed;
  installed = spooler;
  return previous;
}
