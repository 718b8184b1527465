/*
 * Runs libpq statements against the throw-away test server, either as the postgres superuser with
 * no password or as a given login. TestServerSettings reads host, port and database from the
 * environment and fixes the application's login and timeouts. rows is the single path for
 * statements: value takes its first cell and exec drops the result. Connection and statement
 * errors become gtest failures rather than exceptions, so a test goes on with empty results.
 * newShop registers a random 8-hex-digit number through tsy.add_shop.
 */
#include "tests/sync/PgAdmin.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <vector>

RemoteSettings TestServerSettings() {
  RemoteSettings settings;
  settings.host = qEnvironmentVariable("TSY_TEST_PGHOST");
  // Unset or non-numeric, the port reads as 0.
  settings.port = qEnvironmentVariableIntValue("TSY_TEST_PGPORT");
  settings.dbName = qEnvironmentVariable("TSY_TEST_PGDATABASE", QStringLiteral("tsyquery"));
  settings.user = QStringLiteral("tsy_app");
  settings.password = QStringLiteral("tsy_app_test");
  // 5 seconds to connect and 20 seconds per call.
  settings.connectTimeoutS = 5;
  settings.callTimeoutMs = 20000;
  return settings;
}

PgAdmin::PgAdmin() {
  RemoteSettings superuser = TestServerSettings();
  superuser.user = QStringLiteral("postgres");
  superuser.password.clear();
  open(superuser);
}

PgAdmin::PgAdmin(const RemoteSettings &login) { open(login); }

void PgAdmin::open(const RemoteSettings &settings) {
  // values points into these arrays, so they must live until PQconnectdbParams returns; they do,
  // to the end of open.
  const QByteArray host = settings.host.toUtf8(), port = QByteArray::number(settings.port),
                   db = settings.dbName.toUtf8(), user = settings.user.toUtf8(),
                   password = settings.password.toUtf8();
  // Both arrays end with nullptr as libpq requires. expand_dbname 0 makes dbname a plain name,
  // never parsed as a connection string.
  const char *keywords[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
  const char *values[] = {host.constData(),     port.constData(), db.constData(), user.constData(),
                          password.constData(), "UTF8",           nullptr};
  // libpq returns a connection object even when connecting fails, so the destructor frees conn_ in
  // either case.
  conn_ = PQconnectdbParams(keywords, values, 0);
  if (PQstatus(conn_) != CONNECTION_OK)
    ADD_FAILURE() << user.constData() << " connection: " << PQerrorMessage(conn_);
}

PgAdmin::~PgAdmin() { PQfinish(conn_); }

QList<QStringList> PgAdmin::rows(const QString &sql, const QList<QVariant> &params) {
  std::vector<QByteArray> texts;
  std::vector<const char *> values;
  // Reserving up front means push_back never reallocates, so the constData pointers already stored
  // in values stay valid. A null QVariant is sent as SQL NULL.
  texts.reserve(params.size());
  for (const QVariant &param : params) {
    texts.push_back(param.toString().toUtf8());
    values.push_back(param.isNull() ? nullptr : texts.back().constData());
  }
  // Null types, lengths and formats make every parameter text with a server-inferred type; result
  // format 0 asks for text.
  PGresult *result = PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                  nullptr, nullptr, 0);
  QList<QStringList> rows;
  const ExecStatusType status = PQresultStatus(result);
  // Both row results and plain command results count as success. Anything else fails the test and
  // returns no rows.
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(result);
  } else {
    for (int r = 0; r < PQntuples(result); ++r) {
      QStringList row;
      for (int c = 0; c < PQnfields(result); ++c)
        row << (PQgetisnull(result, r, c) ? QString() : QString::fromUtf8(PQgetvalue(result, r, c)));
      rows << row;
    }
  }
  PQclear(result);
  return rows;
}

QString PgAdmin::value(const QString &sql, const QList<QVariant> &params) {
  const QList<QStringList> all = rows(sql, params);
  // Empty when there is no row or the row has no columns; a NULL first cell gives a null QString.
  return all.isEmpty() || all.first().isEmpty() ? QString() : all.first().first();
}

QString PgAdmin::newShop(const QString &pwd, int flag) {
  // generate() gives 32 random bits, printed as 8 zero-padded hex digits in upper case, e.g.
  // 0xAB12CD becomes "00AB12CD".
  const QString shop =
      QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')).toUpper();
  exec(QStringLiteral("SELECT tsy.add_shop($1, $2, $3::int, 'test shop')"), {shop, pwd, flag});
  return shop;
}
