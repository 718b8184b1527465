#include "data/Db.h"

#include "data/PrivateFiles.h"
#include "data/SqlFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

DbError::Kind kindOf(int rc) {
  switch (rc & 0xff) {
  case SQLITE_NOTADB:
    return DbError::Kind::WrongKey;
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
    return DbError::Kind::Busy;
  case SQLITE_CONSTRAINT:
    return DbError::Kind::Constraint;
  case SQLITE_CANTOPEN:
    return DbError::Kind::Open;
  default:
    return DbError::Kind::Sql;
  }
}

// The first read decides whether the key fits the file.
int firstRead(sqlite3 *db) {
  return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// SQLCipher reads a file only with the page size it was written with, and
// the file cannot tell it (everything after the salt is encrypted): read with
// the wrong size, it looks like a wrong key. Files of this program have
// Db::kPageSize (a new file gets it here), those of older versions 1 KB. The
// sizes are tried in turn on the same connection, which derives the key from
// the password once, so a 1 KB file costs one failed page read more.
int firstEncryptedRead(sqlite3 *db) {
  int rc = SQLITE_NOTADB;
  for (int size : {Db::kPageSize, Db::kOldPageSize}) {
    const QByteArray pragma = "PRAGMA cipher_page_size = " + QByteArray::number(size);
    rc = sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
      rc = firstRead(db);
    if ((rc & 0xff) != SQLITE_NOTADB)
      return rc;
  }
  return rc;
}

// The pages of the open database file, in bytes.
qint64 databaseBytes(sqlite3 *db) {
  qint64 bytes = 0;
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    bytes = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    bytes *= sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return bytes;
}

// The machine's memory, in bytes; 0 when it cannot be told.
qint64 machineMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

// The size the write-ahead log is cut back to once it has been copied into
// the database: one large write (an import, a compaction) must not leave a
// log of its own size behind for good. A little above what the automatic
// checkpoint lets it reach (1,000 pages of 4 KB), so ordinary work never cuts
// and regrows it.
constexpr qint64 kJournalSizeLimit = 6 * 1024 * 1024;

// A name the engine keeps in memory or reads as a URI names no file of ours.
bool namesAFile(const QString &path) {
  return !path.isEmpty() && !path.startsWith(QLatin1String(":memory:")) &&
         !path.startsWith(QLatin1String("file:"));
}

QString messageOf(sqlite3 *db, int rc) {
  if (db)
    return QString::fromUtf8(sqlite3_errmsg(db));
  return QString::fromUtf8(sqlite3_errstr(rc));
}

// The engine maps each temporary file of a large sort into memory whole to
// merge it (SQLCipher never maps the encrypted database itself): a grouping
// of four million sale lines took 200 MB more than its sort. Without the
// mapping the merge reads the file in pages, as fast. A setting of the whole
// library, which it takes only before its first connection.
void keepSortFilesUnmapped() {
  static const bool kept = [] {
    return sqlite3_config(SQLITE_CONFIG_MMAP_SIZE, sqlite3_int64(0), sqlite3_int64(0)) == SQLITE_OK;
  }();
  (void)kept;
}

} // namespace

DbError::DbError(Kind kind, int code, const QString &message)
    : OperationError(kind == Kind::Busy ? kDatabaseBusy : QString(), message.toStdString()), kind_(kind),
      code_(code), text_(message) {}

// ---------------------------------------------------------------- Db

Db::~Db() { close(); }

void Db::raise(int rc, const QString &context) const {
  QString msg = messageOf(db_, rc);
  if (!context.isEmpty())
    msg = context + ": " + msg;
  throw DbError(kindOf(rc), rc, msg);
}

void Db::open(const QString &path, const QByteArray &key, bool create, Cache cache) {
  openWith(path, key, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), cache);
}

void Db::openReadOnly(const QString &path, const QByteArray &key) {
  openWith(path, key, SQLITE_OPEN_READONLY, Cache::Background);
}

void Db::openToLookInto(const QString &path, const QByteArray &key) {
  QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
  openWith(uri + QStringLiteral("?immutable=1"), key, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
           Cache::Background);
  path_ = path;
}

