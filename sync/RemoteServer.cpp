#include "sync/RemoteServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <optional>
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

  // The values as libpq takes them: texts, NULL for a null value.
  struct TextParams {
    explicit TextParams(const QList<QVariant> &values) {
      texts.reserve(values.size());
      pointers.reserve(values.size());
      for (const QVariant &value : values) {
        texts.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
        pointers.push_back(value.isNull() ? nullptr : texts.back().constData());
      }
    }
    int count() const { return int(pointers.size()); }
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
  };

  // Queues one statement with text parameters of unknown type, so the
  // server casts each to the type the function declares.
  void send(const QString &sql, const QList<QVariant> &values) {
    const TextParams params(values);
    const QByteArray statement = sql.toUtf8();
    if (!PQsendQueryParams(conn, statement.constData(), params.count(), nullptr, params.pointers.data(), nullptr,
                           nullptr, 0))
      fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
  }

  void sendPrepared(const QList<QVariant> &values) {
    const TextParams params(values);
    if (!PQsendQueryPrepared(conn, "", params.count(), params.pointers.data(), nullptr, nullptr, 0))
      fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
  }

  // What a failed result means: a refusal of this call, or the end of the
  // pass (the connection, a time-out, a cancel).
  RemoteError errorOf(const PGresult *result) {
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const std::string message = Text(primary ? primary : PQresultErrorMessage(result));
    if (cancelled.load())
      return RemoteError(RemoteError::Kind::Cancelled, message, state);
    if (state == QLatin1String("57014"))
      return RemoteError(RemoteError::Kind::Timeout, message, state);
    if (state.isEmpty() || IsConnectionState(state) || PQstatus(conn) != CONNECTION_OK)
      return RemoteError(RemoteError::Kind::Connection, message, state);
    return RemoteError(RemoteError::Kind::Refused, message, state);
  }

  [[noreturn]] void fail(const RemoteError &error) { fail(error.kind, error.what(), error.sqlState); }

  // Sends what is queued as far as the socket takes it and reads what has
  // arrived; true while queued bytes remain.
  bool pump() {
    const int pending = PQflush(conn);
    if (pending < 0 || !PQconsumeInput(conn))
      fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
    return pending > 0;
  }

  // Waits, within the call's time limit from clock, until a result can be
  // taken without blocking.
  void awaitResult(const QElapsedTimer &clock) {
    bool unsent = pump();
    while (PQisBusy(conn)) {
      if (!waitFor(unsent ? POLLIN | POLLOUT : POLLIN, clock, callTimeoutMs))
        abandonCall("the call ran past its time limit");
      unsent = pump();
    }
  }

  // In a pipeline: the next result, then the end of it and, when the call
  // has one, its sync point.
  PGresult *takePipelined(const QElapsedTimer &clock, bool withSync) {
    awaitResult(clock);
    PGresult *result = PQgetResult(conn);
    if (!result)
      fail(RemoteError::Kind::Connection, Text(PQerrorMessage(conn)));
    awaitResult(clock);
    bool inOrder = PQgetResult(conn) == nullptr;
    if (inOrder && withSync) {
      awaitResult(clock);
      PGresult *sync = PQgetResult(conn);
      inOrder = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
      PQclear(sync);
    }
    if (!inOrder) {
      PQclear(result);
      fail(RemoteError::Kind::Connection, "the server's answers came out of order");
    }
    return result;
  }

  // Runs one statement and returns its single result.
  PGresult *run(const QString &sql, const QList<QVariant> &values) {
    checkUsable();
    send(sql, values);
    QElapsedTimer clock;
    clock.start();
    PGresult *result = nullptr;
    for (;;) {
      awaitResult(clock);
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
    const RemoteError error = errorOf(result);
    PQclear(result);
    fail(error);
  }
};

