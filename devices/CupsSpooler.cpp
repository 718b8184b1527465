/*
 * Implements the spooler on libcups. Both entry points first resolve a destination through
 * findDest, by exact name or falling back to the default, and report a missing one through
 * cannotOpen. printRaw creates a job, sends the bytes as one raw document, and cancels the job on
 * failure. printDrawn passes the resolved queue name to QPrinter and lets the caller's function
 * paint the page. Failures carry CUPS's last error code and message, which are also logged.
 */
#include "devices/CupsSpooler.h"

#include <QDebug>
#include <QPainter>
#include <QPrinter>

#include <cups/cups.h>

#include <memory>

namespace {

// cupsGetNamedDest hands back one allocated destination, so it is freed with a count of 1.
struct DestFree {
  void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

// "queue" or "queue/instance", as the printer list shows them; empty asks
// for the default destination.
Dest namedDest(const QString &printerName) {
  if (printerName.isEmpty())
    return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  // "label/2" splits into queue "label" and instance "2"; a name without a slash has an empty
  // instance, passed as null to ask for the queue without an instance.
  const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
  const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
  return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                               instance.isEmpty() ? nullptr : instance.constData()));
}

Dest findDest(const QString &printerName, PrinterChoice choice) {
  // An empty name would otherwise mean the default destination, which Exact must not fall back to.
  if (printerName.isEmpty() && choice == PrinterChoice::Exact)
    return nullptr;
  Dest dest = namedDest(printerName);
  // Falls back only when a real name was given and not found; an empty name has already asked for
  // the default.
  if (!dest && choice == PrinterChoice::OrDefault && !printerName.isEmpty())
    dest = namedDest(QString());
  return dest;
}

SpoolResult cupsFailure(SpoolResult::Status status) {
  SpoolResult result;
  result.status = status;
  // Read from CUPS's last-error state, so this must run straight after the failing call, before
  // any other CUPS request.
  result.errorNumber = static_cast<int>(cupsLastError());
  result.detail = QString::fromUtf8(cupsLastErrorString());
  qWarning().noquote() << "CUPS:" << result.errorNumber << result.detail;
  return result;
}

SpoolResult cannotOpen(const QString &printerName, PrinterChoice choice) {
  // An empty name asked for exactly is no printer at all; CUPS was not asked.
  if (printerName.isEmpty() && choice == PrinterChoice::Exact)
    return {SpoolResult::Status::CannotOpen, static_cast<int>(IPP_STATUS_ERROR_NOT_FOUND),
            QStringLiteral("no printer name")};
  return cupsFailure(SpoolResult::Status::CannotOpen);
}

// IPP success codes are the values up to IPP_STATUS_OK_CONFLICTING; anything above is an error.
bool statusOk(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

} // namespace

SpoolResult CupsSpooler::printRaw(const QString &printerName, PrinterChoice choice,
                                  const QString &documentName, const QByteArray &data) {
  const Dest dest = findDest(printerName, choice);
  if (!dest)
    return cannotOpen(printerName, choice);
  const QByteArray title = documentName.toUtf8();
  // The destination's own options go with the job.
  const int job =
      cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, title.constData(), dest->num_options, dest->options);
  // A job id of 0 means CUPS created no job.
  if (job == 0)
    return cupsFailure(SpoolResult::Status::Failed);
  // Each step runs only if the one before succeeded; HTTP_STATUS_CONTINUE means the request is
  // still open for more data.
  bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, title.constData(), CUPS_FORMAT_RAW, 1) ==
              HTTP_STATUS_CONTINUE;
  sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(),
                                      static_cast<size_t>(data.size())) == HTTP_STATUS_CONTINUE;
  // The document is finished in every case, so the connection is left
  // ready for the next request.
  const bool finished = statusOk(cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name));
  if (sent && finished)
    return {};
  // The error is captured before cancelling, so the cancel request cannot replace the reported
  // error.
  SpoolResult failure = cupsFailure(SpoolResult::Status::Failed);
  cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
  return failure;
}

SpoolResult CupsSpooler::printDrawn(const QString &printerName, PrinterChoice choice,
                                    const QString &documentName,
                                    const std::function<bool(QPainter &)> &draw) {
  const Dest dest = findDest(printerName, choice);
  if (!dest)
    return cannotOpen(printerName, choice);
  // The name is rebuilt from the resolved destination, so a fallback to the default prints where
  // CUPS resolved it.
  QString queue = QString::fromUtf8(dest->name);
  if (dest->instance)
    queue += QLatin1Char('/') + QString::fromUtf8(dest->instance);

  // High resolution: coordinates are the printer's own pixels, so the logo
  // prints unscaled at its offset.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(queue);
  printer.setDocName(documentName);
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer))
    return {SpoolResult::Status::Failed, 0, QStringLiteral("the printer cannot begin a document")};
  if (!draw(painter)) {
    // Aborting before end discards what was drawn instead of sending it.
    printer.abort();
    painter.end();
    return {SpoolResult::Status::Failed, 0, QStringLiteral("the document could not be drawn")};
  }
  // end() returning false means the job was not completed.
  if (!painter.end())
    return {SpoolResult::Status::Failed, 0, QStringLiteral("the printer did not take the document")};
  return {};
}

void InstallCupsSpooler() {
  // The function-local static lives until program exit, so the pointer kept by SetPrinterSpooler
  // stays valid.
  static CupsSpooler cups;
  SetPrinterSpooler(&cups);
}
