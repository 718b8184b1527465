#pragma once
// What the benchmarks share: a shop with five years of data, built once and
// kept in build-bench/bench-data/ (each run works on copies of it), raw C API
// statements for the floors, and the timing of a piece of work against its
// floor in alternating order.
//
// The shop: 100,000 goods of 400 owners, 1,000,000 sale rows, five years of
// closed shifts of this host with their items (30,000), and an open shift.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

inline constexpr int kShopGoods = 100000;
inline constexpr int kShopSellRows = 1000000;
inline constexpr int kShopShifts = 3000; // five years of one or two shifts a day
inline constexpr int kShopItemsPerShift = 10;
inline const QByteArray kShopKey = "vadrok";

// The goods number of the i-th goods item: "TSY-" and six digits, ten
// characters, as a scanner types them.
QString ShopGoodsNum(int i);

// The path of the cached shop, built when missing or incomplete.
QString CachedShop();
// A copy of the cached shop in folder, as "name".
QString CopyOfShop(const QString &folder, const QString &name);
// The cached shop with the 1 KB pages of older versions, made once from it.
QString CachedShopWithOldPages();

// ---- raw C API

class Statement {
public:
  Statement(sqlite3 *db, const char *sql);
  ~Statement();
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;
  Statement &text(const char *name, const QByteArray &value);
  Statement &real(const char *name, double value);
  Statement &integer(const char *name, qint64 value);
  bool step();
  int run(); // steps once, resets, returns the rows changed
  sqlite3_stmt *get() const { return stmt_; }

private:
  int index(const char *name);
  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
};

void ExecRaw(sqlite3 *db, const char *sql);
// Reads every column of the current row, as any reader of the row must.
double ReadRow(sqlite3_stmt *stmt);

// Google Benchmark takes its own arguments (--benchmark_filter...); false
// when others were given, after saying so.
bool StartBenchmarks(int &argc, char **argv);

// ---- timing

template <typename Work> double SecondsOf(Work &&work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values);

// The times of a piece of work and of what it is compared with (its floor,
// or the same work on another database), taken in pairs.
struct Pairs {
  std::vector<double> work, other;
  double workMs() const { return Median(work) * 1e3; }
  double otherMs() const { return Median(other) * 1e3; }
  double ratio() const { return Median(work) / Median(other); }

  // Which runs first this turn: the order changes at every pair, so neither
  // always finds the caches warmed by the other.
  bool otherFirst() const { return work.size() % 2 == 0; }
  void add(double workSeconds, double otherSeconds) {
    work.push_back(workSeconds);
    other.push_back(otherSeconds);
  }

  // Runs both once, in this turn's order, and keeps their times. Returns
  // the work's time.
  template <typename Work, typename Other> double run(Work &&doWork, Other &&doOther) {
    double w = 0, o = 0;
    if (otherFirst()) {
      o = SecondsOf(doOther);
      w = SecondsOf(doWork);
    } else {
      w = SecondsOf(doWork);
      o = SecondsOf(doOther);
    }
    add(w, o);
    return w;
  }
};

// "what  median x ms = r x the other (y ms); target under t x: met|MISSED".
// With limitMs > 0 the work must also take less than that.
void PrintRatio(const char *what, const Pairs &pairs, const char *other, double target, double limitMs = 0);
// For a ratio that must be at least target.
void PrintSpeedUp(const char *what, const Pairs &pairs, const char *other, double target);
