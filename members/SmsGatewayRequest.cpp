#include "members/SmsGatewayRequest.h"

#include "members/SmsGateway.h"
#include "net/CurlTransfer.h"

#include <optional>

namespace {

// The last header seen was the blank line that ends them.
size_t onHeader(char *data, size_t size, size_t count, void *userp) {
  const QByteArrayView line(data, qsizetype(size * count));
  *static_cast<bool *>(userp) = line == "\r\n" || line == "\n";
  return size * count;
}

} // namespace

SmsGatewayAnswer AskSmsGateway(const QUrl &url, int timeoutMs, const std::atomic<bool> *cancel) {
  SmsGatewayAnswer answer;
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return answer;
  std::optional<CurlTransfer> transfer;
  try {
    transfer.emplace();
  } catch (const std::bad_alloc &) {
    return answer;
  }
  CURL *curl = transfer->handle();
  bool headerEnded = false;

  transfer->setWebAddress(url.toEncoded(), WebSchemes::HttpAndHttps);
  transfer->limitTime({{}, std::chrono::milliseconds(timeoutMs), {}});
  transfer->capBody(kSmsAnswerLimit);
  transfer->stopOn(cancel);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // The gateway is reached directly, as the program reached it before.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headerEnded);

  const CURLcode rc = transfer->perform();
  // A connection closed within the headers ends the transfer without an
  // error, but with no whole answer.
  if (rc == CURLE_OK && headerEnded) {
    answer.outcome = SmsOutcome::Answered;
    answer.page = transfer->takeBody();
    const char *type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
      answer.contentType = QByteArray(type);
    return answer;
  }
  // Bytes of a request went out: the gateway may have acted on it.
  answer.outcome = transfer->requestSent() ? SmsOutcome::NotConfirmed : SmsOutcome::NotSent;
  return answer;
}
