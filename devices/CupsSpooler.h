#pragma once
// The receipt spooler on CUPS: raw jobs through libcups, drawn documents
// through QPrinter on the same queue. Printer names reach CUPS as arguments
// of its library, never through a command line.

#include "devices/PrinterSpooler.h"

class CupsSpooler : public PrinterSpooler {
public:
  SpoolResult printRaw(const QString &printerName, PrinterChoice choice, const QString &documentName,
                       const QByteArray &data) override;
  SpoolResult printDrawn(const QString &printerName, PrinterChoice choice, const QString &documentName,
                         const std::function<bool(QPainter &)> &draw) override;
};

// Makes CUPS the spooler of the receipt routines (start-up does this).
void InstallCupsSpooler();
