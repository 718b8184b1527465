// tsy-webquery as the internet tries it, with four threads: hundreds of
// clients that send their headers slowly or without end, and loops of
// failing sign-ins, while twenty owners read their pages. Every owner is
// answered, and soon; the slow clients are cut off at the request's
// deadline, the endless ones at the header limit, every failed sign-in is
// answered late, and the server stays small.
#include "tests/sync/PgAdmin.h"
#include "tests/web/HttpTestClient.h"
#include "tests/web/WebQueryProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kOwners = 20;
const char *const kPages[] = {"/", "/goods", "/sales", "/settlements", "/leases"};

// A connection to the server on loopback over a plain socket, for what no
// HTTP client sends.
class RawConnection {
public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A send the server never takes fails rather than hangs.
    const timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  RawConnection(const RawConnection &) = delete;
  RawConnection &operator=(const RawConnection &) = delete;

  bool connected() const { return fd_ >= 0; }

  // False once the server has closed the connection.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0)
        return false;
      bytes.remove_prefix(size_t(sent));
    }
    return true;
  }

  // Whether the server closes the connection by then; what it sends is read
  // and dropped.
  bool closedBy(Clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd ready{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0)
        return false;
      if (::recv(fd_, buffer, sizeof buffer, 0) <= 0)
        return true;
    }
  }

private:
  int fd_;
};

// The peak of the process's resident memory, in megabytes (VmHWM).
double PeakMegabytes(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

int OpenDescriptors(qint64 pid) {
  return int(
      QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(std::ceil(p * double(values.size()))) - 1)];
}

class UnderAttack : public ::testing::Test {
protected:
  void SetUp() override {
    if (TestServerSettings().host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    shop = admin.newShop(QStringLiteral("query-pw")).toStdString();
    for (int i = 0; i < kOwners; ++i)
      admin.exec(QStringLiteral("INSERT INTO tsy.orv_kehu (shop, id, name, pwd) VALUES ($1, $2, $3, $4)"),
                 {QString::fromStdString(shop), i + 1, QStringLiteral("格主%1").arg(i + 1),
                  QString::fromStdString(key(i))});
  }

  static std::string key(int owner) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", 0x1A2B0000 + owner);
    return text;
  }
  static std::string ownerAddress(int owner) { return "10.20.0." + std::to_string(owner + 1); }

  // Every owner signs in from an address of his own (the proxy's X-Real-IP).
  void signIn(const HttpTestClient &client) {
    for (int i = 0; i < kOwners; ++i) {
      const HttpReply in =
          client.post("/login", {{"bianhao", shop}, {"key", key(i)}}, {{"X-Real-IP", ownerAddress(i)}});
      ASSERT_EQ(in.status, 303) << in.error << in.body;
      const std::string cookie = in.header("Set-Cookie");
      cookies.push_back(cookie.substr(0, cookie.find(';')));
    }
  }

  // Every owner reads his five pages `rounds` times, all at once; the time
  // of each request, and how many owners did not get a page (each stops
  // at the first: a server that fails takes the test no longer).
  struct Reading {
    std::vector<double> seconds;
    int failed = 0;
  };
  Reading readPages(int port, int rounds) {
    // An owner who waits three seconds has not been answered.
    const HttpTestClient client(port, 3s);
    Reading reading;
    std::mutex mutex;
    std::vector<std::thread> owners;
    for (int i = 0; i < kOwners; ++i)
      owners.emplace_back([&, i] {
        for (int round = 0; round < rounds; ++round)
          for (const char *page : kPages) {
            const auto start = Clock::now();
            const HttpReply answer =
                client.get(page, {{"Cookie", cookies[size_t(i)]}, {"X-Real-IP", ownerAddress(i)}});
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            std::lock_guard<std::mutex> lock(mutex);
            reading.seconds.push_back(took);
            if (answer.status != 200 || answer.body.find("</html>") == std::string::npos) {
              ++reading.failed;
              return;
            }
          }
      });
    for (std::thread &owner : owners)
      owner.join();
    return reading;
  }

  PgAdmin admin;
  std::string shop;
  std::vector<std::string> cookies;
};

