// The owners' web pages under load: 100 owners of 20 shops sign in and read
// their pages at once over loopback, through tsy-webquery (build/bin).
//
//   the server: the five-year shop (bench/FiveYearShop.h) uploaded once, as
//     one shop, by the upload's steps (its tables the pages read: owners,
//     goods, sales, leases, settlements, categories, cubbies; the members,
//     top-ups, bookings and stock movements stay home), and 19 more shops,
//     each a copy made as the administrator of five of its owners' rows;
//   the owners: five of each shop, the five owners with 50,000 sale lines
//     among them;
//   a round: every owner, all at once, signs in and opens the first page,
//     his goods, the first page of his sales of November 2024, his
//     settlements and his leases, each request timed from sending to the
//     whole answer;
//   the floor: the same function calls with the same SQL through libpq
//     directly, as the web pages' login, on as many connections as the
//     program's pool, from as many threads as owners, every row read.
// Rounds alternate the floor and the program (the floor first in even
// rounds), at most kRounds of each and no new round after kBudgetSeconds.
// Prints per page the median and 95th percentile of both and their ratios,
// and the errors: any answer that is not the page (or, for the sign-in, the
// redirection with its cookie). Target: every page under 100 ms at the 95th
// percentile, no error.
//
// tsy-webquery runs as behind a proxy (--behind-proxy): each owner signs in
// from an address of his own (X-Real-IP), as owners reach it through one.
// The PostgreSQL server: bench/LoopbackPgServer.h; one named by
// TSY_BENCH_PGHOST that holds the shops from an earlier run keeps them.
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "bench/LoopbackPgServer.h"
#include "data/Db.h"
#include "data/Schema.h"
#include "members/JobConnection.h"
#include "server/web/Pages.h"
#include "sync/RemoteServer.h"
#include "sync/UploadSteps.h"
#include "tests/web/HttpTestClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <latch>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench;

constexpr int kShops = 20;
constexpr int kOwnersPerShop = 5;
constexpr int kRounds = 10;
constexpr double kBudgetSeconds = 180;
constexpr double kTargetP95Ms = 100;
constexpr int kProgramThreads = 32;
constexpr int kDbConnections = 8;
const QString kQueryPwd = QStringLiteral("bench-pw");
const char *const kMonthFrom = "2024-11-01 00:00:00";
const char *const kMonthTo = "2024-12-01 00:00:00";

enum Page { SignInPage, HomePage, GoodsPage, SalesPage, SettlementsPage, LeasesPage, kPages };
const char *const kPageNames[kPages] = {"sign-in",          "first page",  "goods",
                                        "sales of a month", "settlements", "leases"};
const char *const kPagePaths[kPages] = {"/login",       "/",      "/goods", "/sales?month=2024-11",
                                        "/settlements", "/leases"};
// The calls each page makes after the session, as the program makes them:
// the token, then the month and the first page's offset and size as far as
// the call takes them.
struct PageCall {
  const char *sql;
  size_t params;
};
const std::vector<PageCall> kPageCalls[kPages] = {
    {},
    {},
    {{"SELECT * FROM tsy.owner_goods(\"@Token\" => $1)", 1},
     {"SELECT * FROM tsy.owner_waiting_movements(\"@Token\" => $1)", 1}},
    {{"SELECT * FROM tsy.owner_sales_totals(\"@Token\" => $1, \"@From\" => $2, \"@To\" => $3)", 3},
     {"SELECT * FROM tsy.owner_sales(\"@Token\" => $1, \"@From\" => $2, \"@To\" => $3, \"@Offset\" => $4, "
      "\"@Limit\" => $5)",
      5}},
    {{"SELECT * FROM tsy.owner_settlements(\"@Token\" => $1)", 1}},
    {{"SELECT * FROM tsy.owner_leases(\"@Token\" => $1)", 1}}};

QString ShopNumber(int shop) { return QStringLiteral("BE0D%1").arg(shop, 4, 16, QLatin1Char('0')).toUpper(); }

struct Owner {
  std::string shop, key;
  int id = 0;
  std::string address; // where he signs in from, as the proxy names it
};

// ------------------------------------------------------------ libpq

