// The upload to the online-query server on a PostgreSQL server on loopback:
//   upload: 100,000 new sale rows sent by the upload's steps (one call of
//           insert_Sell_1 per row, each row marked when the server
//           confirmed it), against the same rows read from the database and
//           sent by COPY: rows per second and the ratio;
//   idle:   a poll cycle with nothing to send, the fifteen counts on the
//           five-year shop (bench/FiveYearShop.h), against the same counts
//           on the raw C API;
//   till:   the till's five-line cash sale (SaveSell) while the upload thread
//           sends a backlog of sales from the same file, against the same
//           save with the thread paused.
//
// The server: TSY_BENCH_PGHOST (a socket folder or host), TSY_BENCH_PGPORT,
// TSY_BENCH_APP_PASSWORD (of tsy_app) name one made by server/setup, whose
// superuser postgres logs in without a password from here; without them the
// benchmark starts a throw-away one with tests/server/pg_cluster.sh and
// removes it afterwards.
#include "bench/BenchShop.h"
#include "bench/BenchSupport.h"
#include "bench/FiveYearShop.h"
#include "bench/LoopbackPgServer.h"
#include "common/SyncState.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "members/JobConnection.h"
#include "sync/RemoteServer.h"
#include "sync/ShopAccount.h"
#include "sync/SyncData.h"
#include "sync/UploadSteps.h"
#include "till/SaleLines.h"
#include "till/SaleNumbers.h"
#include "till/SaveSell.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

using namespace bench;

constexpr int kUploadRows = 100000;
constexpr double kUploadRowsPerSecond = 5000;
constexpr double kUploadTarget = 3.0;
constexpr double kIdleLimitMs = 50;
constexpr double kIdleTarget = 3.0;
constexpr double kTillTarget = 1.10;
const QString kShop = QStringLiteral("BE0C0001");
const QString kQueryPwd = QStringLiteral("bench-pw");

// ------------------------------------------------------------ the server

// The superuser's connection: the shop's account, the floor's COPY, and
// emptying the shop's rows between runs.
class Admin {
public:
  explicit Admin(const RemoteSettings &server) {
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     db = server.dbName.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", nullptr};
    const char *values[] = {host.constData(), port.constData(), db.constData(), "postgres", nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK)
      throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~Admin() { PQfinish(conn_); }
  void exec(const char *sql, const QList<QByteArray> &params = {}) {
    std::vector<const char *> values;
    for (const QByteArray &p : params)
      values.push_back(p.constData());
    PGresult *result =
        PQexecParams(conn_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result);
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(error);
  }
  // Sends the text rows by COPY into a table like the shop's.
  void copy(const QByteArray &rows) {
    exec("BEGIN");
    exec("CREATE TEMP TABLE bench_sell (LIKE tsy.orv_sell) ON COMMIT DROP");
    PGresult *result = PQexec(conn_, "COPY bench_sell FROM STDIN");
    PQclear(result);
    if (PQputCopyData(conn_, rows.constData(), int(rows.size())) != 1 || PQputCopyEnd(conn_, nullptr) != 1)
      throw std::runtime_error(PQerrorMessage(conn_));
    while ((result = PQgetResult(conn_))) {
      const bool failed = PQresultStatus(result) != PGRES_COMMAND_OK;
      PQclear(result);
      if (failed)
        throw std::runtime_error(PQerrorMessage(conn_));
    }
    exec("COMMIT");
  }

private:
  PGconn *conn_ = nullptr;
};

UploadTable SellTable() {
  for (const UploadTable &table : UploadTables(UploadOptions{}))
    if (table.name == QLatin1String("Sell"))
      return table;
  throw std::runtime_error("no Sell step");
}

void InsertSales(Db &db, int n) {
  Transaction transaction(db);
  Query insert(db,
               "INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, BeiZhu, Seller, WuPin, GeZi, KeHu, "
               "WuPinNum, ZheKou, YuanDanJia, KeHuID, Pwd, Flag, JieSuan, HuiYuanKaHao, ZhiFuShouDuan) "
               "VALUES (:SellNum, 2, 25.5, '2024-05-10 10:00:00', '', '管理员', '手工皂', 'A0012', '格主7', "
               "'TSY-000123', 10, 12.75, 7, 'K7', 0, 0, '', '现金')");
  for (int i = 1; i <= n; ++i)
    insert.bind(":SellNum", i / 3 + 1).exec();
  transaction.commit();
}

// ------------------------------------------------------------ upload

// The floor: the same rows read from the database and sent by COPY, with
// the shop and the ID in front as the server's table has them.
void CopyFloor(sqlite3 *raw, Admin &admin, const UploadTable &table) {
  QByteArray rows;
  RawStatement read(raw, QStringLiteral("SELECT ID, %1 FROM Sell").arg(table.fields.join(",")));
  const int columns = int(table.fields.size()) + 1;
  while (read.step()) {
    rows += kShop.toUtf8();
    for (int c = 0; c < columns; ++c) {
      rows += '\t';
      if (sqlite3_column_type(read.get(), c) == SQLITE_NULL)
        rows += "\\N";
      else
        rows += read.columnText(c);
    }
    rows += '\n';
  }
  admin.copy(rows);
}

void UploadAll(UploadContext &context, const UploadTable &table) {
  while (WaitingRows(context.local, table) > 0)
    if (UploadTableStep(context, table) != StepResult::Done)
      throw std::runtime_error("the upload step failed");
}

void BenchUpload(const RemoteSettings &server, Admin &admin, Figure &figure) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/TSYData.mdb";
  Db db;
  db.open(file, kShopKey);
  CreateSchema(db);
  InsertSales(db, kUploadRows);