void Db::openWith(const QString &path, const QByteArray &key, int flags, Cache cache) {
  close();
  keepSortFilesUnmapped();
  // A new database is the owner's alone from its first byte; the engine
  // would create it with the umask's rights, and its -wal and -shm after it.
  if ((flags & SQLITE_OPEN_CREATE) && namesAFile(path))
    CreatePrivateFileIfMissing(path);
  sqlite3 *handle = nullptr;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    QString msg = messageOf(handle, rc);
    sqlite3_close(handle);
    throw DbError(DbError::Kind::Open, rc, path + ": " + msg);
  }
  db_ = handle;
  path_ = path;
  // Before the first read: a program opening the file while another one
  // recovers the journal of a killed till waits for it like any other lock.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    if (!key.isEmpty()) {
      rc = sqlite3_key(db_, key.constData(), key.size());
      if (rc != SQLITE_OK)
        raise(rc, "key");
    }
    rc = key.isEmpty() ? firstRead(db_) : firstEncryptedRead(db_);
    if (rc != SQLITE_OK) {
      if ((rc & 0xff) == SQLITE_NOTADB)
        throw DbError(DbError::Kind::WrongKey, rc,
                      path + ": the database key is wrong or the file is not a database");
      raise(rc, path);
    }
    const int cacheKb =
        cache == Cache::Main ? cacheKbFor(databaseBytes(db_), machineMemory()) : kBackgroundCacheKb;
    exec(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKb));
    exec(QStringLiteral("PRAGMA journal_size_limit = %1").arg(kJournalSizeLimit));
    if (!(flags & SQLITE_OPEN_READONLY)) {
      exec("PRAGMA journal_mode=WAL");
      setSynchronous(true);
    }
    RegisterSqlFunctions(db_);
  } catch (...) {
    close();
    throw;
  }
}

int Db::cacheKbFor(qint64 databaseBytes, qint64 machineBytes) {
  const qint64 bound = std::clamp<qint64>(machineBytes / 16 / 1024, kCacheKb, kMaxCacheKb);
  return int(std::clamp<qint64>(databaseBytes / 8 / 1024, kCacheKb, bound));
}

int Db::pageSize() const {
  if (!db_)
    throw DbError(DbError::Kind::Usage, 0, "database is not open");
  sqlite3_stmt *stmt = nullptr;
  sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &stmt, nullptr);
  const int size = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
  sqlite3_finalize(stmt);
  return size;
}

void Db::setSynchronous(bool full) { exec(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"); }

void Db::close() {
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void Db::exec(const QString &sql) {
  if (!db_)
    throw DbError(DbError::Kind::Usage, 0, "database is not open");
  char *err = nullptr;
  int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(err);
    throw DbError(kindOf(rc), rc, msg + " [" + sql.left(200) + "]");
  }
}

int Db::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

qint64 Db::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool Db::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void Db::rekey(const QByteArray &newKey) {
  if (!db_)
    throw DbError(DbError::Kind::Usage, 0, "database is not open");
  int rc = sqlite3_rekey(db_, newKey.constData(), newKey.size());
  if (rc != SQLITE_OK)
    raise(rc, "rekey");
}

// ---------------------------------------------------------------- Query

Query::Query(Db &db, const QString &sql) : db_(db), sql_(sql) {
  if (!db.db_)
    throw DbError(DbError::Kind::Usage, 0, "database is not open");
  QByteArray text = sql.toUtf8();
  int rc = sqlite3_prepare_v2(db.db_, text.constData(), text.size() + 1, &stmt_, nullptr);
  if (rc != SQLITE_OK)
    db.raise(rc, sql.left(200));
}

Query::~Query() { sqlite3_finalize(stmt_); }

Query &Query::bind(const QString &name, const QVariant &value) {
  QByteArray key = (name.startsWith(':') ? name : ":" + name).toUtf8();
  int index = sqlite3_bind_parameter_index(stmt_, key.constData());
  if (index == 0)
    throw DbError(DbError::Kind::Usage, 0, "unknown parameter " + name + " in " + sql_.left(200));
  if (hasRow_ || done_)
    reset();

  int rc = SQLITE_OK;
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    switch (value.typeId()) {
    case QMetaType::Bool:
      rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
      break;
    case QMetaType::ULongLong:
      rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value.toULongLong()));
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      rc = sqlite3_bind_double(stmt_, index, value.toDouble());
      break;
    case QMetaType::QByteArray: {
      QByteArray bytes = value.toByteArray();
      rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
      break;
    }
    case QMetaType::QDateTime: {
      QByteArray text = value.toDateTime().toString(kDbDateTimeFormat).toUtf8();
      rc = sqlite3_bind_text(stmt_, index, text.constData(), text.size(), SQLITE_TRANSIENT);
      break;
    }
    case QMetaType::QDate: {
      QByteArray text = value.toDate().toString("yyyy-MM-dd").toUtf8();
      rc = sqlite3_bind_text(stmt_, index, text.constData(), text.size(), SQLITE_TRANSIENT);
      break;
    }
    default: {
      QByteArray text = value.toString().toUtf8();
      rc = sqlite3_bind_text(stmt_, index, text.constData(), text.size(), SQLITE_TRANSIENT);
      break;
    }
    }
  }
  if (rc != SQLITE_OK)
    db_.raise(rc, "bind " + name);
  return *this;
}

int Query::exec() {
  if (hasRow_ || done_)
    reset();
  int rc;
  do {
    rc = sqlite3_step(stmt_);
  } while (rc == SQLITE_ROW);
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt_);
    db_.raise(rc, sql_.left(200));
  }
  int changed = sqlite3_changes(db_.db_);
  sqlite3_reset(stmt_);
  return changed;
}