class PgConnection {
public:
  PgConnection(const RemoteSettings &server, const char *user, const QString &password) {
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     db = server.dbName.toUtf8(), pw = password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
    const char *values[] = {host.constData(), port.constData(), db.constData(), user,
                            pw.constData(),   "UTF8",           nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK)
      throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~PgConnection() { PQfinish(conn_); }
  PgConnection(const PgConnection &) = delete;
  PgConnection &operator=(const PgConnection &) = delete;

  // The rows as texts; every value is read. Throws on an error.
  std::vector<std::vector<std::string>> rows(const std::string &sql,
                                             const std::vector<std::string> &params = {}) {
    std::vector<const char *> values;
    for (const std::string &p : params)
      values.push_back(p.c_str());
    PGresult *result =
        PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const std::string error = PQresultErrorMessage(result);
      PQclear(result);
      throw std::runtime_error(sql + ": " + error);
    }
    std::vector<std::vector<std::string>> all(size_t(PQntuples(result)));
    for (int r = 0; r < PQntuples(result); ++r)
      for (int c = 0; c < PQnfields(result); ++c)
        all[size_t(r)].emplace_back(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c)));
    PQclear(result);
    return all;
  }

  // A statement of its own, outside any transaction (VACUUM).
  void run(const char *sql) {
    PGresult *result = PQexec(conn_, sql);
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (!done)
      throw std::runtime_error(std::string(sql) + ": " + error);
  }

private:
  PGconn *conn_ = nullptr;
};

// The floor's pool: connections of the program's login handed to the
// owners' threads one at a time, in the order they asked (a released
// connection goes straight to the thread that has waited longest), as the
// program's requests wait in its queue.
class FloorPool {
public:
  FloorPool(const RemoteSettings &server, const QString &webPassword, int size) {
    for (int i = 0; i < size; ++i) {
      all_.push_back(std::make_unique<PgConnection>(server, "tsy_web", webPassword));
      free_.push_back(all_.back().get());
    }
  }
  template <typename Work> auto use(Work &&work) {
    PgConnection *conn = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!free_.empty() && waiting_.empty()) {
        conn = free_.back();
        free_.pop_back();
      } else {
        Waiter waiter;
        waiting_.push_back(&waiter);
        waiter.handed.wait(lock, [&] { return waiter.conn != nullptr; });
        conn = waiter.conn;
      }
    }
    struct Release {
      FloorPool &pool;
      PgConnection *conn;
      ~Release() {
        std::lock_guard<std::mutex> lock(pool.mutex_);
        if (pool.waiting_.empty()) {
          pool.free_.push_back(conn);
          return;
        }
        Waiter *next = pool.waiting_.front();
        pool.waiting_.pop_front();
        next->conn = conn;
        next->handed.notify_one();
      }
    } release{*this, conn};
    return work(*conn);
  }

private:
  struct Waiter {
    std::condition_variable handed;
    PgConnection *conn = nullptr;
  };
  std::vector<std::unique_ptr<PgConnection>> all_;
  std::vector<PgConnection *> free_;
  std::deque<Waiter *> waiting_;
  std::mutex mutex_;
};

// ------------------------------------------------------------ the server's rows

void UploadFiveYearShop(const RemoteSettings &server, const QString &shop) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/TSYData.mdb";
  if (!QFile::copy(CachedYearsShop(), file))
    throw std::runtime_error("no copy of the five-year shop");
  {
    Db db;
    db.open(file, "vadrok", false);
    CreateSchemaIndexes(db);
  }
  JobConnection local(file, "vadrok");
  RemoteServer remote;
  remote.open(server);
  if (remote.login(shop, kQueryPwd) != 1)
    throw std::runtime_error("the bench shop cannot log in");
  UploadContext context{local, remote, shop, [] { return false; }, [](const QString &) {}};
  UploadOptions options;
  options.huiYuan = options.chongZhiJiLu = options.zhangWu = options.shangHuoCheHuo = false;
  QElapsedTimer clock;
  clock.start();
  qint64 rows = 0;
  for (const UploadTable &table : UploadTables(options)) {
    for (int waiting = WaitingRows(local, table); waiting > 0; waiting = WaitingRows(local, table)) {
      rows += waiting > 1000 ? 1000 : waiting;
      if (UploadTableStep(context, table) != StepResult::Done)
        throw std::runtime_error("the upload of " + table.name.toStdString() + " failed");
    }
  }
  std::printf("  uploaded %lld rows of the five-year shop in %.0f s\n", rows, clock.elapsed() / 1000.0);
  std::fflush(stdout);
}

