/*
 * Runs each statement on one of a fixed set of libpq connection slots, which threads borrow in
 * turn. `free_` is a stack of idle slot indices, guarded by `mutex_` and signalled by `freed_`.
 * `query` takes a slot, reopens its connection if needed, and runs the statement with non-blocking
 * sends and `poll` waits against a deadline. It then copies the result into owned `PgRows`.
 * `connections_[slot]` is read or changed only by the thread that holds that slot. `drop` closes a
 * failed connection and leaves the slot empty, so the slot's next borrower opens a new one.
 */
#include "PgPool.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because `poll` treats a negative timeout as waiting forever; a passed deadline must
// mean an immediate check.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

// Waits until the socket is ready for the events or the deadline passes
// (false).
bool WaitFor(PGconn *conn, short events, Clock::time_point deadline) {
  // An `EINTR` goes round again with the time left to the same deadline, so interrupts never
  // stretch the wait.
  for (;;) {
    pollfd fd{PQsocket(conn), events, 0};
    // `PQsocket` gives -1 when the connection has no socket.
    if (fd.fd < 0)
      return false;
    const int left = MillisecondsLeft(deadline);
    const int ready = ::poll(&fd, 1, left);
    if (ready > 0)
      return true;
    // 0 means the deadline passed; any error other than an interrupt also ends the wait.
    if (ready == 0 || (ready < 0 && errno != EINTR))
      return false;
  }
}

// libpq messages end in a newline, for example "server closed the connection\n" becomes "server
// closed the connection"; a null pointer becomes empty text.
std::string Trimmed(const char *text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
    s.pop_back();
  return s;
}

// A SQLSTATE that says the session is gone: class 08 and the shutdowns of
// class 57.
bool IsConnectionState(const std::string &state) {
  // `rfind` at position 0 is a prefix test: "08006" matches by its class, the three shutdown codes
  // match exactly, and any other class-57 code such as "57014" does not.
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

size_t ColumnIndex(const std::vector<std::string> &columns, std::string_view column) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == column)
      return i;
  throw std::out_of_range("no column " + std::string(column));
}

} // namespace

const PgValue &PgRows::at(size_t row, std::string_view column) const {
  return rows.at(row).at(ColumnIndex(columns, column));
}

std::string PgRows::text(size_t row, std::string_view column) const { return at(row, column).value_or(""); }

// At least one slot. The indices are pushed in descending order, so `free_.back()` hands out slot
// 0 first: a size of 3 gives `{2, 1, 0}`. Every slot starts as null and is opened on first use.
PgPool::PgPool(PgSettings settings, int size)
    : settings_(std::move(settings)), connections_(size_t(std::max(1, size)), nullptr) {
  for (int slot = int(connections_.size()) - 1; slot >= 0; --slot)
    free_.push_back(slot);
}

PgPool::~PgPool() {
  for (PGconn *conn : connections_)
    if (conn)
      PQfinish(conn);
}

// The predicate guards against spurious wake-ups. If `free_` is still empty when the wait times
// out, the caller gets `Unavailable` instead of blocking.
int PgPool::acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!freed_.wait_for(lock, std::chrono::milliseconds(settings_.waitForConnectionMs),
                       [this] { return !free_.empty(); }))
    throw PgError(PgError::Kind::Unavailable, "every connection to the server is busy");
  const int slot = free_.back();
  free_.pop_back();
  return slot;
}

void PgPool::release(int slot) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(slot);
  }
  // Notified after the lock is released, so the woken thread does not block again at once on
  // `mutex_`.
  freed_.notify_one();
}

// The slot itself is not returned here. The caller still holds it, and `query`'s `Lease` frees it,
// so the next borrower finds null and opens anew.
void PgPool::drop(int slot, PgError::Kind kind, const std::string &message, const std::string &state) {
  if (connections_[size_t(slot)])
    PQfinish(connections_[size_t(slot)]);
  connections_[size_t(slot)] = nullptr;
  throw PgError(kind, message, state);
}