TEST_F(UnderAttack, SlowAndEndlessHeadersLeaveTheOwnersAnsweredAndTheServerSmall) {
  WebQueryProcess web(
      {QStringLiteral("--behind-proxy"), QStringLiteral("--request-timeout-s"), QStringLiteral("2")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port(), 5s);
  signIn(client);
  ASSERT_EQ(cookies.size(), size_t(kOwners));

  // Two hundred connections each send a header line every 200 ms.
  const auto attackStart = Clock::now();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawConnection>(web.port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  std::atomic<bool> attacking{true};
  std::thread trickle([&] {
    while (attacking) {
      for (auto &connection : slow)
        connection->send("X-Slow: 1\r\n");
      std::this_thread::sleep_for(200ms);
    }
  });
  // Four send header lines without end, as fast as they can, up to 64 MB.
  constexpr size_t kEndless = 64 << 20;
  std::atomic<int> cutOff{0};
  std::vector<std::thread> endless;
  for (int i = 0; i < 4; ++i)
    endless.emplace_back([&] {
      RawConnection connection(web.port());
      const std::string line = "X-Pad: " + std::string(90, 'x') + "\r\n";
      size_t sent = 0;
      if (connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"))
        while (sent < kEndless && connection.send(line))
          sent += line.size();
      if (sent < kEndless)
        ++cutOff;
    });

  const Reading reading = readPages(web.port(), 3);
  attacking = false;
  trickle.join();
  for (std::thread &sender : endless)
    sender.join();

  EXPECT_EQ(reading.failed, 0);
  EXPECT_LT(Percentile(reading.seconds, 0.95), 1.0);
  EXPECT_EQ(cutOff.load(), 4);
  // The slow ones end at the request's deadline, two seconds after their first line.
  int closed = 0;
  for (auto &connection : slow)
    closed += connection->closedBy(attackStart + 5s) ? 1 : 0;
  EXPECT_EQ(closed, 200);
  EXPECT_LT(PeakMegabytes(web.pid()), 200);
  EXPECT_LT(OpenDescriptors(web.pid()), 64);
  // And the server still answers.
  EXPECT_EQ(client.get("/", {{"Cookie", cookies[0]}}).status, 200);
}

TEST_F(UnderAttack, FailingSignInLoopsHoldNoThread) {
  WebQueryProcess web({QStringLiteral("--behind-proxy")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port(), 5s);
  signIn(client);
  ASSERT_EQ(cookies.size(), size_t(kOwners));

  // Thirty loops of wrong keys, each from an address of its own.
  std::atomic<bool> attacking{true};
  std::atomic<int> guesses{0}, answeredSoon{0};
  std::vector<std::thread> guessers;
  for (int i = 0; i < 30; ++i)
    guessers.emplace_back([&, i] {
      while (attacking) {
        const auto start = Clock::now();
        const HttpReply answer = client.post("/login", {{"bianhao", shop}, {"key", "DEADBEEF"}},
                                             {{"X-Real-IP", "10.30.0." + std::to_string(i + 1)}});
        EXPECT_TRUE(answer.status == 401 || answer.status == 429) << answer.status << answer.error;
        ++guesses;
        if (Clock::now() - start < 900ms)
          ++answeredSoon;
      }
    });
  while (guesses.load() < 30)
    std::this_thread::sleep_for(10ms);

  const Reading reading = readPages(web.port(), 3);
  attacking = false;
  for (std::thread &guesser : guessers)
    guesser.join();

  EXPECT_EQ(reading.failed, 0);
  EXPECT_LT(Percentile(reading.seconds, 0.95), 1.0);
  EXPECT_EQ(answeredSoon.load(), 0) << "a failed sign-in was answered before its second";
}

// Connections beyond the server's limit are closed as they come; those that
// stay silent make room again.
TEST_F(UnderAttack, ConnectionsBeyondTheLimitAreClosed) {
  WebQueryProcess web({QStringLiteral("--max-connections"), QStringLiteral("16"),
                       QStringLiteral("--request-timeout-s"), QStringLiteral("2")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 16; ++i)
    silent.push_back(std::make_unique<RawConnection>(web.port()));
  // Each is taken in before the next comes.
  std::this_thread::sleep_for(200ms);
  RawConnection beyond(web.port());
  EXPECT_TRUE(beyond.closedBy(Clock::now() + 1s));
  const HttpTestClient client(web.port(), 5s);
  for (auto &connection : silent)
    EXPECT_TRUE(connection->closedBy(Clock::now() + 3s));
  EXPECT_EQ(client.get("/login").status, 200);
}

} // namespace
