/*
 * Wraps one libcurl easy handle for a single blocking transfer. The constructor turns on peer and
 * host checks and points the body and progress callbacks at this object. Callers then set the
 * address, time limits, body cap and stop flag before perform(). perform() drives the handle
 * through a multi handle polled every kTick. After it returns, requestSent, secured and
 * failureText read what happened.
 */
#include "net/CurlTransfer.h"

#include "data/Schema.h"

#include <QFile>

#include <memory>
#include <mutex>
#include <new>

namespace {

void startCurlOnce() {
  static std::once_flag once;
  // curl_global_init must run once before handles are made and is not thread-safe; call_once gives
  // one call even when transfers start on several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct MultiCleanup {
  void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

} // namespace

CurlTransfer::CurlTransfer() {
  startCurlOnce();
  curl_ = curl_easy_init();
  // A handle that cannot be made is reported as std::bad_alloc, which AskSmsGateway catches.
  if (!curl_)
    throw std::bad_alloc();
  // Without this, libcurl may use signals for resolver timeouts, which does not work in worker
  // threads.
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
  // libcurl calls onProgress only while this is 0; the stop flag and the watch depend on it.
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
}

CurlTransfer::~CurlTransfer() { curl_easy_cleanup(curl_); }

void CurlTransfer::trustCaFile(const QString &caFile) {
  // curl copies the text.
  const QByteArray path = QFile::encodeName(caFile);
  // An empty path leaves libcurl's default CA bundle in place.
  if (!path.isEmpty())
    curl_easy_setopt(curl_, CURLOPT_CAINFO, path.constData());
}

void CurlTransfer::setWebAddress(const QByteArray &encodedUrl, WebSchemes schemes) {
  const bool httpsOnly = schemes == WebSchemes::HttpsOnly || encodedUrl.startsWith("https:");
  const QByteArray agent = QByteArray("TSYManager/") + kProgramVersion;
  curl_easy_setopt(curl_, CURLOPT_URL, encodedUrl.constData());
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, schemes == WebSchemes::HttpsOnly ? "https" : "http,https");
  curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, httpsOnly ? "https" : "http,https");
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl_, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl_, CURLOPT_USERAGENT, agent.constData());
}

void CurlTransfer::limitTime(const NetTimeLimits &limits) {
  // A connect limit of 0 or less keeps libcurl's default; a total of 0 means no overall limit.
  if (limits.connect.count() > 0)
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, long(limits.total.count()));
  if (limits.stall.count() > 0) {
    // Aborts when under 1 byte per second flows for limits.stall.count() seconds.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, long(limits.stall.count()));
  }
}

void CurlTransfer::capBody(qint64 maxBytes, std::function<bool(QByteArrayView)> sink) {
  maxBytes_ = maxBytes;
  sink_ = std::move(sink);
  // Makes libcurl refuse a body whose announced size exceeds the cap; onBody enforces the cap for
  // bodies sent without a size.
  curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
}

size_t CurlTransfer::onBody(char *data, size_t size, size_t count, void *userp) {
  auto *t = static_cast<CurlTransfer *>(userp);
  const qint64 bytes = qint64(size * count);
  // A negative cap accepts the body but keeps none of it.
  if (t->maxBytes_ < 0)
    return size_t(bytes);
  // With a cap of 4096, 4000 received and a 200-byte piece, 4200 > 4096: returning 0 makes libcurl
  // abort with a write error.
  if (t->received_ + bytes > t->maxBytes_) {
    t->tooLarge_ = true;
    return 0;
  }
  const QByteArrayView piece(data, bytes);
  if (t->sink_) {
    // A sink returning false aborts the same way, but without marking the body too large.
    if (!t->sink_(piece))
      return 0;
  } else {
    t->body_.append(piece);
  }
  t->received_ += bytes;
  return size_t(bytes);
}

int CurlTransfer::onProgress(void *clientp, curl_off_t toReceive, curl_off_t received, curl_off_t toSend,
                             curl_off_t sent) {
  auto *t = static_cast<CurlTransfer *>(clientp);
  // Nonzero ends the transfer with CURLE_ABORTED_BY_CALLBACK; stopped_ lets failureText say why.
  if (t->stop_ && t->stop_->load()) {
    t->stopped_ = true;
    return 1;
  }
  if (t->watch_ && !t->watch_({qint64(received), qint64(toReceive), qint64(sent), qint64(toSend)}))
    return 1;
  return 0;
}

// curl_easy_perform waits up to a second between its looks at a transfer
// that is waiting for its peer; this loop looks every tick, so the stop
// flag and the caller's limits hold to a tick.
CURLcode CurlTransfer::perform() {
  std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
  if (!multi)
    return CURLE_OUT_OF_MEMORY;
  if (curl_multi_add_handle(multi.get(), curl_) != CURLM_OK)
    return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    CURLMcode step = curl_multi_perform(multi.get(), &running);
    if (step == CURLM_OK && running)
      step = curl_multi_poll(multi.get(), nullptr, 0, int(kTick.count()), nullptr);
    if (step != CURLM_OK) {
      result = step == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
      break;
    }
    if (!running)
      break;
  }
  int left = 0;
  // Takes the transfer's own result from its DONE message, which may replace an earlier loop
  // error.
  while (const CURLMsg *message = curl_multi_info_read(multi.get(), &left))
    if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
      result = message->data.result;
  // The handle is removed before the multi handle is cleaned up, so curl_ stays usable for the
  // getinfo calls afterwards.
  curl_multi_remove_handle(multi.get(), curl_);
  // A body announced as larger than the cap never reaches onBody.
  if (result == CURLE_FILESIZE_EXCEEDED)
    tooLarge_ = true;
  return result;
}

bool CurlTransfer::secured() const {
  curl_off_t securedAfterUs = 0;
  curl_easy_getinfo(curl_, CURLINFO_APPCONNECT_TIME_T, &securedAfterUs);
  // Nonzero only once a TLS handshake has completed, so a plain http transfer reports false.
  return securedAfterUs != 0;
}

bool CurlTransfer::requestSent() const {
  long requestBytes = 0;
  curl_easy_getinfo(curl_, CURLINFO_REQUEST_SIZE, &requestBytes);
  // Zero when no request bytes went out, for example when the connection never came about.
  return requestBytes > 0;
}

const char *CurlTransfer::failureText(CURLcode code) const {
  // A cap or a stop explains the failure better than the CURLcode it produced, so those are
  // checked first.
  if (tooLarge_)
    return "the body was larger than its cap";
  if (stopped_)
    return "stopped";
  return curl_easy_strerror(code);
}
