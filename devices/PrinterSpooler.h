#pragma once
// The system's printers as the receipt routines use them: a raw job of
// printer bytes, or a document drawn with a painter. CUPS serves them in the
// program; tests install a fake.

#include <QByteArray>
#include <QString>

#include <functional>

class QPainter;

struct SpoolResult {
  enum class Status {
    Done,
    CannotOpen, // no such printer, or the print service cannot be reached
    Failed,     // the printer was found but the job did not go through
  };
  Status status = Status::Done;
  int errorNumber = 0; // the print service's error code, for the message
  QString detail;      // the service's own words, for the log

  bool done() const { return status == Status::Done; }
};

// How a printer name is resolved: exactly, or falling back to the default
// printer when no printer has that name (an empty name included).
enum class PrinterChoice { Exact, OrDefault };

class PrinterSpooler {
public:
  virtual ~PrinterSpooler() = default;

  // Sends data unchanged to the printer as one job named documentName.
  virtual SpoolResult printRaw(const QString &printerName, PrinterChoice choice, const QString &documentName,
                               const QByteArray &data) = 0;

  // Prints one document drawn by draw on the printer's page, in printer
  // pixels. draw returns false when it could not draw; the document is then
  // abandoned and the result is Failed.
  virtual SpoolResult printDrawn(const QString &printerName, PrinterChoice choice,
                                 const QString &documentName,
                                 const std::function<bool(QPainter &)> &draw) = 0;
};

// The spooler the receipt routines use: the one installed (start-up installs
// CUPS, devices/CupsSpooler.h), else none, which cannot open any printer.
PrinterSpooler &CurrentPrinterSpooler();
// Installs a spooler and returns the one it replaces; nullptr removes it.
PrinterSpooler *SetPrinterSpooler(PrinterSpooler *spooler);
