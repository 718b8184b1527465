#pragma once
// Thin RAII layer over the SQLCipher C API. Every value reaches SQL as a bound
// parameter; SQL text is never assembled from data.

#include "data/OperationError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// What the operator is told when another program or window holds the
// database past the busy timeout.
inline const QString kDatabaseBusy = QStringLiteral("数据库正被另一个程序或窗口占用，请稍后再试。");

// The engine's text stays in what() and text(), for the log; the operator
// is told the database is busy, or the failed command's own message.
class DbError : public OperationError {
public:
  enum class Kind {
    Open,       // the file cannot be opened or created
    WrongKey,   // the key does not open the file, or it is not a database
    Busy,       // another connection holds the lock past the busy timeout
    Constraint, // a UNIQUE / NOT NULL / CHECK constraint refused the write
    Sql,        // any other error reported by the engine
    Usage,      // a programming error: unknown parameter or column, closed database
  };

  DbError(Kind kind, int code, const QString &message);

  Kind kind() const { return kind_; }
  int code() const { return code_; }
  // The database cannot be used at all: not opened, not opened with its
  // key, or used after it was closed. The program cannot go on from it.
  bool isUnusable() const { return kind_ == Kind::Open || kind_ == Kind::WrongKey || kind_ == Kind::Usage; }
  QString text() const { return text_; }

private:
  Kind kind_;
  int code_;
  QString text_;
};

class Db {
public:
  Db() = default;
  ~Db();
  Db(const Db &) = delete;
  Db &operator=(const Db &) = delete;

  // How many pages the connection keeps decrypted. The main connection,
  // which every window reads through, keeps a large cache sized from the
  // file (Main); every other one (the upload thread, a mail job, an import
  // worker, a copy or a check of the file) reads a few tables at a time and
  // keeps a small one (Background), so the program's memory does not grow
  // with each connection it opens.
  enum class Cache { Background, Main };

  // Opens (and with create, creates) an encrypted database. Applies the key
  // with the file's page size, WAL, synchronous=FULL, the page cache, the
  // busy timeout and the program's SQL functions. Throws DbError::WrongKey when the key does
  // not fit the file.
  void open(const QString &path, const QByteArray &key, bool create = true, Cache cache = Cache::Background);
  // Opens an existing database for reading only: nothing is written to the
  // file or beside it (a shipped file may lie in a read-only folder).
  void openReadOnly(const QString &path, const QByteArray &key);
  // Opens an existing file only to look into it, as it lies: no lock, and
  // nothing written to the file or beside it, not even the -wal and -shm a
  // reader of a database in WAL mode makes where the folder lets it (a -wal
  // already there is not read). For a file the operator chose, before the
  // program knows what it is.
  void openToLookInto(const QString &path, const QByteArray &key);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  QString path() const { return path_; }

  // Runs one or more statements without parameters (schema, pragmas).
  void exec(const QString &sql);

  int changes() const;
  qint64 lastInsertId() const;
  bool inTransaction() const;

  // Changes the key of an open database (PRAGMA rekey).
  void rekey(const QByteArray &newKey);

  sqlite3 *handle() const { return db_; }

  // The encrypted page size of the files this program creates. Files of
  // older versions have 1 KB pages and open as well; compaction rewrites them
  // with kPageSize.
  static constexpr int kPageSize = 4096;
  static constexpr int kOldPageSize = 1024;
  // The page size of the open file (PRAGMA page_size).
  int pageSize() const;

  static constexpr int kBusyTimeoutMs = 5000;
  // The pages the main connection keeps decrypted, in KB, taken only as
  // pages are read: an eighth of the database, so that the pages of what a
  // shop's windows read often (its goods, the indexes of its recent sales)
  // are decrypted once, but at least kCacheKb, and at most kMaxCacheKb or a
  // sixteenth of the machine's memory. The engine's sorter takes as much
  // again for a large sort, so the bound keeps the program of a twenty-year
  // shop, its largest windows open, under 250 MB (48 MB reads those windows
  // as fast as 64 MB did, and holds 16 MB less).
  static constexpr int kCacheKb = 32768;
  static constexpr int kMaxCacheKb = 49152;
  static int cacheKbFor(qint64 databaseBytes, qint64 machineBytes);
  // What a background connection keeps, whatever the file's size.
  static constexpr int kBackgroundCacheKb = 8192;

private:
  friend class Query;
  [[noreturn]] void raise(int rc, const QString &context) const;
  void openWith(const QString &path, const QByteArray &key, int flags, Cache cache);
  void setSynchronous(bool full);

  sqlite3 *db_ = nullptr;
  QString path_;
  int savepointSerial_ = 0;
  friend class Transaction;
};

// A prepared statement with named parameters (":Name").
class Query {
public:
  Query(Db &db, const QString &sql);
  ~Query();
  Query(const Query &) = delete;
  Query &operator=(const Query &) = delete;

  // Binds a value to ":Name" (the colon may be left out). A null QVariant
  // binds NULL; QDateTime and QDate bind the storage text of the program.
  Query &bind(const QString &name, const QVariant &value);

  // Runs a statement that returns no rows; resets it for another run.
  // Returns the number of rows changed.
  int exec();

  // Steps to the next row; false at the end.
  bool next();

  QVariant value(const QString &column) const;
  QVariant value(int index) const;

  // A cell of the current row as stored, without a QVariant, for readers of
  // many cells (the grids). A text is its stored UTF-8, valid until the next
  // step.
  enum class Cell { Null, Integer, Real, Text, Blob };
  Cell cellType(int index) const;
  qint64 integerAt(int index) const;
  double realAt(int index) const;
  QByteArrayView textAt(int index) const;
  int columnCount() const;
  QString columnName(int index) const;
  QStringList columnNames() const;

  // Rewinds the statement keeping its bindings.
  void reset();
  // Whether the statement gives a row; it is rewound at once, holding
  // nothing open (a lookup prepared once and run per row).
  bool found();

private:
  int columnIndex(const QString &column) const;

  Db &db_;
  sqlite3_stmt *stmt_ = nullptr;
  QString sql_;
  bool hasRow_ = false;
  bool done_ = false;
};

// A unit of work. Commits only when commit() is called; otherwise rolls back
// when it goes out of scope. Started inside another transaction it becomes a
// savepoint of it, so operations compose.
//
// A commit waits until the disk holds it, so it survives a power cut. Work
// that may be lost in one (the lines of a sale being scanned, not the sale)
// can say Relaxed: its commit waits only for the write-ahead log, and the
// database stays whole whatever happens. A savepoint follows the
// transaction around it.
class Transaction {
public:
  enum class Commit { Durable, Relaxed };

  explicit Transaction(Db &db, Commit commit = Commit::Durable);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;

  void commit();
  void rollback();
  bool isSavepoint() const { return !savepoint_.isEmpty(); }

private:
  void end(const char *sql);

  Db &db_;
  QString savepoint_;
  bool open_ = true;
  bool relaxed_ = false;
};

// While it lives, the connection waits at most ms for another connection's
// lock (instead of its busy timeout), and then fails as busy: for work that
// can be done later or another way, so that it does not hold the window up
// while another program writes. Put back as it was when it ends.
class LockWait {
public:
  LockWait(Db &db, int ms);
  ~LockWait();
  LockWait(const LockWait &) = delete;
  LockWait &operator=(const LockWait &) = delete;

private:
  Db &db_;
  int before_;
};

// Storage form of dates and times: local time, "yyyy-MM-dd HH:mm:ss".
inline constexpr const char *kDbDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
