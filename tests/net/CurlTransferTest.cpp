// One transfer against real servers on loopback: how the peer is trusted,
// where a redirect may lead, the cap on a body, and the limits and the stop
// that end a transfer. The servers answer on the test's thread, the
// transfer runs on one of its own, as the program's do.
#include "net/CurlTransfer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/TestCertificate.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Holds what one transfer gave: the curl result, the body taken, and the elapsed ms.
struct Ran {
  CURLcode code = CURLE_OK;
  QByteArray body;
  qint64 ms = 0;
};

// perform runs on a worker thread while qWaitFor keeps the test thread's event loop going, so the
// loopback servers on this thread can answer. Without that, both sides would wait on each other.
Ran run(CurlTransfer &transfer) {
  Ran ran;
  // The flag is atomic because the worker writes it while this thread reads it.
  std::atomic<bool> done = false;
  QElapsedTimer clock;
  clock.start();
  std::thread worker([&] {
    ran.code = transfer.perform();
    done = true;
  });
  const bool ended = QTest::qWaitFor([&] { return done.load(); }, 20000);
  // join still waits for perform even when the 20 s wait ran out. That failure is reported, not
  // skipped.
  worker.join();
  EXPECT_TRUE(ended);
  ran.ms = clock.elapsed();
  ran.body = transfer.takeBody();
  return ran;
}

TEST(CurlTransfer, RedirectsNeverLeadFromHttpsDownToHttp) {
  LoopbackHttpsServer secure;
  LoopbackHttpServer plain;
  secure.setFile(QStringLiteral("/new"), "the page");
  secure.setRedirect(QStringLiteral("/moved"), secure.url(QStringLiteral("/new")));
  secure.setRedirect(QStringLiteral("/down"), plain.baseUrl() + QStringLiteral("page"));
  // Given as the plain server's raw answer, this redirects plain http up to the https page.
  const QByteArray upToHttps =
      "HTTP/1.1 302 Found\r\nLocation: " + secure.url(QStringLiteral("/new")).toUtf8() + "\r\n\r\n";
  const struct {
    const char *name;
    QString url;
    WebSchemes schemes;
    CURLcode code;
    QByteArray body;
  } cases[] = {
      {"https on to https", secure.url(QStringLiteral("/moved")), WebSchemes::HttpsOnly, CURLE_OK,
       "the page"},
      {"https down to http",
       secure.url(QStringLiteral("/down")),
       WebSchemes::HttpAndHttps,
       CURLE_UNSUPPORTED_PROTOCOL,
       {}},
      {"http up to https", plain.baseUrl(), WebSchemes::HttpAndHttps, CURLE_OK, "the page"},
      {"http where only https may go",
       plain.baseUrl(),
       WebSchemes::HttpsOnly,
       CURLE_UNSUPPORTED_PROTOCOL,
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The raw answer is set again in every case, on the one plain server shared by all cases.
    plain.setRawAnswer(upToHttps);
    const qsizetype plainBefore = plain.targets().size();
    CurlTransfer transfer;
    transfer.trustCaFile(LoopbackCertificate().caFile);
    transfer.setWebAddress(c.url.toUtf8(), c.schemes);
    transfer.capBody(1024);
    const Ran ran = run(transfer);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(ran.body, c.body);
    // In cases that begin at https or allow only https, the plain server must get no request at
    // all.
    if (c.url.startsWith(QLatin1String("https")) || c.schemes == WebSchemes::HttpsOnly)
      EXPECT_EQ(plain.targets().size(), plainBefore);
  }
}

TEST(CurlTransfer, ThePeersCertificateIsAlwaysChecked) {
  LoopbackHttpsServer server;
  server.setFile(QStringLiteral("/file"), "contents");
  // With its CA file named, the loopback certificate verifies. Without it, the system CAs reject
  // it, the transfer is not secured, and no body comes back.
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "its CA file named" : "the system's CAs, which do not know it");
    CurlTransfer transfer;
    if (named)
      transfer.trustCaFile(LoopbackCertificate().caFile);
    transfer.setWebAddress(server.url(QStringLiteral("/file")).toUtf8(), WebSchemes::HttpsOnly);
    transfer.capBody(1024);
    const Ran ran = run(transfer);
    EXPECT_EQ(ran.code, named ? CURLE_OK : CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(transfer.secured(), named);
    EXPECT_EQ(ran.body, named ? QByteArray("contents") : QByteArray());
  }
  // Only one request reached the server, so the unverified attempt never sent its request.
  EXPECT_EQ(server.requests(), QList<QByteArray>{"/file"});
}

