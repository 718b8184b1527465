#pragma once
// The shop the benchmarks work on: 100,000 goods and 1,000,000 stored sale
// rows in an encrypted database, built once (one transaction, prepared
// statements) and kept in build-bench/bench-data/; each run works on a copy
// of it. With it, the raw C API the floors are measured with, and timing.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <stdexcept>
#include <vector>

class Db;

inline constexpr int kGoods = 100000;
inline constexpr int kSellRows = 1000000;
inline const QByteArray kKey = "vadrok";

QString goodsNum(int i);

// The cached shop, built when missing or incomplete.
QString cachedShop();

// Opens a copy of the cached shop in the folder, with the schema's current
// indexes (a cache written before an index was added gets it here). False,
// after saying why, when the copy cannot be made.
bool OpenShopCopy(const QString &folder, Db &db);

// ------------------------------------------------------------ raw C API

class Statement {
public:
  Statement(sqlite3 *db, const char *sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement &text(const char *name, const QByteArray &value) {
    sqlite3_bind_text(stmt_, index(name), value.constData(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement &real(const char *name, double value) {
    sqlite3_bind_double(stmt_, index(name), value);
    return *this;
  }
  Statement &integer(const char *name, qint64 value) {
    sqlite3_bind_int64(stmt_, index(name), value);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      throw std::runtime_error(sqlite3_errmsg(db_));
    return rc == SQLITE_ROW;
  }
  int run() {
    step();
    sqlite3_reset(stmt_);
    return sqlite3_changes(db_);
  }
  sqlite3_stmt *get() const { return stmt_; }

private:
  int index(const char *name) { return sqlite3_bind_parameter_index(stmt_, name); }
  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
};

inline void execRaw(sqlite3 *db, const char *sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

// Reads every column of the current row, as any reader of the row must.
inline double readRow(sqlite3_stmt *stmt) {
  double touched = 0;
  for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      touched += sqlite3_column_double(stmt, c);
      break;
    case SQLITE_TEXT:
      touched += sqlite3_column_bytes(stmt, c);
      break;
    default:
      break;
    }
  }
  return touched;
}

// ------------------------------------------------------------ timing

template <typename Work> double secondsOf(Work &&work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}
