/*
 * Holds the process-wide spooler pointer. Until one is installed, or after nullptr,
 * CurrentPrinterSpooler returns a fallback whose calls all report CannotOpen. Callers therefore
 * get an error result instead of a null reference.
 */
#include "devices/PrinterSpooler.h"

namespace {

// Before start-up installs the CUPS spooler there is no printer to reach.
class NoSpooler : public PrinterSpooler {
public:
  SpoolResult printRaw(const QString &, PrinterChoice, const QString &, const QByteArray &) override {
    return none();
  }
  SpoolResult printDrawn(const QString &, PrinterChoice, const QString &,
                         const std::function<bool(QPainter &)> &) override {
    return none();
  }

private:
  static SpoolResult none() {
    return {SpoolResult::Status::CannotOpen, 0, QStringLiteral("no printer spooler installed")};
  }
};

// Not owned here and never deleted, so an installed spooler must outlive its use.
PrinterSpooler *installed = nullptr;

} // namespace

PrinterSpooler &CurrentPrinterSpooler() {
  static NoSpooler none;
  return installed ? *installed : none;
}

// The previous spooler is returned so it can be put back afterwards.
PrinterSpooler *SetPrinterSpooler(PrinterSpooler *spooler) {
  PrinterSpooler *previous = installed;
  installed = spooler;
  return previous;
}