  JobConnection local(file, kShopKey);
  RemoteServer remote;
  remote.open(server);
  if (remote.login(kShop, kQueryPwd) != 1)
    throw std::runtime_error("the bench shop cannot log in");
  UploadContext context{local, remote, kShop, [] { return false; }, [](const QString &) {}};
  const UploadTable table = SellTable();
  const int runs = qEnvironmentVariableIntValue("TSY_BENCH_UPLOAD_RUNS") > 0
                       ? qEnvironmentVariableIntValue("TSY_BENCH_UPLOAD_RUNS")
                       : 3;
  for (int run = 0; run < runs; ++run) {
    db.exec("UPDATE Sell SET Flag = 0");
    admin.exec("DELETE FROM tsy.orv_sell WHERE shop = $1", {kShop.toUtf8()});
    timeAlternating(
        run, figure, [&] { CopyFloor(db.handle(), admin, table); }, [&] { UploadAll(context, table); });
    std::printf("  run %d: %.0f rows/s uploaded, %.0f rows/s by COPY\n", run + 1,
                kUploadRows / figure.work.back(), kUploadRows / figure.floor.back());
    std::fflush(stdout);
  }
}

// ------------------------------------------------------------ idle pass

void BenchIdle(Figure &figure) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/TSYData.mdb";
  if (!QFile::copy(CachedYearsShop(), file))
    throw std::runtime_error("no copy of the five-year shop");
  const UploadOptions all;
  const QList<UploadTable> tables = PolledTables(all);
  {
    Db db;
    db.open(file, "vadrok", false);
    CreateSchemaIndexes(db);
    // Everything went up long ago.
    Transaction transaction(db);
    for (const UploadTable &table : tables)
      db.exec(QStringLiteral("UPDATE %1 SET Flag = 1 WHERE Flag < 1").arg(table.name));
    db.exec("DELETE FROM DeleteRecord");
    transaction.commit();
  }
  Db raw;
  raw.open(file, "vadrok", false);
  std::vector<std::unique_ptr<RawStatement>> counts;
  for (const UploadTable &table : tables)
    counts.push_back(std::make_unique<RawStatement>(
        raw.handle(), QStringLiteral("SELECT Count(ID) FROM %1 WHERE Flag < 1%2")
                          .arg(table.name, table.extraCondition.isEmpty()
                                               ? QString()
                                               : QStringLiteral(" AND ") + table.extraCondition)));
  counts.push_back(std::make_unique<RawStatement>(raw.handle(), "SELECT Count(ID) FROM DeleteRecord"));

  JobConnection local(file, "vadrok");
  int waiting = 0;
  for (int i = 0; i < 60; ++i) {
    timeAlternating(
        i, figure,
        [&] {
          for (auto &count : counts) {
            count->step();
            waiting += sqlite3_column_int(count->get(), 0);
            sqlite3_reset(count->get());
          }
        },
        [&] {
          for (const UploadTable &table : tables)
            waiting += WaitingRows(local, table);
          waiting += WaitingDeletions(local);
        });
  }
  if (waiting != 0)
    throw std::runtime_error("rows wait on an idle shop");
}

// ------------------------------------------------------------ the till while a pass runs