bool Query::next() {
  if (done_)
    return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    hasRow_ = true;
    return true;
  }
  hasRow_ = false;
  done_ = true;
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt_);
    db_.raise(rc, sql_.left(200));
  }
  return false;
}

void Query::reset() {
  sqlite3_reset(stmt_);
  hasRow_ = false;
  done_ = false;
}

bool Query::found() {
  const bool any = next();
  reset();
  return any;
}

int Query::columnCount() const { return sqlite3_column_count(stmt_); }

QString Query::columnName(int index) const { return QString::fromUtf8(sqlite3_column_name(stmt_, index)); }

QStringList Query::columnNames() const {
  QStringList names;
  for (int i = 0; i < columnCount(); ++i)
    names << columnName(i);
  return names;
}

int Query::columnIndex(const QString &column) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i)
    if (columnName(i).compare(column, Qt::CaseInsensitive) == 0)
      return i;
  throw DbError(DbError::Kind::Usage, 0, "unknown column " + column + " in " + sql_.left(200));
}

QVariant Query::value(const QString &column) const { return value(columnIndex(column)); }

QVariant Query::value(int index) const {
  if (!hasRow_)
    throw DbError(DbError::Kind::Usage, 0, "no current row in " + sql_.left(200));
  switch (sqlite3_column_type(stmt_, index)) {
  case SQLITE_INTEGER:
    return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, index)));
  case SQLITE_FLOAT:
    return QVariant(sqlite3_column_double(stmt_, index));
  case SQLITE_TEXT:
    return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, index)),
                                      sqlite3_column_bytes(stmt_, index)));
  case SQLITE_BLOB:
    return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt_, index)),
                               sqlite3_column_bytes(stmt_, index)));
  default:
    return QVariant();
  }
}

Query::Cell Query::cellType(int index) const {
  if (!hasRow_)
    throw DbError(DbError::Kind::Usage, 0, "no current row in " + sql_.left(200));
  switch (sqlite3_column_type(stmt_, index)) {
  case SQLITE_INTEGER:
    return Cell::Integer;
  case SQLITE_FLOAT:
    return Cell::Real;
  case SQLITE_TEXT:
    return Cell::Text;
  case SQLITE_BLOB:
    return Cell::Blob;
  default:
    return Cell::Null;
  }
}

qint64 Query::integerAt(int index) const { return sqlite3_column_int64(stmt_, index); }

double Query::realAt(int index) const { return sqlite3_column_double(stmt_, index); }

QByteArrayView Query::textAt(int index) const {
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, index));
  return QByteArrayView(text, sqlite3_column_bytes(stmt_, index));
}

// ---------------------------------------------------------------- LockWait

LockWait::LockWait(Db &db, int ms) : db_(db) {
  Query current(db, "PRAGMA busy_timeout");
  before_ = current.next() ? current.value(0).toInt() : Db::kBusyTimeoutMs;
  sqlite3_busy_timeout(db.handle(), std::min(ms, before_));
}

LockWait::~LockWait() { sqlite3_busy_timeout(db_.handle(), before_); }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Db &db, Commit commit) : db_(db) {
  if (db.inTransaction()) {
    savepoint_ = QStringLiteral("sp_%1").arg(++db.savepointSerial_);
    db.exec("SAVEPOINT " + savepoint_);
    return;
  }
  // The engine takes the safety level only between transactions.
  relaxed_ = commit == Commit::Relaxed;
  if (relaxed_)
    db.setSynchronous(false);
  try {
    // IMMEDIATE takes the write lock now, so a busy database fails here and
    // not halfway through the work.
    db.exec("BEGIN IMMEDIATE");
  } catch (...) {
    open_ = false;
    if (relaxed_)
      db.setSynchronous(true);
    throw;
  }
}

Transaction::~Transaction() {
  if (open_) {
    try {
      rollback();
    } catch (...) {
      // A destructor must not throw; the engine has already undone the work
      // when the rollback itself fails.
    }
  }
}

void Transaction::commit() {
  if (!open_)
    throw DbError(DbError::Kind::Usage, 0, "transaction already ended");
  if (savepoint_.isEmpty())
    end("COMMIT");
  else
    db_.exec("RELEASE " + savepoint_);
  open_ = false;
}

void Transaction::rollback() {
  if (!open_)
    return;
  open_ = false;
  if (savepoint_.isEmpty()) {
    if (db_.inTransaction())
      end("ROLLBACK");
  } else {
    db_.exec("ROLLBACK TO " + savepoint_);
    db_.exec("RELEASE " + savepoint_);
  }
}

// Ends the transaction and puts the connection back to durable commits.
void Transaction::end(const char *sql) {
  try {
    db_.exec(QString::fromLatin1(sql));
  } catch (...) {
    if (relaxed_ && !db_.inTransaction())
      db_.setSynchronous(true);
    throw;
  }
  if (relaxed_)
    db_.setSynchronous(true);
}
