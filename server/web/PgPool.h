#pragma once
// A small pool of libpq connections to the online-query server, shared by
// the web server's worker threads. Each statement goes with its values as
// bound text parameters (PQsendQueryParams), never spliced into the SQL.
//
// The road:
//   PgPool pool(settings, 4);
//   const PgRows rows = pool.query("SELECT * FROM tsy.owner_goods(\"@Token\" => $1)", {token});
//   rows.text(0, "WuPin");
//
// Every call is bounded in time: the wait for a free connection
// (waitForConnectionMs), the connection (connectTimeoutS) and the statement
// (callTimeoutMs, also the server's statement_timeout for the connection).
// A connection that the server closed while it was idle is noticed before it
// is used and opened again; one that broke or ran out of time during a call
// is dropped, and the next call that takes its place opens a new one. A
// statement that reached the server is never sent twice.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

struct PgSettings {
  std::string host; // a name, an address or a socket folder; empty: libpq's default
  std::string port = "5432";
  std::string dbName = "tsyquery";
  std::string user = "tsy_web";
  std::string password;
  int connectTimeoutS = 5;
  int callTimeoutMs = 5000;
  int waitForConnectionMs = 5000;
};

using PgValue = std::optional<std::string>; // nullopt: NULL

class PgError : public std::runtime_error {
public:
  enum class Kind {
    Unavailable, // no connection, a lost one, a time-out, or every connection busy
    Refused,     // the server raised an error for this statement
  };
  PgError(Kind kind, const std::string &message, std::string sqlState = {})
      : std::runtime_error(message), kind(kind), sqlState(std::move(sqlState)) {}
  Kind kind;
  std::string sqlState;
};

// The rows of one statement, every value as its text (or NULL).
struct PgRows {
  std::vector<std::string> columns;
  std::vector<std::vector<PgValue>> rows;

  size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
  // The value of a named column; a column the statement has not is a
  // programming error (std::out_of_range).
  const PgValue &at(size_t row, std::string_view column) const;
  // The same, NULL as an empty text.
  std::string text(size_t row, std::string_view column) const;
};

class PgPool {
public:
  PgPool(PgSettings settings, int size);
  ~PgPool();
  PgPool(const PgPool &) = delete;
  PgPool &operator=(const PgPool &) = delete;

  // Runs one statement; throws PgError.
  PgRows query(const std::string &sql, const std::vector<PgValue> &params);

  // Opens one connection now, so that a wrong setting shows at start-up;
  // throws PgError.
  void check();

private:
  int acquire();
  void release(int slot);
  void open(int slot);
  void reopenIfClosed(int slot);
  PgRows run(int slot, const std::string &sql, const std::vector<PgValue> &params);
  [[noreturn]] void drop(int slot, PgError::Kind kind, const std::string &message,
                         const std::string &state = {});

  const PgSettings settings_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn *> connections_;
  std::vector<int> free_;
};