// Copies the owners' rows of every table a page reads from one shop to another.
void CopyOwners(PgConnection &admin, const QString &from, const QString &to, const std::vector<int> &owners) {
  std::string list = "{";
  for (int owner : owners) {
    if (list.size() > 1)
      list += ',';
    list += std::to_string(owner);
  }
  list += "}";
  const std::vector<std::pair<const char *, const char *>> tables{{"orv_kehu", "id"},
                                                                  {"orv_wupin", "kehuid"},
                                                                  {"orv_sell", "kehuid"},
                                                                  {"orv_zulin", "kehuid"},
                                                                  {"orv_jiesuanxsk", "kehuid"}};
  for (const auto &[table, column] : tables)
    admin.rows(std::string("INSERT INTO tsy.") + table + " SELECT (jsonb_populate_record(NULL::tsy." + table +
                   ", to_jsonb(s) || jsonb_build_object('shop', $2::text))).* FROM tsy." + table +
                   " AS s WHERE s.shop = $1 AND s." + column + " = ANY ($3::bigint[]) ON CONFLICT DO NOTHING",
               {from.toStdString(), to.toStdString(), list});
  admin.rows("INSERT INTO tsy.orv_leibie SELECT $2, id, text FROM tsy.orv_leibie WHERE shop = $1 "
             "ON CONFLICT DO NOTHING",
             {from.toStdString(), to.toStdString()});
}

// The owners of each shop: the first shop's and four copies' own a big
// owner (50,000 lines) each, the others owners of every size.
std::vector<int> OwnersOfShop(int shop) {
  std::vector<int> owners;
  for (int j = 0; j < kOwnersPerShop; ++j)
    owners.push_back(kBigOwners + 1 +
                     ((shop * kOwnersPerShop + j) * 389) % (SizeOfYears(5).owners - kBigOwners));
  if (shop < kBigOwners)
    owners[0] = shop + 1;
  return owners;
}

// The shops on the server; a server that holds them from an earlier run
// (TSY_BENCH_PGHOST) keeps them as they are.
std::vector<Owner> MakeShops(const RemoteSettings &server, PgConnection &admin) {
  const QString first = ShopNumber(0);
  const bool made = admin.rows("SELECT count(*) FROM tsy.orv_kehu WHERE shop = $1",
                               {ShopNumber(kShops - 1).toStdString()})[0][0] != "0";
  if (made) {
    std::printf("  the shops of an earlier run, as they are\n");
  } else {
    admin.rows("SELECT tsy.add_shop($1, $2, 1, '五年的店')", {first.toStdString(), kQueryPwd.toStdString()});
    UploadFiveYearShop(server, first);
  }
  std::vector<Owner> owners;
  for (int shop = 0; shop < kShops; ++shop) {
    const QString number = ShopNumber(shop);
    const std::vector<int> ids = OwnersOfShop(shop);
    if (shop > 0 && !made) {
      admin.rows("SELECT tsy.add_shop($1, $2, 1, $3)",
                 {number.toStdString(), kQueryPwd.toStdString(), "分店" + std::to_string(shop)});
      CopyOwners(admin, first, number, ids);
    }
    admin.rows(
        "UPDATE tsy.dianpulist SET gonggao = '本周六闭店盘点，请各位格主提前补货。' WHERE bianhao = $1",
        {number.toStdString()});
    for (int id : ids)
      owners.push_back(
          {number.toStdString(), ownerKey(id).toStdString(), id,
           "10.0." + std::to_string(shop) + "." + std::to_string(owners.size() % kOwnersPerShop + 1)});
  }
  // Vacuumed and counted, as a server is after its maintenance: the
  // rounds do not meet autovacuum working through the upload.
  admin.run("VACUUM (ANALYZE)");
  std::fflush(stdout);
  return owners;
}

// ------------------------------------------------------------ the program

class WebQuery {
public:
  WebQuery(const RemoteSettings &server, const QString &webPassword) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TSY_WEB_DB_PASSWORD"), webPassword);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationDirPath() + "/tsy-webquery",
                   {"--port", "0", "--db-host", server.host, "--db-port", QString::number(server.port),
                    "--threads", QString::number(kProgramThreads), "--db-connections",
                    QString::number(kDbConnections)});
    QByteArray out;
    while (!out.contains('\n') && process_.waitForReadyRead(20000))
      out += process_.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral(":(\\d+)\\s*$")).match(QString::fromUtf8(out));
    if (!match.hasMatch())
      throw std::runtime_error("tsy-webquery did not start: " + out.toStdString());
    port_ = match.captured(1).toInt();
  }
  ~WebQuery() {
    process_.terminate();
    if (!process_.waitForFinished(10000))
      process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }

private:
  QProcess process_;
  int port_ = 0;
};

// ------------------------------------------------------------ the load

struct Samples {
  std::array<std::vector<double>, kPages> seconds;
  std::map<std::string, int> errors; // what went wrong, how often
  std::mutex mutex;

  void error(const std::string &what) {
    std::lock_guard<std::mutex> lock(mutex);
    ++errors[what];
  }
  int errorCount() {
    std::lock_guard<std::mutex> lock(mutex);
    int count = 0;
    for (const auto &[what, n] : errors)
      count += n;
    return count;
  }
  std::string errorText() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string text;
    for (const auto &[what, n] : errors)
      text += (text.empty() ? " (" : ", ") + what + ": " + std::to_string(n);
    return text.empty() ? text : text + ")";
  }

  // Every request's time, of every page.
  std::vector<double> all() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<double> every;
    for (const auto &page : seconds)
      every.insert(every.end(), page.begin(), page.end());
    return every;
  }
  void merge(Samples &other) {
    std::scoped_lock lock(mutex, other.mutex);
    for (int page = 0; page < kPages; ++page)
      seconds[size_t(page)].insert(seconds[size_t(page)].end(), other.seconds[size_t(page)].begin(),
                                   other.seconds[size_t(page)].end());
    for (const auto &[what, n] : other.errors)
      errors[what] += n;
  }
  void add(const std::array<double, kPages> &one) {
    std::lock_guard<std::mutex> lock(mutex);
    for (int page = 0; page < kPages; ++page)
      if (one[size_t(page)] >= 0)
        seconds[size_t(page)].push_back(one[size_t(page)]);
  }
};

// One owner's round through the program.
void ProgramRound(int port, const Owner &owner, std::latch &start, Samples &samples) {
  // As a proxy sends them: each request on a connection of its own.
  const HttpTestClient client(port, std::chrono::seconds(60));
  std::array<double, kPages> took;
  took.fill(-1);
  start.arrive_and_wait();
  auto failed = [&](int page, const HttpReply &answer) {
    samples.error(std::string(kPageNames[page]) + " " +
                  (answer ? std::to_string(answer.status) : answer.error));
  };
  std::string cookie;
  took[SignInPage] = secondsOf([&] {
    const HttpReply answer =
        client.post("/login", {{"bianhao", owner.shop}, {"key", owner.key}}, {{"X-Real-IP", owner.address}});
    if (answer.status == 303)
      cookie = answer.header("Set-Cookie");
    else
      failed(SignInPage, answer);
  });
  if (cookie.empty())
    return;
  const HttpFields headers{{"Cookie", cookie.substr(0, cookie.find(';'))}, {"X-Real-IP", owner.address}};
  for (int page = HomePage; page < kPages; ++page)
    took[size_t(page)] = secondsOf([&] {
      const HttpReply answer = client.get(kPagePaths[page], headers);
      if (answer.status != 200 || answer.body.find("</html>") == std::string::npos)
        failed(page, answer);
    });
  samples.add(took);
}

// The same calls through libpq.
void FloorRound(FloorPool &pool, const Owner &owner, std::latch &start, Samples &samples) {
  std::array<double, kPages> took;
  took.fill(-1);
  start.arrive_and_wait();
  try {
    std::string token;
    took[SignInPage] = secondsOf([&] {
      const auto in = pool.use([&](PgConnection &db) {
        return db.rows("CALL tsy.owner_sign_in(\"@BianHao\" => $1, \"@Key\" => $2, \"@Address\" => $3)",
                       {owner.shop, owner.key, owner.address});
      });
      if (in.size() == 1 && in[0][0] == "1")
        token = in[0][1];
    });
    if (token.empty()) {
      samples.error("floor sign-in");
      return;
    }
    for (int page = HomePage; page < kPages; ++page)
      took[size_t(page)] = secondsOf([&] {
        const auto session = pool.use([&](PgConnection &db) {
          return db.rows("SELECT * FROM tsy.owner_session(\"@Token\" => $1)", {token});
        });
        if (session.size() != 1) {
          samples.error("floor session");
          return;
        }
        const std::vector<std::string> values{token, kMonthFrom, kMonthTo, "0",
                                              std::to_string(kSalesPerPage)};
        for (const PageCall &call : kPageCalls[page])
          pool.use([&](PgConnection &db) {
            return db.rows(call.sql, std::vector<std::string>(values.begin(), values.begin() + call.params));
          });
      });
  } catch (const std::exception &e) {
    samples.error(std::string("floor: ") + e.what());
    return;
  }
  samples.add(took);
}

