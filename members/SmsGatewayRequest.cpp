#include "members/SmsGatewayRequest.h"

#include "data/Schema.h"
#include "members/SmsGateway.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Reading {
  QByteArray page;
  bool headerEnded = false; // the last header seen was the blank line that ends them
  const std::atomic<bool> *cancel = nullptr;
};

size_t onData(char *data, size_t size, size_t count, void *userp) {
  auto *reading = static_cast<Reading *>(userp);
  const qsizetype bytes = qsizetype(size * count);
  if (reading->page.size() + bytes > kSmsAnswerLimit)
    return 0;
  reading->page.append(data, bytes);
  return size_t(bytes);
}

size_t onHeader(char *data, size_t size, size_t count, void *userp) {
  auto *reading = static_cast<Reading *>(userp);
  const QByteArrayView line(data, qsizetype(size * count));
  reading->headerEnded = line == "\r\n" || line == "\n";
  return size * count;
}

int onProgress(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto *reading = static_cast<Reading *>(clientp);
  return reading->cancel && reading->cancel->load() ? 1 : 0;
}

struct CurlCleanup {
  void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

} // namespace

SmsGatewayAnswer AskSmsGateway(const QUrl &url, int timeoutMs, const std::atomic<bool> *cancel) {
  SmsGatewayAnswer answer;
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return answer;
  initCurlOnce();
  std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
  if (!handle)
    return answer;
  CURL *curl = handle.get();
  Reading reading;
  reading.cancel = cancel;

  const QByteArray encoded = url.toEncoded();
  const QByteArray agent = QByteArray("TSYManager/") + kProgramVersion;
  curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   scheme == QLatin1String("https") ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // The gateway is reached directly, as the program reached it before.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reading);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reading);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &reading);

  const CURLcode rc = curl_easy_perform(curl);
  // A connection closed within the headers ends the transfer without an
  // error, but with no whole answer.
  if (rc == CURLE_OK && reading.headerEnded) {
    answer.outcome = SmsOutcome::Answered;
    answer.page = std::move(reading.page);
    const char *type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
      answer.contentType = QByteArray(type);
    return answer;
  }
  // Bytes of a request went out: the gateway may have acted on it.
  long requestBytes = 0;
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
  answer.outcome = requestBytes > 0 ? SmsOutcome::NotConfirmed : SmsOutcome::NotSent;
  return answer;
}
