// A shop's login on a server of 2,000 shop accounts, call after call on one
// connection, as the upload thread logs in on every pass.
//
//   the server: 2,000 accounts sharing one bcrypt hash of the program's
//     cost (made once, set-based), and the measured shop;
//   the program: the part of tsy.shop_login that looks at the failures and
//     the password and records the try (tsy.shop_login_try), as tsy_app,
//     ten calls on one connection; PL/pgSQL turns to its generic plans
//     from the sixth. (The whole login adds its one-second wait before the
//     answer, the same for every call.)
//   the floor: the same account found by its number and its password
//     compared once, in plain SQL, ten calls on one connection.
// Rounds alternate the floor and the program (the floor first in even
// rounds), each on new connections; the records of the tries go between
// calls, outside the timing, so no try is barred. Prints per call number
// the median of both and their ratio. Target: the tenth call within 1.5
// times the first.
//
// The PostgreSQL server: bench/LoopbackPgServer.h.
#include "bench/BenchSupport.h"
#include "bench/LoopbackPgServer.h"

#include <QElapsedTimer>

#include <libpq-fe.h>

#include <array>
#include <memory>
#include <string>

using namespace bench;

namespace {

constexpr int kAccounts = 2000;
constexpr int kCalls = 10;
constexpr int kRounds = 6;
const std::string kShop = "B10C0000", kPassword = "口令-B10C0000";

class Connection {
public:
  Connection(const RemoteSettings &server, const char *user, const QString &password) {
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     db = server.dbName.toUtf8(), pw = password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
    const char *values[] = {host.constData(), port.constData(), db.constData(), user,
                            pw.constData(),   "UTF8",           nullptr};
    conn_.reset(PQconnectdbParams(keys, values, 0));
    if (PQstatus(conn_.get()) != CONNECTION_OK)
      throw std::runtime_error(PQerrorMessage(conn_.get()));
  }
  // The first value of the statement's answer; throws on an error.
  std::string value(const std::string &sql, const std::vector<std::string> &params = {}) {
    std::vector<const char *> values;
    for (const std::string &p : params)
      values.push_back(p.c_str());
    std::unique_ptr<PGresult, void (*)(PGresult *)> result(PQexecParams(conn_.get(), sql.c_str(),
                                                                        int(values.size()), nullptr,
                                                                        values.data(), nullptr, nullptr, 0),
                                                           PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
      throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
    return PQntuples(result.get()) && PQnfields(result.get()) ? PQgetvalue(result.get(), 0, 0) : "";
  }

private:
  std::unique_ptr<PGconn, void (*)(PGconn *)> conn_{nullptr, PQfinish};
};

void MakeAccounts(Connection &admin) {
  admin.value("DELETE FROM tsy.DianPuList WHERE BianHao LIKE 'B10C%'");
  admin.value("SELECT tsy.add_shop($1, $2, 1, '测试店')", {kShop, kPassword});
  admin.value("WITH h AS (SELECT tsy_crypto.crypt('口令', tsy_crypto.gen_salt('bf', 8)) AS pwd) "
              "INSERT INTO tsy.DianPuList (BianHao, Pwd, Flag, Name) "
              "SELECT 'B10C' || lpad(upper(to_hex(i)), 4, '0'), h.pwd, 1, '测试店' "
              "FROM h, generate_series(1, $1::integer) AS i",
              {std::to_string(kAccounts)});
  admin.value("ANALYZE tsy.DianPuList");
}

// The seconds of each of kCalls calls of `sql` on one new connection.
std::array<double, kCalls> TimeCalls(const RemoteSettings &server, const char *user, const QString &password,
                                     const std::string &sql, Connection &admin) {
  Connection db(server, user, password);
  std::array<double, kCalls> took{};
  for (int call = 0; call < kCalls; ++call) {
    QElapsedTimer clock;
    clock.start();
    db.value(sql, {kShop, kPassword});
    took[size_t(call)] = double(clock.nsecsElapsed()) / 1e9;
    admin.value("DELETE FROM tsy.shop_login_failure WHERE shop = $1", {kShop});
  }
  return took;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;
  LoopbackPgServer server;
  if (!server.start()) {
    std::printf("no PostgreSQL server for the logins' benchmark\n");
    return 1;
  }
  std::array<std::vector<double>, kCalls> program, floor;
  try {
    Connection admin(server.settings(), "postgres", QString());
    MakeAccounts(admin);
    const QString appPassword = server.settings().password;
    auto programRun = [&] {
      const auto took =
          TimeCalls(server.settings(), "tsy_app", appPassword, "SELECT tsy.shop_login_try($1, $2)", admin);
      for (int call = 0; call < kCalls; ++call)
        program[size_t(call)].push_back(took[size_t(call)]);
    };
    auto floorRun = [&] {
      const auto took = TimeCalls(server.settings(), "postgres", QString(),
                                  "SELECT tsy_crypto.crypt($2, d.Pwd) = d.Pwd FROM tsy.DianPuList AS d "
                                  "WHERE d.BianHao = $1",
                                  admin);
      for (int call = 0; call < kCalls; ++call)
        floor[size_t(call)].push_back(took[size_t(call)]);
    };
    for (int round = 0; round < kRounds; ++round) {
      if (round % 2 == 0) {
        floorRun();
        programRun();
      } else {
        programRun();
        floorRun();
      }
    }
    admin.value("DELETE FROM tsy.DianPuList WHERE BianHao LIKE 'B10C%'");
  } catch (const std::exception &e) {
    std::printf("the logins' benchmark failed: %s\n", e.what());
    return 1;
  }

  std::printf("\nmachine load %s; %d accounts, %d rounds of %d calls on one connection\n",
              qPrintable(MachineLoad()), kAccounts + 1, kRounds, kCalls);
  std::printf("%-6s %16s %16s %10s\n", "call", "program median", "floor median", "x floor");
  for (int call = 0; call < kCalls; ++call) {
    const double ms = median(program[size_t(call)]) * 1e3, floorMs = median(floor[size_t(call)]) * 1e3;
    std::printf("%-6d %13.1f ms %13.1f ms %9.2fx\n", call + 1, ms, floorMs, ms / floorMs);
  }
  const double first = median(program.front()), tenth = median(program.back());
  std::printf("target: the tenth call within 1.5 times the first (%.1f ms, %.1f ms): %s\n", first * 1e3,
              tenth * 1e3, tenth <= first * 1.5 ? "met" : "MISSED");
  return 0;
}