template <typename Round> void RunRound(const std::vector<Owner> &owners, Samples &samples, Round &&round) {
  std::latch start(std::ptrdiff_t(owners.size()));
  std::vector<std::thread> threads;
  threads.reserve(owners.size());
  for (const Owner &owner : owners)
    threads.emplace_back([&, owner] { round(owner, start, samples); });
  for (std::thread &thread : threads)
    thread.join();
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t index = size_t(std::max(0.0, std::ceil(p * double(values.size())) - 1));
  return values[std::min(index, values.size() - 1)];
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;
  LoopbackPgServer server;
  if (!server.start()) {
    std::printf("no PostgreSQL server for the web pages' benchmark\n");
    return 1;
  }
  Samples program, floor, warmUp;
  int rounds = 0;
  try {
    PgConnection admin(server.settings(), "postgres", QString());
    std::printf("the server's shops:\n");
    std::fflush(stdout);
    std::vector<Owner> owners = MakeShops(server.settings(), admin);
    // Owners come in no order of shops: those of one shop sign in one after
    // the other (the server counts a shop's failed sign-ins), so five
    // neighbours of one shop would make a queue of their own.
    std::shuffle(owners.begin(), owners.end(), std::mt19937(20));
    WebQuery web(server.settings(), server.webPassword());
    FloorPool pool(server.settings(), server.webPassword(), kDbConnections);
    auto programRound = [&](const Owner &owner, std::latch &start, Samples &samples) {
      ProgramRound(web.port(), owner, start, samples);
    };
    auto floorRound = [&](const Owner &owner, std::latch &start, Samples &samples) {
      FloorRound(pool, owner, start, samples);
    };
    RunRound(owners, warmUp, floorRound);
    RunRound(owners, warmUp, programRound);
    std::printf(
        "%zu owners of %d shops at once, up to %d rounds of each; tsy-webquery with %d threads and %d "
        "connections, the floor on %d...\n",
        owners.size(), kShops, kRounds, kProgramThreads, kDbConnections, kDbConnections);
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    for (; rounds < kRounds && clock.elapsed() < kBudgetSeconds * 1000; ++rounds) {
      Samples programRun, floorRun;
      if (rounds % 2 == 0) {
        RunRound(owners, floorRun, floorRound);
        RunRound(owners, programRun, programRound);
      } else {
        RunRound(owners, programRun, programRound);
        RunRound(owners, floorRun, floorRound);
      }
      std::printf("  round %2d: 95th percentile of every request %6.1f ms, floor %6.1f ms\n", rounds + 1,
                  Percentile(programRun.all(), 0.95) * 1e3, Percentile(floorRun.all(), 0.95) * 1e3);
      std::fflush(stdout);
      program.merge(programRun);
      floor.merge(floorRun);
    }
    // Sessions of the rounds are left to expire; the floor's and the program's are alike.
  } catch (const std::exception &e) {
    std::printf("the web pages' benchmark failed: %s\n", e.what());
    return 1;
  }

  std::printf("\nmachine load %s; %d rounds\n", qPrintable(MachineLoad()), rounds);
  std::printf("%-18s %21s %21s %17s\n", "page", "program median/p95", "floor median/p95", "x floor med/p95");
  bool met = program.errorCount() == 0;
  for (int page = 0; page < kPages; ++page) {
    const auto &work = program.seconds[size_t(page)], &base = floor.seconds[size_t(page)];
    const double medianMs = median(work) * 1e3, p95Ms = Percentile(work, 0.95) * 1e3;
    const double floorMedianMs = median(base) * 1e3, floorP95Ms = Percentile(base, 0.95) * 1e3;
    met = met && p95Ms < kTargetP95Ms;
    std::printf("%-18s %9.1f ms %7.1f ms %9.1f ms %7.1f ms %7.2fx %7.2fx\n", kPageNames[page], medianMs,
                p95Ms, floorMedianMs, floorP95Ms, medianMs / floorMedianMs, p95Ms / floorP95Ms);
  }
  std::printf("errors: program %d%s, floor %d%s, warm-up %d%s\n", program.errorCount(),
              program.errorText().c_str(), floor.errorCount(), floor.errorText().c_str(), warmUp.errorCount(),
              warmUp.errorText().c_str());
  std::printf("target: every page under %.0f ms at the 95th percentile, no error: %s\n", kTargetP95Ms,
              met ? "met" : "MISSED");
  return 0;
}
