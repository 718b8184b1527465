/*
 * Performs one blocking HTTPS GET through CurlTransfer. FetchHttps checks the address, opens the
 * target file, sets the limits, the cancel flag and the progress watch, performs the transfer and
 * maps libcurl's code and the HTTP status to a FetchOutcome. Every piece of the body passes
 * through Transfer::take, which writes it to the file or the buffer and feeds a running SHA-256,
 * so the hash needs no second reading. ProgressReport thins out the progress calls, and a target
 * file is kept only when the outcome is Done.
 */
#include "updates/UpdateFetch.h"

#include "net/CurlTransfer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <optional>

namespace {

// How often the progress is reported at most.
constexpr qint64 kProgressEveryMs = 100;

struct Transfer {
  QFile *file = nullptr; // or into body
  QByteArray body;
  qint64 received = 0;
  QCryptographicHash hash{QCryptographicHash::Sha256};
  bool writeFailed = false;

  bool take(QByteArrayView data) {
    if (file) {
      // A short write marks writeFailed, which lets outcomeOf tell a failed disk from a lost
      // connection when libcurl reports a write error.
      if (file->write(data.data(), data.size()) != data.size()) {
        writeFailed = true;
        return false;
      }
    } else {
      body.append(data);
    }
    // The hash covers exactly the bytes written or buffered.
    hash.addData(data);
    received += data.size();
    return true;
  }
};

qint64 downloadSpeed(CURL *curl) {
  curl_off_t speed = 0;
  // The average speed since the transfer began; it stays 0 if libcurl cannot give one.
  curl_easy_getinfo(curl, CURLINFO_SPEED_DOWNLOAD_T, &speed);
  return qint64(speed);
}

// Reports the bytes that came, at most every kProgressEveryMs.
struct ProgressReport {
  CURL *curl = nullptr;
  const std::function<void(const FetchProgress &)> *progress = nullptr;
  QElapsedTimer sinceReport;
  qint64 reported = -1;

  void operator()(const NetProgress &now) {
    // The first report (reported -1) always passes; later ones need new bytes and 100 ms since the
    // last. A toReceive of 0 is passed on as -1, unknown.
    if (!*progress || now.received == reported || (reported >= 0 && sinceReport.elapsed() < kProgressEveryMs))
      return;
    (*progress)({now.received, now.toReceive > 0 ? now.toReceive : -1, double(downloadSpeed(curl))});
    reported = now.received;
    sinceReport.start();
  }
};

FetchOutcome outcomeOf(const CurlTransfer &transfer, CURLcode rc, const Transfer &t) {
  long code = 0;
  curl_easy_getinfo(transfer.handle(), CURLINFO_RESPONSE_CODE, &code);
  switch (rc) {
  case CURLE_OK:
    // A finished transfer is Done only with a 2xx status; any other, such as 304, counts as
    // ConnectionLost.
    return code >= 200 && code < 300 ? FetchOutcome::Done : FetchOutcome::ConnectionLost;
  case CURLE_ABORTED_BY_CALLBACK:
    return FetchOutcome::Cancelled;
  case CURLE_WRITE_ERROR:
    // A write error is TooLarge when the cap stopped the body, WriteFailed when the disk write
    // fell short, otherwise ConnectionLost.
    return transfer.bodyTooLarge()
               ? FetchOutcome::TooLarge
               : (t.writeFailed ? FetchOutcome::WriteFailed : FetchOutcome::ConnectionLost);
  case CURLE_FILESIZE_EXCEEDED:
    return FetchOutcome::TooLarge;
  case CURLE_HTTP_RETURNED_ERROR:
    // Only 404 and 410 lead to the skip question; a 500, for example, ends as ConnectionLost.
    return code == 404 || code == 410 ? FetchOutcome::NotFound : FetchOutcome::ConnectionLost;
  case CURLE_UNSUPPORTED_PROTOCOL:
    return FetchOutcome::NotHttps;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_CONNECT:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
    return FetchOutcome::Unreachable;
  case CURLE_OPERATION_TIMEDOUT:
    // A timeout counts as ConnectionLost when secured() is true, otherwise as Unreachable.
    return transfer.secured() ? FetchOutcome::ConnectionLost : FetchOutcome::Unreachable;
  default:
    return FetchOutcome::ConnectionLost;
  }
}

} // namespace

FetchResult FetchHttps(const QString &url, const QString &targetFile, const FetchLimits &limits,
                       const QString &caFile, const std::atomic<bool> *cancel,
                       const std::function<void(const FetchProgress &)> &progress) {
  FetchResult result;
  // A malformed address or any other scheme ends as NotHttps before anything is sent.
  const QUrl address(url.trimmed(), QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != QLatin1String("https")) {
    result.outcome = FetchOutcome::NotHttps;
    return result;
  }

  QFile file(targetFile);
  if (!targetFile.isEmpty()) {
    // The old file goes first because NewOnly refuses an existing one; the new one is readable and
    // writable by its owner only.
    QFile::remove(targetFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      result.outcome = FetchOutcome::WriteFailed;
      return result;
    }
  }

  std::optional<CurlTransfer> transfer;
  try {
    // A transfer that cannot be created counts as Unreachable.
    transfer.emplace();
  } catch (const std::bad_alloc &) {
    result.outcome = FetchOutcome::Unreachable;
    return result;
  }
  CURL *curl = transfer->handle();
  Transfer t;
  t.file = targetFile.isEmpty() ? nullptr : &file;
  ProgressReport report{curl, &progress, {}, -1};

  transfer->setWebAddress(address.toEncoded(), WebSchemes::HttpsOnly);
  transfer->trustCaFile(caFile);
  transfer->limitTime({std::chrono::seconds(limits.connectSeconds), std::chrono::seconds(limits.totalSeconds),
                       std::chrono::seconds(limits.stallSeconds)});
  transfer->capBody(limits.maxBytes, [&t](QByteArrayView data) { return t.take(data); });
  transfer->stopOn(cancel);
  transfer->watch([&report](const NetProgress &now) {
    report(now);
    return true;
  });
  // An error page is no file of the update.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Asks for the server's file date, which becomes the saved file's modification time.
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);

  const CURLcode rc = transfer->perform();
  result.outcome = outcomeOf(*transfer, rc, t);
  curl_off_t seconds = -1;
  if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &seconds) == CURLE_OK && seconds >= 0)
    result.serverTime = QDateTime::fromSecsSinceEpoch(seconds);

  if (t.file) {
    if (result.outcome == FetchOutcome::Done && !file.flush())
      result.outcome = FetchOutcome::WriteFailed;
    if (result.outcome == FetchOutcome::Done && result.serverTime.isValid())
      file.setFileTime(result.serverTime, QFileDevice::FileModificationTime);
    file.close();
    // A failed or cancelled download leaves no partial file behind.
    if (result.outcome != FetchOutcome::Done)
      file.remove();
  }
  if (result.outcome == FetchOutcome::Done) {
    result.body = std::move(t.body);
    result.sha256 = t.hash.result().toHex();
    // A last report with received as total, so the wizard reaches 100% even when the size was
    // unknown or the last piece fell within the 100 ms.
    if (progress)
      progress({t.received, t.received, double(downloadSpeed(curl))});
  }
  return result;
}
