#pragma once
// One transfer over libcurl: the one place that starts libcurl and decides
// how every connection of the program is secured and bounded. The mail, the
// update download and the text-message gateway each run theirs through it
// and keep their own protocol (the SMTP steps, the file of the update, the
// gateway's page) on the handle.
//
// - libcurl is started once for the whole program, before its first handle.
// - The peer's certificate is always checked, its name included, against
//   the system's CAs or those of a named PEM file.
// - A web address is followed through at most five redirects, only over the
//   schemes allowed, and never from https down to http.
// - No transfer waits for ever: connecting, the whole transfer and a
//   transfer that moves nothing each have their limit. A stop flag set by
//   another thread, or the caller's watch, ends it within a tick (inside
//   waits that curl holds itself, within a second).
// - A body is read up to its cap; a larger one breaks the transfer off.
// - Of a failure only curl's text for its code is logged, never the peer's
//   words (they may echo a password).
//
//   CurlTransfer transfer;
//   transfer.trustCaFile(caFile);
//   transfer.setWebAddress(url, WebSchemes::HttpsOnly);
//   transfer.limitTime({20s, 60s, 30s});
//   transfer.capBody(64 * 1024);
//   curl_easy_setopt(transfer.handle(), CURLOPT_FAILONERROR, 1L); // the protocol's own
//   if (transfer.perform() == CURLE_OK) ... transfer.takeBody() ...

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>

struct NetTimeLimits {
  std::chrono::milliseconds connect{0}; // the name lookup and connecting; 0: curl's own
  std::chrono::milliseconds total{0};   // the whole transfer; 0: none
  std::chrono::seconds stall{0};        // a transfer that moves no byte this long ends; 0: none
};

// The bytes of the transfer so far, as curl counts them.
struct NetProgress {
  qint64 received = 0;
  qint64 toReceive = 0; // 0 while unknown
  qint64 sent = 0;
  qint64 toSend = 0; // 0 while unknown
};

enum class WebSchemes { HttpsOnly, HttpAndHttps };

class CurlTransfer {
public:
  // Throws std::bad_alloc when curl gives no handle.
  CurlTransfer();
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer &) = delete;
  CurlTransfer &operator=(const CurlTransfer &) = delete;

  // For the protocol's own options and information.
  CURL *handle() const { return curl_; }

  // The peer's certificate must chain to one in the PEM file; empty: to the
  // system's CAs. Its name is checked either way.
  void trustCaFile(const QString &caFile);
  // The address of a web request, with the program's name as its agent.
  // Only the schemes allowed are spoken, redirects included; from an https
  // address only https.
  void setWebAddress(const QByteArray &encodedUrl, WebSchemes schemes);
  void limitTime(const NetTimeLimits &limits);
  // The body goes to the sink piece by piece, or without one into body(),
  // up to maxBytes: a larger body (or one announced as larger) breaks the
  // transfer off with bodyTooLarge() set. A sink that returns false breaks
  // it off too. Without a cap a body is read and dropped.
  void capBody(qint64 maxBytes, std::function<bool(QByteArrayView)> sink = {});
  // Ends the transfer once the flag is set.
  void stopOn(const std::atomic<bool> *stop) { stop_ = stop; }
  // Called at least every tick while the transfer runs (within a second in
  // curl's own waits) and whenever bytes move; returning false breaks the
  // transfer off.
  void watch(std::function<bool(const NetProgress &)> check) { watch_ = std::move(check); }

  // Runs the transfer to its end: CURLE_OK, or what ended it
  // (CURLE_ABORTED_BY_CALLBACK for a stop or the watch).
  CURLcode perform();

  QByteArray takeBody() { return std::move(body_); }
  bool bodyTooLarge() const { return tooLarge_; }
  bool stopped() const { return stopped_; }
  // After perform: whether a TLS connection came about, and whether bytes
  // of a request went out.
  bool secured() const;
  bool requestSent() const;
  // What a log may say of the failure: ours when the cap or a stop ended
  // it, else curl's text for the code.
  const char *failureText(CURLcode code) const;

  // How often perform looks at the stop flag and the watch at least.
  static constexpr std::chrono::milliseconds kTick{50};

private:
  static size_t onBody(char *data, size_t size, size_t count, void *userp);
  static int onProgress(void *clientp, curl_off_t toReceive, curl_off_t received, curl_off_t toSend,
                        curl_off_t sent);

  CURL *curl_ = nullptr;
  qint64 maxBytes_ = -1; // no cap: the body is dropped
  qint64 received_ = 0;
  std::function<bool(QByteArrayView)> sink_;
  QByteArray body_;
  bool tooLarge_ = false;
  const std::atomic<bool> *stop_ = nullptr;
  bool stopped_ = false;
  std::function<bool(const NetProgress &)> watch_;
};