void PgPool::open(int slot) {
  // Each setting is a keyword of its own: nothing in a setting can add an
  // option to the connection.
  const std::string timeout = std::to_string(std::max(1, settings_.connectTimeoutS));
  const std::string options = "-c statement_timeout=" + std::to_string(std::max(1, settings_.callTimeoutMs));
  std::vector<const char *> keywords, values;
  // Only the `c_str()` pointers are stored. `timeout`, `options` and `settings_` stay alive until
  // `PQconnectStartParams` has copied them.
  auto add = [&](const char *keyword, const std::string &value) {
    keywords.push_back(keyword);
    values.push_back(value.c_str());
  };
  if (!settings_.host.empty())
    add("host", settings_.host);
  add("port", settings_.port);
  add("dbname", settings_.dbName);
  add("user", settings_.user);
  add("password", settings_.password);
  add("connect_timeout", timeout);
  add("options", options);
  keywords.push_back("application_name");
  values.push_back("tsy-webquery");
  keywords.push_back("client_encoding");
  values.push_back("UTF8");
  // libpq reads both arrays up to a null keyword.
  keywords.push_back(nullptr);
  values.push_back(nullptr);

  // The last argument 0 keeps `dbname` a plain name, not a connection string.
  PGconn *conn = PQconnectStartParams(keywords.data(), values.data(), 0);
  // Stored before the checks so that `drop` can finish a half-open connection.
  connections_[size_t(slot)] = conn;
  if (!conn)
    throw PgError(PgError::Kind::Unavailable, "out of memory");
  const auto deadline = Clock::now() + std::chrono::seconds(std::max(1, settings_.connectTimeoutS));
  // libpq's handshake starts as if polling had asked to write.
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (polling != PGRES_POLLING_OK) {
    if (PQstatus(conn) == CONNECTION_BAD || polling == PGRES_POLLING_FAILED)
      drop(slot, PgError::Kind::Unavailable, Trimmed(PQerrorMessage(conn)));
    // One deadline covers the whole handshake, however many round trips it takes.
    if (!WaitFor(conn, polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
      drop(slot, PgError::Kind::Unavailable, "timeout expired while connecting to the server");
    polling = PQconnectPoll(conn);
  }
}

// A null slot (never opened or dropped) is opened. An open one is kept only if its status is OK
// and a zero-timeout poll finds nothing to read. A readable socket, or a poll error, leads to a
// reopen.
void PgPool::reopenIfClosed(int slot) {
  PGconn *conn = connections_[size_t(slot)];
  if (conn && PQstatus(conn) == CONNECTION_OK) {
    // An idle connection hears from the server only when the server ends
    // it (a restart, an administrator): then it is opened anew.
    pollfd fd{PQsocket(conn), POLLIN, 0};
    if (fd.fd >= 0 && ::poll(&fd, 1, 0) == 0)
      return;
  }
  if (conn)
    PQfinish(conn);
  connections_[size_t(slot)] = nullptr;
  open(slot);
}

PgRows PgPool::run(int slot, const std::string &sql, const std::vector<PgValue> &params) {
  PGconn *conn = connections_[size_t(slot)];
  std::vector<const char *> values;
  values.reserve(params.size());
  for (const PgValue &param : params)
    values.push_back(param ? param->c_str() : nullptr);
  if (!PQsendQueryParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
    drop(slot, PgError::Kind::Unavailable, Trimmed(PQerrorMessage(conn)));

  // A single deadline bounds the whole wait for results, matching the server's
  // `statement_timeout`.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(1, settings_.callTimeoutMs));
  PGresult *result = nullptr;
  for (;;) {
    while (PQisBusy(conn)) {
      if (!WaitFor(conn, POLLIN, deadline)) {
        PQclear(result);
        drop(slot, PgError::Kind::Unavailable, "the call ran past its time limit");
      }
      if (!PQconsumeInput(conn)) {
        PQclear(result);
        drop(slot, PgError::Kind::Unavailable, Trimmed(PQerrorMessage(conn)));
      }
    }
    // Results are drained until null so the connection is idle for the next borrower; only the
    // last result is kept.
    PGresult *next = PQgetResult(conn);
    if (!next)
      break;
    PQclear(result);
    result = next;
  }
  if (!result)
    drop(slot, PgError::Kind::Unavailable, Trimmed(PQerrorMessage(conn)));

  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const std::string sqlState = state ? state : "";
    const std::string message = Trimmed(primary ? primary : PQresultErrorMessage(result));
    PQclear(result);
    // A refusal with no SQLSTATE (raised on this side), a lost-session state, or a broken
    // connection drops the slot. A plain statement error keeps the connection and is `Refused`.
    if (sqlState.empty() || IsConnectionState(sqlState) || PQstatus(conn) != CONNECTION_OK)
      drop(slot, PgError::Kind::Unavailable, message, sqlState);
    throw PgError(PgError::Kind::Refused, message, sqlState);
  }

  PgRows rows;
  const int columns = PQnfields(result);
  for (int c = 0; c < columns; ++c)
    rows.columns.emplace_back(PQfname(result, c));
  const int count = PQntuples(result);
  rows.rows.reserve(size_t(count));
  for (int r = 0; r < count; ++r) {
    std::vector<PgValue> row;
    row.reserve(size_t(columns));
    for (int c = 0; c < columns; ++c)
      row.push_back(PQgetisnull(result, r, c)
                        ? PgValue()
                        : PgValue(std::string(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c)))));
    rows.rows.push_back(std::move(row));
  }
  PQclear(result);
  return rows;
}

PgRows PgPool::query(const std::string &sql, const std::vector<PgValue> &params) {
  const int slot = acquire();
  // The destructor releases the slot on every exit, including the throws from `drop`.
  struct Lease {
    PgPool &pool;
    int slot;
    ~Lease() { pool.release(slot); }
  } lease{*this, slot};
  reopenIfClosed(slot);
  return run(slot, sql, params);
}

void PgPool::check() { query("SELECT 1", {}); }