namespace {

QString CallStatement(const QString &function, const RemoteArguments &arguments, QList<QVariant> &values) {
  if (!IsPlainName(function))
    throw RemoteError(RemoteError::Kind::Refused, "not a function name: " + function.toStdString());
  QStringList named;
  for (const auto &[name, value] : arguments) {
    if (!IsPlainName(name))
      throw RemoteError(RemoteError::Kind::Refused, "not a parameter name: " + name.toStdString());
    named << Quoted(name) + QStringLiteral(" => $") + QString::number(values.size() + 1);
    values << value;
  }
  return QStringLiteral("SELECT tsy.") + Quoted(function) + QLatin1Char('(') +
         named.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The function's integer result, if the result holds one.
std::optional<int> IntegerOf(const PGresult *result) {
  if (PQntuples(result) != 1 || PQnfields(result) != 1 || PQgetisnull(result, 0, 0))
    return std::nullopt;
  bool ok = false;
  const int value = QByteArray(PQgetvalue(result, 0, 0)).toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

RemoteError NoInteger(const QString &function) {
  return RemoteError(RemoteError::Kind::Refused,
                     "the function " + function.toStdString() + " did not return an integer");
}

} // namespace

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
  const char *keywords[] = {"host",
                            "port",
                            "dbname",
                            "user",
                            "password",
                            "connect_timeout",
                            "application_name",
                            "client_encoding",
                            "options",
                            nullptr};
  const char *values[] = {host.constData(),     port.constData(),
                          dbName.constData(),   user.constData(),
                          password.constData(), timeout.constData(),
                          "TSYManager",         "UTF8",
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
      impl_->fail(RemoteError::Kind::Connection,
                  "timeout expired while connecting to the online-query server");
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
  // A procedure that commits the try before it answers: called on its own,
  // never inside a transaction block (where it fails).
  PGresult *result =
      impl_->run(QStringLiteral("CALL tsy.shop_login(\"@BIANHAO\" => $1, \"@Pwd\" => $2)"), {bianHao, pwd});
  const std::optional<int> value = IntegerOf(result);
  PQclear(result);
  if (!value)
    throw NoInteger(QStringLiteral("shop_login"));
  return *value;
}

QStringList RemoteServer::parameterNames(const QString &function) {
  // The first function of that name (the server defines each once), its
  // names in their order.
  PGresult *result =
      impl_->run(QStringLiteral("SELECT u.name FROM (SELECT p.proargnames FROM pg_proc p "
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
  QList<QVariant> values;
  const QString sql = CallStatement(function, arguments, values);
  PGresult *result = impl_->run(sql, values);
  const std::optional<int> value = IntegerOf(result);
  PQclear(result);
  if (!value)
    throw NoInteger(function);
  return *value;
}

QList<RemoteServer::Row> RemoteServer::rows(const QString &function, const RemoteArguments &arguments) {
  QList<QVariant> values;
  // "SELECT tsy.f(...)" becomes "SELECT * FROM tsy.f(...)": one column per
  // column of the function's result.
  const QString sql =
      QStringLiteral("SELECT * FROM ") + CallStatement(function, arguments, values).mid(int(qstrlen("SELECT ")));
  PGresult *result = impl_->run(sql, values);
  QStringList names;
  for (int column = 0; column < PQnfields(result); ++column)
    names << QString::fromUtf8(PQfname(result, column));
  QList<Row> rows;
  rows.reserve(PQntuples(result));
  for (int row = 0; row < PQntuples(result); ++row) {
    Row values;
    for (int column = 0; column < names.size(); ++column)
      values.insert(names[column], PQgetisnull(result, row, column)
                                       ? QVariant()
                                       : QVariant(QString::fromUtf8(PQgetvalue(result, row, column))));
    rows << values;
  }
  PQclear(result);
  return rows;
}

void RemoteServer::callEach(const QString &function, const QList<RemoteArguments> &calls,
                            const std::function<bool(int, const Reply &)> &onReply) {
  if (calls.isEmpty())
    return;
  QList<QList<QVariant>> values(calls.size());
  QStringList statements;
  for (int i = 0; i < calls.size(); ++i)
    statements << CallStatement(function, calls[i], values[i]);

  Impl &d = *impl_;
  d.checkUsable();
  // Each call is followed by its own sync point, so it is a transaction of
  // its own: a refused call takes no other with it.
  if (!PQenterPipelineMode(d.conn))
    d.fail(RemoteError::Kind::Connection, Text(PQerrorMessage(d.conn)));
  int sent = 0, answered = 0;
  bool sending = true;
  std::exception_ptr replyFailed;
  QElapsedTimer clock; // the time since the last answer
  clock.start();
  // Calls of one function with the same names share one statement, parsed
  // once (as the unnamed statement, replaced by the next one).
  const bool shared = statements.count(statements.first()) == statements.size();
  if (shared) {
    const QByteArray statement = statements.first().toUtf8();
    if (!PQsendPrepare(d.conn, "", statement.constData(), int(values.first().size()), nullptr))
      d.fail(RemoteError::Kind::Connection, Text(PQerrorMessage(d.conn)));
    ++sent;
  }
  const int first = sent; // the prepare's answer comes first
  while (answered < sent || (sending && sent - first < calls.size())) {
    while (sending && sent - first < calls.size() && sent - answered < kCallsInFlight) {
      if (shared)
        d.sendPrepared(values[sent - first]);
      else
        d.send(statements[sent - first], values[sent - first]);
      if (!PQpipelineSync(d.conn))
        d.fail(RemoteError::Kind::Connection, Text(PQerrorMessage(d.conn)));
      ++sent;
    }
    const bool prepared = shared && answered == 0;
    PGresult *result = d.takePipelined(clock, !prepared);
    const ExecStatusType status = PQresultStatus(result);
    if (prepared) {
      if (status == PGRES_COMMAND_OK) {
        PQclear(result);
        ++answered;
        continue;
      }
      // Not even prepared: the calls behind it are void, and so is the
      // pipeline's state; the connection is closed whatever the error.
      const RemoteError error = d.errorOf(result);
      PQclear(result);
      d.finish();
      throw error;
    }
    Reply reply;
    if (status == PGRES_TUPLES_OK) {
      const std::optional<int> value = IntegerOf(result);
      if (value)
        reply.value = *value;
      else
        reply.refusal = NoInteger(function);
    } else {
      reply.refusal = d.errorOf(result);
    }
    PQclear(result);
    if (reply.refusal && reply.refusal->endsThePass())
      d.fail(*reply.refusal);
    const int index = answered++ - first;
    clock.restart();

    // The replies of calls sent before the caller said stop are read and
    // dropped; the connection then serves the next call as usual.
    if (!sending)
      continue;
    try {
      sending = onReply(index, reply);
    } catch (...) {
      replyFailed = std::current_exception();
      sending = false;
    }
  }
  if (!PQexitPipelineMode(d.conn))
    d.fail(RemoteError::Kind::Connection, Text(PQerrorMessage(d.conn)));
  if (replyFailed)
    std::rethrow_exception(replyFailed);
}

int RemoteServer::backendPid() const { return impl_->conn ? PQbackendPID(impl_->conn) : 0; }

void RemoteServer::cancel() { impl_->cancelled = true; }
