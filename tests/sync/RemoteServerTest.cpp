// The online-query server's connection against the test server: the log-in,
// the catalogue, how errors are told apart, and that a call never waits
// past its time limit or a cancel.
#include "tests/sync/UploadFixture.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

using Kind = RemoteError::Kind;

RemoteError::Kind KindOf(const std::function<void()> &work) {
  try {
    work();
  } catch (const RemoteError &error) {
    return error.kind;
  }
  ADD_FAILURE() << "no RemoteError";
  return Kind::Refused;
}

class RemoteServerTest : public UploadFixture {
protected:
  // A sale on the server whose row the admin connection holds locked, so
  // the next write of it waits.
  void holdSaleOnServer() {
    insertSales(1);
    ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
    execLocal(QStringLiteral("UPDATE Sell SET Flag = -1"));
    admin->exec(QStringLiteral("BEGIN"));
    admin->exec(QStringLiteral("SELECT 1 FROM tsy.orv_sell WHERE shop = $1 AND id = 1 FOR UPDATE"), {shop});
  }
};

TEST_F(RemoteServerTest, LoginTellsTheAccountsState) {
  EXPECT_TRUE(remote.isOpen());
  EXPECT_EQ(remote.login(shop, QStringLiteral("wrong")), -1);
  EXPECT_EQ(remote.login(QStringLiteral("x' OR '1'='1"), QString::fromLatin1(kPwd)), -1);
  const QString applied = admin->newShop(QStringLiteral("applied-pw"), 0);
  EXPECT_EQ(remote.login(applied, QStringLiteral("applied-pw")), 0);
  EXPECT_EQ(remote.login(shop, QString::fromLatin1(kPwd)), 1);
}

TEST_F(RemoteServerTest, ConnectionFailuresAndRefusalsAreToldApart) {
  RemoteServer other;
  RemoteSettings settings = TestServerSettings();
  settings.password = QStringLiteral("not the password");
  EXPECT_EQ(KindOf([&] { other.open(settings); }), Kind::Connection);
  EXPECT_FALSE(other.isOpen());
  settings = TestServerSettings();
  settings.host = home.path() + QStringLiteral("no-server-here");
  EXPECT_EQ(KindOf([&] { other.open(settings); }), Kind::Connection);
  EXPECT_EQ(KindOf([&] { other.call(QStringLiteral("shop_login"), {}); }), Kind::Connection);

  // Another shop's table: refused on purpose, the connection stays good.
  try {
    remote.call(QStringLiteral("deleteByIDs"), {{QStringLiteral("@Tab"), QStringLiteral("ORV_00000000_Sell")},
                                                {QStringLiteral("@IDs"), QStringLiteral("1")}});
    ADD_FAILURE() << "another shop's table was not refused";
  } catch (const RemoteError &error) {
    EXPECT_EQ(error.kind, Kind::Refused);
    EXPECT_FALSE(error.endsThePass());
    EXPECT_EQ(error.sqlState, QStringLiteral("42501"));
  }
  EXPECT_EQ(remote.login(shop, QString::fromLatin1(kPwd)), 1);
  EXPECT_EQ(KindOf([&] { remote.call(QStringLiteral("tsy.deleteAll; --"), {}); }), Kind::Refused);
  EXPECT_EQ(KindOf([&] {
              remote.call(QStringLiteral("deleteAll"), {{QStringLiteral("@x\" => 1) --"), 1}});
            }),
            Kind::Refused);

  // The server goes away under an open connection.
  admin->exec(QStringLiteral("SELECT pg_terminate_backend($1::int, 10000)"), {remote.backendPid()});
  EXPECT_EQ(KindOf([&] { remote.login(shop, QString::fromLatin1(kPwd)); }), Kind::Connection);
  EXPECT_FALSE(remote.isOpen());
}

TEST_F(RemoteServerTest, ACallPastItsTimeLimitIsCancelled) {
  holdSaleOnServer();
  RemoteSettings settings = TestServerSettings();
  settings.callTimeoutMs = 1500; // room for the login's hash on a loaded machine
  remote.open(settings);
  ASSERT_EQ(remote.login(shop, QString::fromLatin1(kPwd)), 1);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(KindOf([&] { step(QStringLiteral("Sell")); }), Kind::Timeout);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_FALSE(remote.isOpen());
  admin->exec(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 1), -1);

  openRemote();
  ASSERT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
  EXPECT_EQ(flagOf(QStringLiteral("Sell"), 1), 1);
}

TEST_F(RemoteServerTest, CancelFromAnotherThreadEndsTheCall) {
  holdSaleOnServer();
  std::thread canceller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    remote.cancel();
  });
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(KindOf([&] { step(QStringLiteral("Sell")); }), Kind::Cancelled);
  EXPECT_LT(clock.elapsed(), 5000);
  canceller.join();
  admin->exec(QStringLiteral("ROLLBACK"));
  // Until it is opened again, every call ends at once.
  EXPECT_EQ(KindOf([&] { remote.parameterNames(QStringLiteral("deleteAll")); }), Kind::Cancelled);
  openRemote();
  EXPECT_EQ(step(QStringLiteral("Sell")), StepResult::Done);
}

// A server that takes the connection and never answers: neither the
// connection's time limit nor a cancel waits on it.
TEST(SilentServer, NeitherTheConnectionLimitNorACancelWaitsOnIt) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);

  RemoteSettings settings;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = ntohs(address.sin_port);
  settings.dbName = settings.user = settings.password = QStringLiteral("x");
  settings.connectTimeoutS = 1;
  RemoteServer server;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(KindOf([&] { server.open(settings); }), Kind::Connection);
  EXPECT_LT(clock.elapsed(), 10000);

  settings.connectTimeoutS = 60;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.cancel();
  });
  clock.restart();
  EXPECT_EQ(KindOf([&] { server.open(settings); }), Kind::Cancelled);
  EXPECT_LT(clock.elapsed(), 10000);
  canceller.join();
  ::close(listener);
}

} // namespace
