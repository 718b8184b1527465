#include "sync/RemoteServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <vector>

namespace {

// How often a wait on the server looks at the cancel request. The wait ends
// at once when the server answers; this only bounds how late a cancel from
// another thread is noticed.
constexpr int kWaitSliceMs = 50;

// The function and parameter names come from the program's fixed lists; this
// check keeps anything else from being sent as a name.
bool IsPlainName(const QString &name) {
  static const QRegularExpression plain(QStringLiteral("^@?[A-Za-z_][A-Za-z0-9_]*$"));
  return plain.match(name).hasMatch();
}

QString Quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

std::string Text(const char *message) {
  QString text = QString::fromUtf8(message ? message : "");
  return text.trimmed().toStdString();
}

// A SQLSTATE that says the session is gone: class 08 (connection exception)
// and the shutdowns of class 57 (an administrator or a crash ended it).
bool IsConnectionState(const QString &state) {
  return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
         state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

} // namespace

struct RemoteServer::Impl {
  PGconn *conn = nullptr;
  int callTimeoutMs = 30000;
  // Set by cancel() on any thread; the wait of the call under way sees it
  // within a slice.
  std::atomic<bool> cancelled{false};

  void finish() {
    if (conn)
      PQfinish(conn);
    conn = nullptr;
  }

  [[noreturn]] void fail(RemoteError::Kind kind, const std::string &message, const QString &state = {}) {
    // After a time-out, a cancellation or a lost connection the session's
    // state is unknown: it is closed, and the next pass opens a new one.
    if (kind != RemoteError::Kind::Refused)
      finish();
    throw RemoteError(kind, message, state);
  }

  void checkUsable() {
    if (cancelled.load())
      fail(RemoteError::Kind::Cancelled, "the call was cancelled");
    if (!conn || PQstatus(conn) != CONNECTION_OK)
      fail(RemoteError::Kind::Connection, "no connection to the online-query server");
  }

  // Waits until the socket is ready for events, the deadline passes (false)
  // or cancel() is called (throws).
  bool waitFor(short events, const QElapsedTimer &clock, qint64 limitMs) {
    for (;;) {
      if (cancelled.load())
        return false;
      const qint64 left = limitMs - clock.elapsed();
      if (left <= 0)
        return false;
      pollfd fd{PQsocket(conn), events, 0};
      if (fd.fd < 0)
        fail(RemoteError::Kind::Connection, "the connection to the online-query server is closed");
      const int ready = ::poll(&fd, 1, int(std::min<qint64>(left, kWaitSliceMs)));
      if (ready > 0)
        return true;
      if (ready < 0 && errno != EINTR)
        fail(RemoteError::Kind::Connection, "waiting for the online-query server failed");
    }
  }

  // A call that ran out of time or was cancelled is left behind with its
  // connection, never answered by a cancel request: that request is a new
  // connection of its own, which could wait on a dead network. The server
  // ends the statement itself (statement_timeout) and notices the closed
  // connection.
  [[noreturn]] void abandonCall(const char *what) {
    if (cancelled.load())
      fail(RemoteError::Kind::Cancelled, "the call was cancelled");
    fail(RemoteError::Kind::Timeout, what);
  }

  // Sends one statement with text parameters of unknown type and returns its
  // single result, within the call time limit.
  PGresult *run(const QString &sql, const QList<QVariant> &values) {
    checkUsable();
    std::vector<QByteArray> texts;
    texts.reserve(values.size());
    std::vector<const char *> params;
    params.reserve(values.size());
    for (const QVariant &value : values) {
      if (value.isNull()) {
        texts.emplace_back();
        params.push_back(nullptr);
        continue;
      }
      texts.push_back(value.toString().toUtf8());
      params.push_back(texts.back().constData());
    }
    const QByteArray statement = sql.toUtf8();
    if (!PQsendQueryParams(conn, statement.constData(), int(params.size()), nullptr, params.data(), nullptr,
                           nullptr, 0))
      fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));

    QElapsedTimer clock;
    clock.start();
    while (int pending = PQflush(conn)) {
      if (pending < 0)
        fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
      if (!waitFor(POLLOUT | POLLIN, clock, callTimeoutMs))
        abandonCall("the call ran past its time limit");
      if (!PQconsumeInput(conn))
        fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
    }
    PGresult *result = nullptr;
    for (;;) {
      while (PQisBusy(conn)) {
        if (!waitFor(POLLIN, clock, callTimeoutMs))
          abandonCall("the call ran past its time limit");
        if (!PQconsumeInput(conn))
          fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
      }
      PGresult *next = PQgetResult(conn);
      if (!next)
        break;
      if (result)
        PQclear(result);
      result = next;
    }
    if (!result)
      fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
      return result;

    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const std::string message = Text(primary ? primary : PQresultErrorMessage(result));
    PQclear(result);
    if (cancelled.load())
      fail(RemoteError::Kind::Cancelled, message, state);
    if (state == QLatin1String("57014"))
      fail(RemoteError::Kind::Timeout, message, state);
    if (state.isEmpty() || IsConnectionState(state) || PQstatus(conn) != CONNECTION_OK)
      fail(RemoteError::Kind::Connection, message, state);
    fail(RemoteError::Kind::Refused, message, state);
  }
};

RemoteServer::RemoteServer() : impl_(std::make_unique<Impl>()) {}