TEST(CurlTransfer, ABodyPastItsCapBreaksTheTransferOff) {
  const struct {
    const char *name;
    qint64 bytes; // announced with the answer; 0: a body past the cap that is not
    bool sinkRefuses;
    CURLcode code;
    bool tooLarge;
  } cases[] = {
      {"within the cap", 1000, false, CURLE_OK, false},
      {"announced past the cap", 8 * 1024 * 1024, false, CURLE_FILESIZE_EXCEEDED, true},
      {"growing past the cap", 0, false, CURLE_WRITE_ERROR, true},
      {"a sink that cannot take it", 1000, true, CURLE_WRITE_ERROR, false},
  };
  // In each case the cap is 4096 bytes.
  constexpr qint64 kCap = 4096;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    // A positive size is announced with the answer. Otherwise the raw answer sends 8192 bytes with
    // no length, ending at the close.
    if (c.bytes > 0)
      server.setHugeAnswer(c.bytes);
    else
      server.setRawAnswer("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(2 * kCap, 'x'));
    CurlTransfer transfer;
    transfer.setWebAddress(server.baseUrl().toUtf8(), WebSchemes::HttpAndHttps);
    QByteArray taken;
    // The sink gets each piece and returns whether it takes it. A false return breaks the transfer
    // off with a write error, without counting the body as too large.
    transfer.capBody(kCap, [&](QByteArrayView piece) {
      taken += piece;
      return !c.sinkRefuses;
    });
    const Ran ran = run(transfer);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(transfer.bodyTooLarge(), c.tooLarge);
    // However a case ends, the sink never receives more than the cap.
    EXPECT_LE(taken.size(), kCap);
    if (c.code == CURLE_OK)
      EXPECT_EQ(taken.size(), c.bytes);
  }
}

TEST(CurlTransfer, ATransferEndsAtItsLimitsOrWhenStopped) {
  LoopbackHttpServer silent;
  silent.setSilent(true);
  const struct {
    const char *name;
    NetTimeLimits limits;
    bool stop;
    bool watchGivesUp;
    CURLcode code;
  } cases[] = {
      {"the whole transfer's limit", {0ms, 300ms, 0s}, false, false, CURLE_OPERATION_TIMEDOUT},
      {"nothing moves", {0ms, 0ms, 1s}, false, false, CURLE_OPERATION_TIMEDOUT},
      {"a stop from another thread", {}, true, false, CURLE_ABORTED_BY_CALLBACK},
      {"the caller's watch", {}, false, true, CURLE_ABORTED_BY_CALLBACK},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CurlTransfer transfer;
    transfer.setWebAddress(silent.baseUrl().toUtf8(), WebSchemes::HttpAndHttps);
    transfer.capBody(1024);
    transfer.limitTime(c.limits);
    std::atomic<bool> stop = false;
    QElapsedTimer clock;
    clock.start();
    if (c.stop) {
      // The timer fires on the test thread after 200 ms, while perform runs on the worker. The
      // flag is atomic because those two threads share it.
      transfer.stopOn(&stop);
      QTimer::singleShot(200, [&] { stop = true; });
    }
    if (c.watchGivesUp)
      transfer.watch([&](const NetProgress &) { return clock.elapsed() < 200; });
    const Ran ran = run(transfer);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(transfer.stopped(), c.stop);
    if (c.stop)
      EXPECT_STREQ(transfer.failureText(ran.code), "stopped");
  }
}

} // namespace
