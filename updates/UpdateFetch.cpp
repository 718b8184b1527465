#include "updates/UpdateFetch.h"

#include "data/Schema.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How often the progress is reported at most.
constexpr qint64 kProgressEveryMs = 100;

struct Transfer {
  CURL *curl = nullptr;
  QFile *file = nullptr; // or into body
  QByteArray body;
  qint64 maxBytes = 0;
  qint64 received = 0;
  QCryptographicHash hash{QCryptographicHash::Sha256};
  bool tooLarge = false;
  bool writeFailed = false;

  const std::atomic<bool> *cancel = nullptr;
  const std::function<void(const FetchProgress &)> *progress = nullptr;
  QElapsedTimer sinceReport;
  qint64 reported = -1;
};

size_t onData(char *data, size_t size, size_t count, void *userp) {
  auto *t = static_cast<Transfer *>(userp);
  const qint64 bytes = qint64(size * count);
  if (t->received + bytes > t->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  if (t->file) {
    if (t->file->write(data, bytes) != bytes) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->body.append(data, bytes);
  }
  t->hash.addData(QByteArrayView(data, bytes));
  t->received += bytes;
  return size_t(bytes);
}

int onProgress(void *clientp, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto *t = static_cast<Transfer *>(clientp);
  if (t->cancel && t->cancel->load())
    return 1;
  if (!*t->progress || now == t->reported ||
      (t->reported >= 0 && t->sinceReport.elapsed() < kProgressEveryMs))
    return 0;
  curl_off_t speed = 0;
  curl_easy_getinfo(t->curl, CURLINFO_SPEED_DOWNLOAD_T, &speed);
  (*t->progress)({now, total > 0 ? qint64(total) : -1, double(speed)});
  t->reported = now;
  t->sinceReport.start();
  return 0;
}

FetchOutcome outcomeOf(CURL *curl, CURLcode rc, const Transfer &t) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  switch (rc) {
  case CURLE_OK:
    return code >= 200 && code < 300 ? FetchOutcome::Done : FetchOutcome::ConnectionLost;
  case CURLE_ABORTED_BY_CALLBACK:
    return FetchOutcome::Cancelled;
  case CURLE_WRITE_ERROR:
    return t.tooLarge ? FetchOutcome::TooLarge
                      : (t.writeFailed ? FetchOutcome::WriteFailed : FetchOutcome::ConnectionLost);
  case CURLE_FILESIZE_EXCEEDED:
    return FetchOutcome::TooLarge;
  case CURLE_HTTP_RETURNED_ERROR:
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
  case CURLE_OPERATION_TIMEDOUT: {
    curl_off_t secured = 0;
    curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &secured);
    return secured == 0 ? FetchOutcome::Unreachable : FetchOutcome::ConnectionLost;
  }
  default:
    return FetchOutcome::ConnectionLost;
  }
}

struct CurlCleanup {
  void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

} // namespace

FetchResult FetchHttps(const QString &url, const QString &targetFile, const FetchLimits &limits,
                       const QString &caFile, const std::atomic<bool> *cancel,
                       const std::function<void(const FetchProgress &)> &progress) {
  FetchResult result;
  const QUrl address(url.trimmed(), QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != QLatin1String("https")) {
    result.outcome = FetchOutcome::NotHttps;
    return result;
  }

  QFile file(targetFile);
  if (!targetFile.isEmpty()) {
    QFile::remove(targetFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      result.outcome = FetchOutcome::WriteFailed;
      return result;
    }
  }

  initCurlOnce();
  std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
  if (!handle) {
    result.outcome = FetchOutcome::Unreachable;
    return result;
  }
  CURL *curl = handle.get();
  Transfer t;
  t.curl = curl;
  t.file = targetFile.isEmpty() ? nullptr : &file;
  t.maxBytes = limits.maxBytes;
  t.cancel = cancel;
  t.progress = &progress;

  const QByteArray encoded = address.toEncoded();
  const QByteArray ca = QFile::encodeName(caFile);
  const QByteArray agent = QByteArray("TSYManager/") + kProgramVersion;
  curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.isEmpty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
  // An error page is no file of the update.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(limits.totalSeconds));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  const CURLcode rc = curl_easy_perform(curl);
  result.outcome = outcomeOf(curl, rc, t);
  curl_off_t seconds = -1;
  if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &seconds) == CURLE_OK && seconds >= 0)
    result.serverTime = QDateTime::fromSecsSinceEpoch(seconds);

  if (t.file) {
    if (result.outcome == FetchOutcome::Done && !file.flush())
      result.outcome = FetchOutcome::WriteFailed;
    if (result.outcome == FetchOutcome::Done && result.serverTime.isValid())
      file.setFileTime(result.serverTime, QFileDevice::FileModificationTime);
    file.close();
    if (result.outcome != FetchOutcome::Done)
      file.remove();
  }
  if (result.outcome == FetchOutcome::Done) {
    result.body = std::move(t.body);
    result.sha256 = t.hash.result().toHex();
    curl_off_t speed = 0;
    curl_easy_getinfo(curl, CURLINFO_SPEED_DOWNLOAD_T, &speed);
    if (progress)
      progress({t.received, t.received, double(speed)});
  }
  return result;
}