RemoteServer::~RemoteServer() { close(); }

void RemoteServer::open(const RemoteSettings &settings) {
  close();
  impl_->cancelled = false;
  impl_->callTimeoutMs = settings.callTimeoutMs;

  // Each part is a keyword of its own: nothing typed into a setting can add
  // an option of its own to the connection.
  const QByteArray host = settings.host.toUtf8();
  const QByteArray port = QByteArray::number(settings.port);
  const QByteArray dbName = settings.dbName.toUtf8();
  const QByteArray user = settings.user.toUtf8();
  const QByteArray password = settings.password.toUtf8();
  const QByteArray timeout = QByteArray::number(qMax(1, settings.connectTimeoutS));
  // The server holds each statement to the same limit as the client, so a
  // call the client gave up on does not run on there.
  const QByteArray options = "-c statement_timeout=" + QByteArray::number(qMax(1, settings.callTimeoutMs));
  const char *keywords[] = {"host",     "port",            "dbname",           "user",            "password",
                            "connect_timeout", "application_name", "client_encoding", "options", nullptr};
  const char *values[] = {host.constData(),     port.constData(),    dbName.constData(), user.constData(),
                          password.constData(), timeout.constData(), "TSYManager",       "UTF8",
                          options.constData(),  nullptr};

  impl_->conn = PQconnectStartParams(keywords, values, 0);
  if (!impl_->conn)
    throw RemoteError(RemoteError::Kind::Connection, "out of memory");
  if (PQstatus(impl_->conn) == CONNECTION_BAD)
    impl_->fail(RemoteError::Kind::Connection, Text(PQerrorMessage(impl_->conn)));

  // The connection is made step by step so that cancel() and the time limit
  // reach it as they reach a call.
  QElapsedTimer clock;
  clock.start();
  const qint64 limitMs = qint64(qMax(1, settings.connectTimeoutS)) * 1000;
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (polling != PGRES_POLLING_OK) {
    if (polling == PGRES_POLLING_FAILED)
      impl_->fail(RemoteError::Kind::Connection, Text(PQerrorMessage(impl_->conn)));
    const short events = polling == PGRES_POLLING_READING ? POLLIN : POLLOUT;
    if (!impl_->waitFor(events, clock, limitMs)) {
      if (impl_->cancelled.load())
        impl_->fail(RemoteError::Kind::Cancelled, "the connection was cancelled");
      impl_->fail(RemoteError::Kind::Connection, "timeout expired while connecting to the online-query server");
    }
    polling = PQconnectPoll(impl_->conn);
  }
  // Sending never blocks either: a full socket is waited on in the poll loop.
  if (PQsetnonblocking(impl_->conn, 1) != 0)
    impl_->fail(RemoteError::Kind::Connection, Text(PQerrorMessage(impl_->conn)));
}

void RemoteServer::close() { impl_->finish(); }

bool RemoteServer::isOpen() const { return impl_->conn && PQstatus(impl_->conn) == CONNECTION_OK; }

int RemoteServer::login(const QString &bianHao, const QString &pwd) {
  return call(QStringLiteral("shop_login"), {{QStringLiteral("@BIANHAO"), bianHao}, {QStringLiteral("@Pwd"), pwd}});
}

QStringList RemoteServer::parameterNames(const QString &function) {
  // The first function of that name (the server defines each once), its
  // names in their order.
  PGresult *result = impl_->run(QStringLiteral("SELECT u.name FROM (SELECT p.proargnames FROM pg_proc p "
                                               "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                               "WHERE n.nspname = 'tsy' AND p.proname = $1 ORDER BY p.oid LIMIT 1) f, "
                                               "unnest(f.proargnames) WITH ORDINALITY AS u(name, ord) ORDER BY u.ord"),
                                {function});
  QStringList names;
  for (int row = 0; row < PQntuples(result); ++row)
    names << QString::fromUtf8(PQgetvalue(result, row, 0));
  PQclear(result);
  return names;
}

int RemoteServer::call(const QString &function, const RemoteArguments &arguments) {
  if (!IsPlainName(function))
    throw RemoteError(RemoteError::Kind::Refused, "not a function name: " + function.toStdString());
  QStringList named;
  QList<QVariant> values;
  for (const auto &[name, value] : arguments) {
    if (!IsPlainName(name))
      throw RemoteError(RemoteError::Kind::Refused, "not a parameter name: " + name.toStdString());
    named << Quoted(name) + QStringLiteral(" => $") + QString::number(values.size() + 1);
    values << value;
  }
  PGresult *result = impl_->run(
      QStringLiteral("SELECT tsy.") + Quoted(function) + QLatin1Char('(') + named.join(QStringLiteral(", ")) +
          QLatin1Char(')'),
      values);
  bool ok = PQntuples(result) == 1 && PQnfields(result) == 1 && !PQgetisnull(result, 0, 0);
  const int value = ok ? QByteArray(PQgetvalue(result, 0, 0)).toInt(&ok) : 0;
  PQclear(result);
  if (!ok)
    throw RemoteError(RemoteError::Kind::Refused, "the function " + function.toStdString() +
                                                      " did not return an integer");
  return value;
}

int RemoteServer::backendPid() const { return impl_->conn ? PQbackendPID(impl_->conn) : 0; }

void RemoteServer::cancel() { impl_->cancelled = true; }
