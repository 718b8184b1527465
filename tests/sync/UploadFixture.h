/*
 * Sets up one shop per test: SetUp skips without a test server and otherwise creates the local
 * database, a job connection on it and a fresh shop account. It then opens and logs in the remote
 * connection and builds the upload context over all of these. Tests run one table's upload through
 * step(), then check the outcome through db (local) and admin (server). The context's stop check
 * reads the stop field at each call, and its status sink appends to texts before calling onStatus,
 * so a test can react to a given progress text while a step runs.
 */
#pragma once
// A shop's database file, its own account on the test server, and the
// upload's context over both: the local side through a job connection as the
// upload thread has it, the server side as the application's login.

#include "data/Db.h"
#include "members/JobConnection.h"
#include "sync/RemoteServer.h"
#include "sync/UploadSteps.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/TestHome.h"
#include "tests/sync/PgAdmin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class UploadFixture : public ::testing::Test {
protected:
  static constexpr const char *kPwd = "query-pw";

  // The shop has to exist before openRemote logs in as it. The context keeps references to local,
  // remote and this, and it is declared after them, so it is destroyed first.
  void SetUp() override {
    if (TestServerSettings().host.isEmpty())
      GTEST_SKIP() << "the test server is not running (TSY_TEST_PGHOST)";
    admin = std::make_unique<PgAdmin>();
    db = home.createDatabase();
    local = std::make_unique<JobConnection>(home.dbFile(), TestHome::defaultKey());
    shop = admin->newShop(QString::fromLatin1(kPwd));
    openRemote();
    context = std::make_unique<UploadContext>(UploadContext{*local, remote, shop, [this] { return stop; },
                                                            [this](const QString &text) {
                                                              texts << text;
                                                              if (onStatus)
                                                                onStatus(text);
                                                            }});
  }

  // Also used after a kill, timeout or cancel has closed the connection; a login result of 1 means
  // the account is known and open.
  void openRemote() {
    remote.open(TestServerSettings());
    ASSERT_EQ(remote.login(shop, QString::fromLatin1(kPwd)), 1);
  }

  // Looks the name up in the default table list. An unknown name records a failure and returns an
  // empty table.
  static UploadTable tableNamed(const QString &name) {
    for (const UploadTable &table : UploadTables(UploadOptions{}))
      if (table.name == name)
        return table;
    ADD_FAILURE() << "no uploaded table " << name.toStdString();
    return {};
  }

  StepResult step(const QString &name) { return UploadTableStep(*context, tableNamed(name)); }

  // Both loops walk the same map in key order, so names and placeholders line up. The return value
  // is the new row's ID, e.g. 1 for the first row of an empty table.
  qint64 insertRow(const QString &table, const QVariantMap &values) {
    QStringList names, params;
    for (auto it = values.begin(); it != values.end(); ++it)
      names << it.key(), params << QLatin1Char(':') + it.key();
    Query insert(*db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    for (auto it = values.begin(); it != values.end(); ++it)
      insert.bind(QLatin1Char(':') + it.key(), it.value());
    insert.exec();
    return db->lastInsertId();
  }

  // n sales with IDs from 1, not yet uploaded.
  void insertSales(int n) {
    // One transaction for all rows; Flag 0 marks them as waiting for upload.
    Transaction transaction(*db);
    Query insert(*db, QStringLiteral("INSERT INTO Sell (SellNum, ShuLiang, JinE, SellDt, WuPin, Flag) "
                                     "VALUES (:SellNum, 1, 12.5, '2024-05-10 10:00:00', '茶杯', 0)"));
    for (int i = 1; i <= n; ++i)
      insert.bind(QStringLiteral(":SellNum"), i).exec();
    transaction.commit();
  }

  void execLocal(const QString &sql) { db->exec(sql); }
  // -99 on no row, so a missing row can never pass for a flag of -1, 0 or 1.
  int localInt(const QString &sql) {
    Query query(*db, sql);
    return query.next() ? query.value(0).toInt() : -99;
  }
  int flagOf(const QString &table, qint64 id) {
    return localInt(QStringLiteral("SELECT Flag FROM %1 WHERE ID = %2").arg(table).arg(id));
  }

  // The shop's rows of a table on the server, by ID, as JSON objects with
  // lower-case keys.
  QMap<qint64, QJsonObject> serverRows(const QString &table) {
    // to_jsonb gives column names in lower case, and the table becomes tsy.orv_ plus its name in
    // lower case, e.g. "Sell" gives tsy.orv_sell.
    QMap<qint64, QJsonObject> rows;
    for (const QStringList &row :
         admin->rows(QStringLiteral("SELECT id, to_jsonb(t) FROM tsy.orv_%1 t WHERE shop = $1 ORDER BY id")
                         .arg(table.toLower()),
                     {shop}))
      rows.insert(row[0].toLongLong(), QJsonDocument::fromJson(row[1].toUtf8()).object());
    return rows;
  }
  int serverCount(const QString &table) { return int(serverRows(table).size()); }

  TestHome home;
  std::unique_ptr<Db> db;
  std::unique_ptr<PgAdmin> admin;
  std::unique_ptr<JobConnection> local;
  RemoteServer remote;
  QString shop;
  std::unique_ptr<UploadContext> context;
  // Read by the context's stop check at each call, so setting it from onStatus takes effect during
  // the running step.
  bool stop = false;
  QStringList texts;
  // Called synchronously from the status sink, after the text is recorded.
  std::function<void(const QString &)> onStatus;
};