constexpr int kLinesPerSale = 5;
constexpr qint64 kTillUid = 1;

SellDue RingUp(Db &db, TillSale &sale, std::mt19937 &random) {
  sale.sellNum = GetNextSellNum(db);
  for (int line = 0; line < kLinesPerSale; ++line)
    AddWuPinToSell(db, ShopGoodsNum(int(random() % ShopGoods())), sale);
  return PrepareCheckout(db, sale);
}

void BenchTill(const RemoteSettings &server, Figure &figure) {
  QTemporaryDir dir;
  Db db;
  OpenShopCopy(dir.path(), db);
  // A backlog for the thread: the last 100,000 sale rows not yet sent.
  db.exec("UPDATE Sell SET Flag = 1 WHERE Flag < 1");
  db.exec("UPDATE Sell SET Flag = 0 WHERE ID > (SELECT max(ID) FROM Sell) - 100000");
  PublishShopAccount({kShop, kQueryPwd});
  ChangeSettings([&](ShopSettings &s) {
    s.SyncHuiYuanOn = s.SyncChongZhiJiLuOn = s.SyncJieSuanXSKOn = s.SyncShangHuoCheHuoOn = s.SyncZhangWuOn =
        true;
  });
  SyncThreadSettings settings;
  settings.remote = server;
  settings.localFile = db.path();
  settings.localKey = kShopKey;
  settings.pollMs = 50;
  TThreadQuery thread(settings);

  CurrentSession().userId = QString::number(kTillUid);
  CurrentSession().userName = "bench";
  ChangeSettings([&](ShopSettings &s) {
    s.CurHostID = "LocalHost";
    s.MoneyFormat = "0.#";
  });
  std::mt19937 random(17);
  TillSale sale;
  sale.seller = "bench";
  Query(db, "DELETE FROM SellTemp WHERE UID = :UID").bind(":UID", kTillUid).exec();
  // Blocks of sales with the thread paused (the floor) and sending, in turns.
  for (int block = 0; block < 12; ++block) {
    const bool sending = block % 2 == 1;
    if (sending)
      thread.Resume();
    else
      thread.Suspend();
    for (int i = 0; i < 60; ++i) {
      const SellDue due = RingUp(db, sale, random);
      const double seconds = secondsOf([&] {
        SaveSell(db, sale, due, SellPayment{kZhiFuXianJin, due.total, 0});
      });
      (sending ? figure.work : figure.floor).push_back(seconds);
    }
  }
  const bool ended = thread.Finished();
  const QString status = SyncStateText();
  thread.Terminate();
  thread.WaitFor();
  Query sent(db, "SELECT count(*) FROM Sell WHERE Flag = 1 AND ID > (SELECT max(ID) FROM Sell) - 100000");
  sent.next();
  std::printf("  the thread sent %d backlog rows meanwhile%s%s\n", sent.value(0).toInt(),
              ended ? ", then ended: " : "", ended ? qPrintable(status) : "");
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;
  LoopbackPgServer server;
  if (!server.start()) {
    std::printf("no PostgreSQL server for the upload benchmark\n");
    return 1;
  }
  Figure upload, idle, till;
  try {
    Admin admin(server.settings());
    admin.exec("SELECT tsy.add_shop($1, $2, 1, 'bench')", {kShop.toUtf8(), kQueryPwd.toUtf8()});
    std::printf("upload of %d sale rows:\n", kUploadRows);
    BenchUpload(server.settings(), admin, upload);
    BenchIdle(idle);
    BenchTill(server.settings(), till);
  } catch (const std::exception &e) {
    std::printf("the upload benchmark failed: %s\n", e.what());
    return 1;
  }
  std::printf("\nmachine load %s\n", qPrintable(MachineLoad()));
  const double rowsPerSecond = kUploadRows / median(upload.work);
  std::printf("%-46s %8.0f rows/s; target at least %.0f: %s\n", "upload of new sale rows", rowsPerSecond,
              kUploadRowsPerSecond, rowsPerSecond >= kUploadRowsPerSecond ? "met" : "MISSED");
  printFigure("upload of 100,000 sale rows", upload, kUploadTarget, 0, "the same rows by COPY");
  printFigure("idle poll, fifteen counts, five-year shop", idle, kIdleTarget, kIdleLimitMs);
  printFigure("save a five-line sale while a pass runs", till, kTillTarget, 0,
              "the save with the thread paused");
  return 0;
}
