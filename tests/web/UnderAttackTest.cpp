// tsy-webquery as the internet tries it, with four threads: hundreds of
// clients that send their headers slowly or without end, a thousand slow
// connections from one address, loops of failing sign-ins, and a shop's
// login holding its try open, while twenty owners read their pages;
// thousands of connections holding headers of many tiny fields; bodies
// framed two ways at once, and folded header lines. Every owner is
// answered, and soon; the slow clients are cut off at the request's
// deadline, the endless ones at the header limit, one address at its
// share, every failed sign-in is answered late, an ambiguous body or a
// folded line is refused with its connection, and the server stays small.
#include "HttpServer.h"
#include "tests/server/LoginTurns.h"
#include "tests/sync/PgAdmin.h"
#include "tests/web/HttpTestClient.h"
#include "tests/web/WebQueryProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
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
  // `from`: the loopback address it comes from (127.x.y.z, host order);
  // 0: the system's choice.
  explicit RawConnection(int port, uint32_t from = 0) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A send the server never takes fails rather than hangs.
    const timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(from);
    if ((from != 0 && ::bind(fd_, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) ||
        ::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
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

  // Whether the server closes the connection by then; what it sends is
  // added to `received`, or dropped.
  bool closedBy(Clock::time_point deadline, std::string *received = nullptr) {
    char buffer[4096];
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, int(std::max<long long>(left, 0))) <= 0)
        return false;
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0)
        return true;
      if (received)
        received->append(buffer, size_t(got));
    }
  }

private:
  int fd_;
};

// A figure of the process's memory from /proc/<pid>/status, in megabytes:
// "VmHWM" (its peak) or "VmRSS" (now).
double Megabytes(qint64 pid, const QByteArray &figure) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(figure + ':'))
      return line.mid(figure.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}
double PeakMegabytes(qint64 pid) { return Megabytes(pid, "VmHWM"); }

// Lets this process open as many files as its hard limit allows (thousands
// of connections of a test).
void AllowDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

rlim_t DescriptorLimit() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 0;
}

// 127.a.b.c in host order.
constexpr uint32_t Loopback(int a, int b, int c) {
  return (127u << 24) | (uint32_t(a) << 16) | (uint32_t(b) << 8) | uint32_t(c);
}

