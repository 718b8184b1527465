#pragma once
// The test server's side of a test: where the throw-away PostgreSQL cluster
// listens (the environment the test fixture sets), and a superuser
// connection over its socket to make shop accounts and read what the
// program wrote; or a connection as one of the server's logins, to do what
// anyone who knows its password could.

#include "sync/RemoteServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_conn;

// The settings that reach the test server as the application's login;
// empty host when the tests run without it.
RemoteSettings TestServerSettings();

class PgAdmin {
public:
  PgAdmin();
  // As the login of `login` (user and password), on the test server.
  explicit PgAdmin(const RemoteSettings &login);
  ~PgAdmin();
  PgAdmin(const PgAdmin &) = delete;
  PgAdmin &operator=(const PgAdmin &) = delete;

  // Runs one statement with text parameters; the rows as texts (NULL as a
  // null QString). Fails the test on an error.
  QList<QStringList> rows(const QString &sql, const QList<QVariant> &params = {});
  QString value(const QString &sql, const QList<QVariant> &params = {});
  void exec(const QString &sql, const QList<QVariant> &params = {}) { rows(sql, params); }

  // A new shop account with a number of its own, so tests may run side by
  // side on one server.
  QString newShop(const QString &pwd, int flag = 1);

private:
  void open(const RemoteSettings &settings);

  pg_conn *conn_ = nullptr;
};
