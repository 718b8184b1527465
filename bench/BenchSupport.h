#pragma once
// What the benchmarks share: statements on the raw SQLCipher C API (the
// floor every figure is compared with), the shop database a benchmark builds
// once and keeps in build-bench/bench-data/, and the timing and printing of
// the figures.
#include "data/Db.h"
#include "data/Schema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

// ------------------------------------------------------------ raw C API

class RawStatement {
public:
  RawStatement(sqlite3 *db, const char *sql) : db_(db) { prepare(QByteArray(sql)); }
  RawStatement(sqlite3 *db, const QString &sql) : db_(db) { prepare(sql.toUtf8()); }
  ~RawStatement() { sqlite3_finalize(stmt_); }
  RawStatement(const RawStatement &) = delete;
  RawStatement &operator=(const RawStatement &) = delete;

  RawStatement &text(const char *name, const QByteArray &value) {
    sqlite3_bind_text(stmt_, index(name), value.constData(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  RawStatement &real(const char *name, double value) {
    sqlite3_bind_double(stmt_, index(name), value);
    return *this;
  }
  RawStatement &integer(const char *name, qint64 value) {
    sqlite3_bind_int64(stmt_, index(name), value);
    return *this;
  }
  // Whole numbers and reals as such, everything else as its text.
  RawStatement &bind(const char *name, const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return integer(name, value.toLongLong());
    case QMetaType::Double:
      return real(name, value.toDouble());
    default:
      return text(name, value.toString().toUtf8());
    }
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
  QByteArray columnText(int column) const {
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column)),
                      sqlite3_column_bytes(stmt_, column));
  }
  // Steps to the end reading every column of every row.
  double readAll();
  sqlite3_stmt *get() const { return stmt_; }

private:
  void prepare(const QByteArray &sql) {
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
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
      touched += sqlite3_column_text(stmt, c)[0] + sqlite3_column_bytes(stmt, c);
      break;
    default:
      break;
    }
  }
  return touched;
}

inline double RawStatement::readAll() {
  double touched = 0;
  while (step())
    touched += readRow(stmt_);
  return touched;
}

// ------------------------------------------------------------ the shop database

inline qint64 countOf(Db &db, const char *table) {
  Query query(db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
  query.next();
  return query.value(0).toLongLong();
}

// The database of that file name in build-bench/bench-data/: kept while
// complete() accepts it, else built anew with the schema and fill() (once,
// then kept). A file name changes whenever the way it is filled does.
inline QString CachedDatabase(const QString &fileName, const QByteArray &key,
                              const std::function<bool(Db &)> &complete,
                              const std::function<void(Db &)> &fill, const char *what) {
  const QString folder = QCoreApplication::applicationDirPath() + "/../bench-data";
  QDir().mkpath(folder);
  const QString path = folder + "/" + fileName;
  if (QFile::exists(path)) {
    Db db;
    db.open(path, key, false);
    if (complete(db))
      return path;
    db.close();
    QFile::remove(path);
  }
  std::printf("building the shop database (once): %s...\n", what);
  std::fflush(stdout);
  const QString building = path + ".part";
  QFile::remove(building);
  {
    Db db;
    db.open(building, key);
    CreateSchema(db);
    fill(db);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  QFile::remove(building + "-wal");
  QFile::remove(building + "-shm");
  QFile::rename(building, path);
  return path;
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

// The seconds of every run of a piece of work and of its floor.
struct Figure {
  std::vector<double> work, floor;
};

// Runs the work and its floor one after the other, the floor first in even
// iterations and last in odd ones, so neither always finds the cache warm;
// adds both times to the figure and returns the work's.
template <typename Floor, typename Work>
double timeAlternating(int iteration, Figure &figure, Floor &&floor, Work &&work) {
  double floorSeconds = 0, workSeconds = 0;
  if (iteration % 2 == 0) {
    floorSeconds = secondsOf(floor);
    workSeconds = secondsOf(work);
  } else {
    workSeconds = secondsOf(work);
    floorSeconds = secondsOf(floor);
  }
  figure.work.push_back(workSeconds);
  figure.floor.push_back(floorSeconds);
  return workSeconds;
}

inline void report(benchmark::State &state, const Figure &figure) {
  state.counters["median_ms"] = median(figure.work) * 1e3;
  state.counters["floor_ms"] = median(figure.floor) * 1e3;
  state.counters["x_floor"] = median(figure.work) / median(figure.floor);
}

// The median of the work, its ratio to the floor's, and whether it stays
// under the target ratio (and, when given, under limitMs). A figure may
// compare the work with other work than the raw floor: against names it.
inline void printFigure(const char *what, const Figure &figure, double target, double limitMs,
                        const char *against = "the raw floor") {
  if (figure.work.empty())
    return;
  const double work = median(figure.work) * 1e3, floor = median(figure.floor) * 1e3;
  const double ratio = work / floor;
  bool met = ratio < target;
  std::printf("%-46s median %8.3f ms = %5.2fx %s (%.3f ms); target under %.2fx", what, work, ratio, against,
              floor, target);
  if (limitMs > 0) {
    std::printf(" and %g ms", limitMs);
    met = met && work < limitMs;
  }
  std::printf(": %s\n", met ? "met" : "MISSED");
}

// For a figure whose work must be at least target times faster than what it
// is compared with.
inline void printSpeedUp(const char *what, const Figure &figure, const char *against, double target) {
  if (figure.work.empty())
    return;
  const double work = median(figure.work) * 1e3, other = median(figure.floor) * 1e3;
  std::printf("%-46s median %8.3f ms, %s %.3f ms: %.2fx faster; target at least %.1fx: %s\n", what, work,
              against, other, other / work, target, other / work >= target ? "met" : "MISSED");
}

// The machine's load as /proc/loadavg gives it (the averages of the last 1,
// 5 and 15 minutes) and its processors: figures of a shared, busy machine
// are read with it.
inline QString MachineLoad() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("unknown");
  const QList<QByteArray> averages = file.readAll().split(' ').mid(0, 3);
  return QString::fromLatin1(averages.join(' ')) +
         QStringLiteral(" on %1 processors").arg(QThread::idealThreadCount());
}

// Google Benchmark takes its own arguments (--benchmark_filter...); false
// when others were given, after saying so.
inline bool startBenchmarks(int &argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

} // namespace bench