// The status of each answer in what a connection received, in order.
std::vector<int> Statuses(const std::string &received) {
  std::vector<int> statuses;
  for (size_t at = received.find("HTTP/1.1 "); at != std::string::npos;
       at = received.find("HTTP/1.1 ", at + 1))
    if (at == 0 || received[at - 1] == '\n')
      statuses.push_back(std::atoi(received.c_str() + at + 9));
  return statuses;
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

// A shop's program's login (tsy_app, whose password every shop knows)
// holds a login's try open, past its role's time limits, after every turn
// the owners and another shop took has aged: it holds none of them up.
// The owners sign in again and read their pages while the other shop's
// program logs in, each within its usual time.
TEST_F(UnderAttack, ALoginHeldOpenOverAgedTurnsHoldsUpNoOwnerAndNoShop) {
  WebQueryProcess web({QStringLiteral("--behind-proxy")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const HttpTestClient client(web.port(), 5s);
  signIn(client);
  ASSERT_EQ(cookies.size(), size_t(kOwners));
  const QString other = admin.newShop(QStringLiteral("other-pw"));
  RemoteServer program;
  program.open(TestServerSettings());
  ASSERT_EQ(program.login(other, QStringLiteral("other-pw")), 1);

  // Twenty minutes on, as far as their turns go.
  const QList<QVariant> turns = {QStringLiteral("owner 10.20.0.%"), "%" + other + "%"};
  for (const QVariant &keys : turns) {
    admin.exec(QString::fromLatin1(kOldLoginTurnsGo), {keys});
    admin.exec(QString::fromLatin1(kLoginTurnsAge), {keys});
  }
  // The old rows no transaction holds yet (another test's login may).
  auto unheld = [&] {
    int count = 0;
    for (const QVariant &keys : turns)
      count += admin.value(QString::fromLatin1(kAgedLoginTurnsFree), {keys}).toInt();
    return count;
  };
  for (const QVariant &keys : turns)
    ASSERT_GE(admin.value(QString::fromLatin1(kAgedLoginTurns), {keys}).toInt(), 2)
        << keys.toString().toStdString();

  // The holder tries as often as it takes to hold every aged turn.
  PgAdmin holder(TestServerSettings());
  for (const char *unbounded :
       {"SET statement_timeout = 0", "SET idle_in_transaction_session_timeout = 0", "BEGIN"})
    holder.exec(QString::fromLatin1(unbounded));
  const QString holderShop = admin.newShop(QStringLiteral("holder-pw"));
  for (int tries = 0; tries < 30 && unheld() > 0; ++tries)
    holder.exec(QStringLiteral("SELECT tsy.shop_login_try($1, 'x')"), {holderShop});
  ASSERT_EQ(unheld(), 0);

  // Every owner signs in again while they all read their pages.
  std::vector<double> signIns(kOwners);
  std::vector<std::thread> signingIn;
  for (int i = 0; i < kOwners; ++i)
    signingIn.emplace_back([&, i] {
      const auto start = Clock::now();
      const HttpReply in =
          client.post("/login", {{"bianhao", shop}, {"key", key(i)}}, {{"X-Real-IP", ownerAddress(i)}});
      signIns[size_t(i)] = std::chrono::duration<double>(Clock::now() - start).count();
      EXPECT_EQ(in.status, 303) << in.error;
    });
  double shopLogin = 0;
  std::thread programLogin([&] {
    const auto start = Clock::now();
    try {
      EXPECT_EQ(program.login(other, QStringLiteral("other-pw")), 1);
    } catch (const RemoteError &e) {
      ADD_FAILURE() << "the other shop's login: " << e.what();
    }
    shopLogin = std::chrono::duration<double>(Clock::now() - start).count();
  });
  const Reading reading = readPages(web.port(), 3);
  for (std::thread &owner : signingIn)
    owner.join();
  programLogin.join();
  holder.exec(QStringLiteral("ROLLBACK"));

  std::printf(
      "while a login held its try open: pages p50 %.3f s, p95 %.3f s, slowest %.3f s; sign-ins slowest "
      "%.3f s; the other shop's login %.3f s\n",
      Percentile(reading.seconds, 0.5), Percentile(reading.seconds, 0.95), Percentile(reading.seconds, 1.0),
      Percentile(signIns, 1.0), shopLogin);
  EXPECT_EQ(reading.failed, 0);
  EXPECT_LT(Percentile(reading.seconds, 0.95), 1.0);
  EXPECT_LT(Percentile(signIns, 1.0), 1.0);
  EXPECT_LT(shopLogin, 2.0);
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

// A thousand connections from one address that send their headers slowly
// take no more than that address's share: the owners, each from an
// address of his own, are all answered.
TEST_F(UnderAttack, OneAddressTakesOnlyItsShareOfTheConnections) {
  AllowDescriptors();
  ASSERT_GE(DescriptorLimit(), rlim_t(1200)) << "the test needs 1,200 open files";
  WebQueryProcess web({QStringLiteral("--request-timeout-s"), QStringLiteral("10")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  auto ownerClient = [&](int owner, std::chrono::milliseconds timeout) {
    return HttpTestClient(web.port(), timeout, "127.0.0." + std::to_string(10 + owner));
  };
  // Signed in from the address he reads from (no proxy names another).
  for (int i = 0; i < kOwners; ++i) {
    const HttpReply in = ownerClient(i, 5s).post("/login", {{"bianhao", shop}, {"key", key(i)}});
    ASSERT_EQ(in.status, 303) << in.error << in.body;
    const std::string cookie = in.header("Set-Cookie");
    cookies.push_back(cookie.substr(0, cookie.find(';')));
  }

  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 1000; ++i) {
    slow.push_back(std::make_unique<RawConnection>(web.port(), Loopback(0, 0, 2)));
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

  std::atomic<int> failed{0};
  std::vector<std::thread> owners;
  for (int i = 0; i < kOwners; ++i)
    owners.emplace_back([&, i] {
      const HttpTestClient client = ownerClient(i, 3s);
      for (int round = 0; round < 3; ++round)
        for (const char *page : kPages) {
          const HttpReply answer = client.get(page, {{"Cookie", cookies[size_t(i)]}});
          if (answer.status != 200 || answer.body.find("</html>") == std::string::npos) {
            ++failed;
            ADD_FAILURE() << "owner " << i << " " << page << ": " << answer.status << " " << answer.error;
            return;
          }
        }
    });
  for (std::thread &owner : owners)
    owner.join();
  attacking = false;
  trickle.join();
  EXPECT_EQ(failed.load(), 0);

  // All but its share were closed at once; the share still waits for its
  // request's deadline.
  int closed = 0;
  for (auto &connection : slow)
    closed += connection->closedBy(Clock::now() + 10ms) ? 1 : 0;
  EXPECT_EQ(closed, 1000 - 50);
}

// Five thousand connections send headers as large as the limits allow and
// hold them with a body that comes slowly, while a thousand more send
// headers of thousands of tiny fields: the server keeps a bounded number of
// fields for each, refuses more (431), and stays small.
TEST_F(UnderAttack, ThousandsOfHeldHeadersKeepTheServerSmall) {
  AllowDescriptors();
  constexpr int kHeld = 5000, kTiny = 1000;
  ASSERT_GE(DescriptorLimit(), rlim_t(kHeld + kTiny + 200)) << "the test needs 6,200 open files";
  WebQueryProcess web({QStringLiteral("--max-connections"), QStringLiteral("7000"),
                       QStringLiteral("--request-timeout-s"), QStringLiteral("20")});
  ASSERT_TRUE(web.started()) << web.error().toStdString();

  // The count of fields is bounded, a browser's twenty far within it.
  auto withFields = [&](int fields) {
    RawConnection connection(web.port());
    std::string request = "GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 1; i < fields; ++i)
      request += "X-F" + std::to_string(i) + ": 1\r\n";
    std::string received;
    connection.send(request + "Connection: close\r\n\r\n");
    connection.closedBy(Clock::now() + 3s, &received);
    return Statuses(received);
  };
  EXPECT_EQ(withFields(63), std::vector<int>{200}); // with Connection: 64
  EXPECT_EQ(withFields(64), std::vector<int>{431});

  const double before = Megabytes(web.pid(), "VmRSS");
  // Held: 60 fields of 250 bytes, nearly 16 KB; tiny: 3,000 fields of 5
  // bytes. Both announce a body and send a little of it.
  std::string wide = "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n";
  for (int i = 0; i < 60; ++i)
    wide += "X-W" + std::to_string(i) + ": " + std::string(240, 'w') + "\r\n";
  std::string tiny = "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n";
  for (int i = 0; i < 3000; ++i)
    tiny += "a:1\r\n";
  for (std::string *head : {&wide, &tiny})
    *head += "\r\nbianhao=";

  // Forty from each address, within each one's share.
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (int i = 0; i < kHeld + kTiny; ++i) {
    connections.push_back(
        std::make_unique<RawConnection>(web.port(), Loopback(0, 2 + i / 10000, 1 + i / 40 % 250)));
    ASSERT_TRUE(connections.back()->connected()) << i;
  }
  // Each header trickles in four steps, a round of all of them at a time.
  constexpr int kSteps = 4;
  for (int step = 0; step < kSteps; ++step) {
    for (int i = 0; i < kHeld + kTiny; ++i) {
      const std::string &head = i < kHeld ? wide : tiny;
      const size_t size = head.size() / kSteps + 1, at = size * size_t(step);
      if (at < head.size())
        connections[size_t(i)]->send(std::string_view(head).substr(at, size));
    }
    std::this_thread::sleep_for(100ms);
  }
  // Settled: the tiny ones refused, the held ones waiting for their bodies.
  std::this_thread::sleep_for(1500ms);
  const double after = Megabytes(web.pid(), "VmRSS");
  std::printf("tsy-webquery: %.1f MB before, %.1f MB with %d held headers: %.1f KB a connection\n", before,
              after, kHeld, (after - before) * 1024 / kHeld);
  EXPECT_LT(after, 200);
  EXPECT_LT(PeakMegabytes(web.pid()), 200);

  int waiting = 0, refused = 0;
  const auto settled = Clock::now() + 3s;
  for (int i = 0; i < kHeld + kTiny; ++i) {
    std::string received;
    const bool closed = connections[size_t(i)]->closedBy(i < kHeld ? Clock::now() : settled, &received);
    if (i < kHeld)
      waiting += !closed && received.empty() ? 1 : 0;
    else if (closed && Statuses(received) == std::vector<int>{431})
      ++refused;
    else
      ADD_FAILURE() << "tiny " << i << (closed ? " closed: " : " open: ") << received.substr(0, 100);
  }
  EXPECT_EQ(waiting, kHeld);
  EXPECT_EQ(refused, kTiny);
  EXPECT_EQ(HttpTestClient(web.port(), 5s).get("/login").status, 200);
}

// A body framed in a way a proxy in front may read otherwise, and a header
// line folded onto the next (which such a proxy may not join), are refused
// (400) with their connection, so that what follows is never read as a
// request of its own; chunked alone is taken, and the connection goes on.
TEST_F(UnderAttack, AmbiguousFramingAndFoldedLinesAreRefusedWithTheirConnection) {
  WebQueryProcess web;
  ASSERT_TRUE(web.started()) << web.error().toStdString();
  const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  struct Case {
    const char *framing; // the header lines that frame the body
    const char *version = "HTTP/1.1";
  };
  for (const Case &c : {
           Case{"Transfer-Encoding: xchunked\r\nContent-Length: 0\r\n"},
           Case{"Transfer-Encoding: xchunked\r\n"},
           Case{"Transfer-Encoding: chunked, identity\r\n"},
           Case{"Transfer-Encoding: gzip, chunked\r\n"},
           Case{"Transfer-Encoding: identity\r\n"},
           Case{"Transfer-Encoding: \"chunked\"\r\n"},
           Case{"Transfer-Encoding: chunked;x=1\r\n"},
           Case{"Transfer-Encoding:\r\n"},
           Case{"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"},
           Case{"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"},
           Case{"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n"},
           Case{"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"},
           Case{"Content-Length: 5\r\nContent-Length: 0\r\n"},
           Case{"Transfer-Encoding: chunked\r\n", "HTTP/1.0"},
           Case{"Transfer-Encoding:\r\n chunked\r\n"},
           Case{"Transfer-Encoding: chunked\r\n\t\r\n"},
           Case{"X-Note: one\r\n two\r\nContent-Length: 0\r\n"},
       }) {
    SCOPED_TRACE(std::string(c.version) + " " + c.framing);
    RawConnection connection(web.port());
    ASSERT_TRUE(connection.connected());
    connection.send(std::string("POST /login ") + c.version + "\r\nHost: 127.0.0.1\r\n" + c.framing +
                    "\r\n0\r\n\r\n" + smuggled);
    std::string received;
    EXPECT_TRUE(connection.closedBy(Clock::now() + 3s, &received));
    EXPECT_EQ(Statuses(received), std::vector<int>{400}) << received.substr(0, 200);
  }

  // Chunked alone (in any case): the form is read whole, and the request
  // after it too, on the same connection.
  RawConnection connection(web.port());
  const std::string host = "127.0.0.1:" + std::to_string(web.port());
  connection.send("POST /goods/new HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                  "\r\nContent-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: Chunked\r\n\r\n"
                  "6\r\nwupin=\r\n3\r\n%FF\r\n0\r\n\r\n" +
                  smuggled);
  std::string received;
  EXPECT_FALSE(connection.closedBy(Clock::now() + 1500ms, &received));
  // The name that is no text was read from the second chunk.
  EXPECT_EQ(Statuses(received), (std::vector<int>{400, 404})) << received.substr(0, 200);
  EXPECT_NE(received.find("输入的内容含有无效的字符，请重新输入！"), std::string::npos);
}

// An IPv6 subscriber's /64 shares one address's connections; IPv4 written
// as IPv6 is the IPv4 address.
TEST(ConnectionShare, AnIPv6NetworkCountsAsOneAddress) {
  struct Case {
    const char *a, *b;
    bool same;
  };
  for (const Case &c :
       {Case{"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        Case{"2001:db8:1:2::1", "2001:db8:1:3::1", false}, Case{"::ffff:10.0.0.1", "10.0.0.1", true},
        Case{"10.0.0.1", "10.0.0.2", false}, Case{"127.0.0.1", "::1", false}}) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_FALSE(AddressShareKey(c.a).empty());
    EXPECT_EQ(AddressShareKey(c.a) == AddressShareKey(c.b), c.same);
  }
  EXPECT_EQ(AddressShareKey("not an address"), "");
}

// An address the proxy names is taken in its one spelling, and a text that
// is no address not at all.
TEST(ClientAddress, AnAddressHasOneSpellingAndOtherTextNone) {
  for (const auto &[text, spelled] :
       std::vector<std::pair<std::string, std::string>>{{"10.0.0.1", "10.0.0.1"},
                                                        {"2001:0DB8:0000::0001", "2001:db8::1"},
                                                        {"::FFFF:10.0.0.1", "::ffff:10.0.0.1"},
                                                        {"010.0.0.1", ""},
                                                        {"10.0.1", ""},
                                                        {":::::", ""},
                                                        {"[::1]", ""},
                                                        {"10.0.0.1 ", ""},
                                                        {"", ""}})
    EXPECT_EQ(AddressText(text), spelled) << text;
}

} // namespace
