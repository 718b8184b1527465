// The database layer against real encrypted files.
#include "data/Db.h"
#include "data/ShopSettings.h"
#include "tests/support/TestHome.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh encrypted file under a temporary home. In table T, Name is unique without
// regard to case, so names that differ only in case violate the constraint.
class DbTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.open(home.file("data/t.db"), "secret");
    db.exec("CREATE TABLE T(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE UNIQUE, V REAL)");
  }
  int count() {
    Query q(db, "SELECT count(*) FROM T");
    q.next();
    return q.value(0).toInt();
  }
  TestHome home;
  Db db;
};

TEST_F(DbTest, BindsNamedValuesAndReadsThemBackTyped) {
  Query insert(db, "INSERT INTO T(Name, V) VALUES(:Name, :V)");
  // The quote and semicolon stay inside a bound value, not the SQL text. bind accepts the name
  // with or without the leading colon, and exec returns the number of rows changed.
  EXPECT_EQ(insert.bind(":Name", "O'Brien; DROP TABLE T").bind("V", 2.5).exec(), 1);
  EXPECT_EQ(db.lastInsertId(), 1);
  // A null QVariant binds SQL NULL, and the same prepared insert is reused with new values.
  insert.bind(":Name", QVariant()).bind(":V", 7).exec();
  EXPECT_EQ(db.changes(), 1);

  Query q(db, "SELECT Name, V FROM T ORDER BY ID");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("Name").toString(), "O'Brien; DROP TABLE T");
  EXPECT_DOUBLE_EQ(q.value("v").toDouble(), 2.5); // column names ignore case
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.value("Name").isNull());
  EXPECT_FALSE(q.next());
  // Reading a column after next() has returned false throws rather than yielding an empty value.
  EXPECT_THROW(q.value("Name"), DbError);
}

TEST_F(DbTest, DatesBindAsLocalStorageText) {
  Query insert(db, "INSERT INTO T(Name) VALUES(:Name)");
  insert.bind(":Name", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))).exec();
  Query q(db, "SELECT Name FROM T");
  ASSERT_TRUE(q.next());
  // A QDateTime is stored as local "yyyy-MM-dd HH:mm:ss" text with no zone, so 05:06:07 reads back
  // unchanged.
  EXPECT_EQ(q.value(0).toString(), "2026-03-04 05:06:07");
}

TEST_F(DbTest, UsageErrorsAreTyped) {
  Query q(db, "SELECT * FROM T WHERE ID = :ID");
  try {
    q.bind(":Missing", 1);
    FAIL() << "unknown parameter accepted";
  } catch (const DbError &e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Usage);
  }
  try {
    // A missing table fails while the statement is prepared in the constructor, so no exec is
    // needed to get the Sql kind.
    Query bad(db, "SELECT * FROM NoSuchTable");
    FAIL();
  } catch (const DbError &e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Sql);
  }
  Query insert(db, "INSERT INTO T(Name) VALUES(:Name)");
  insert.bind(":Name", "a").exec();
  try {
    insert.bind(":Name", "A").exec(); // NOCASE unique
    FAIL();
  } catch (const DbError &e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Constraint);
  }
}

// A Transaction destroyed without commit() rolls back and leaves the connection outside any
// transaction.
TEST_F(DbTest, TransactionRollsBackWhenLeftWithoutCommit) {
  {
    Transaction t(db);
    db.exec("INSERT INTO T(Name) VALUES('a')");
  }
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(db.inTransaction());
  {
    Transaction t(db);
    db.exec("INSERT INTO T(Name) VALUES('a')");
    t.commit();
  }
  EXPECT_EQ(count(), 1);
}

// A Transaction opened while another is open becomes a savepoint. Its failure undoes only its own
// rows, and the outer transaction keeps working and commits.
TEST_F(DbTest, FailedSavepointLeavesOuterTransactionUsable) {
  Transaction outer(db);
  db.exec("INSERT INTO T(Name) VALUES('kept')");
  try {
    Transaction inner(db);
    EXPECT_TRUE(inner.isSavepoint());
    db.exec("INSERT INTO T(Name) VALUES('undone')");
    // 'KEPT' equals 'kept' under NOCASE, so exec throws before commit. The inner destructor then
    // rolls back 'undone' as well.
    db.exec("INSERT INTO T(Name) VALUES('KEPT')"); // violates the unique name
    inner.commit();
    FAIL();
  } catch (const DbError &) {
  }
  db.exec("INSERT INTO T(Name) VALUES('after')");
  outer.commit();

  Query q(db, "SELECT group_concat(Name, ',') FROM (SELECT Name FROM T ORDER BY ID)");
  q.next();
  EXPECT_EQ(q.value(0).toString(), "kept,after");
}

// A relaxed top-level transaction lowers synchronous to NORMAL (1) for its duration and restores
// FULL (2) after it commits or rolls back. When nested, it must not lower the outer durable
// transaction.
TEST_F(DbTest, RelaxedCommitsWaitOnlyForTheLogAndOnlyForTheirTransaction) {
  auto synchronous = [this] {
    Query q(db, "PRAGMA synchronous");
    q.next();
    return q.value(0).toInt();
  };
  constexpr int kNormal = 1, kFull = 2;
  {
    Transaction relaxed(db, Transaction::Commit::Relaxed);
    EXPECT_EQ(synchronous(), kNormal);
    db.exec("INSERT INTO T(Name) VALUES('scanned')");
    relaxed.commit();
  }
  EXPECT_EQ(synchronous(), kFull);
  {
    Transaction relaxed(db, Transaction::Commit::Relaxed); // rolled back
    db.exec("INSERT INTO T(Name) VALUES('dropped')");
  }
  EXPECT_EQ(synchronous(), kFull);
  {
    // Inside a durable transaction a relaxed part is only a savepoint of it.
    Transaction sale(db);
    Transaction line(db, Transaction::Commit::Relaxed);
    EXPECT_EQ(synchronous(), kFull);
    line.commit();
    sale.commit();
  }
  EXPECT_EQ(synchronous(), kFull);
  // Only 'scanned' survives: 'dropped' was rolled back, and the nested pair inserted nothing.
  EXPECT_EQ(count(), 1);
}

TEST_F(DbTest, SecondConnectionReadsWhileFirstWrites) {
  db.exec("INSERT INTO T(Name) VALUES('committed')");
  Db reader;
  reader.open(home.file("data/t.db"), "secret", false);

  Transaction t(db);
  db.exec("INSERT INTO T(Name) VALUES('pending')");
  // The reader sees 1, the committed row only. The pending insert is invisible, and the query does
  // not wait for the writer.
  Query q(reader, "SELECT count(*) FROM T"); // WAL: the reader is not blocked
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  t.commit();
}

// The page cache grows with the database, within what the machine can
// spare.
TEST(DbCache, AnEighthOfTheDatabaseWithinTheMachinesBound) {
  // Worked numbers: 320 MB / 8 gives 40 MB. 880 MB would give 110 MB, which is clipped to
  // kMaxCacheKb. A 768 MB machine caps 3700 MB at 48 MB. Too little or unknown memory falls to the
  // floor, kCacheKb.
  constexpr qint64 MB = 1024 * 1024, GB = 1024 * MB;
  const struct {
    qint64 database, machine;
    int kb;
  } cases[] = {
      {1 * MB, 8 * GB, Db::kCacheKb},             // a new shop
      {320 * MB, 8 * GB, int(40 * MB / 1024)},    // two years
      {880 * MB, 8 * GB, Db::kMaxCacheKb},        // five years
      {3700 * MB, 8 * GB, Db::kMaxCacheKb},       // twenty years
      {3700 * MB, 768 * MB, int(48 * MB / 1024)}, // on a small machine
      {3700 * MB, 256 * MB, Db::kCacheKb},        // never below the least
      {3700 * MB, 0, Db::kCacheKb},               // memory unknown
  };
  for (const auto &c : cases)
    EXPECT_EQ(Db::cacheKbFor(c.database, c.machine), c.kb) << c.database / MB << " MB on " << c.machine / MB;
}

TEST_F(DbTest, ConnectionUsesWalFullSyncAndProgramFunctions) {
  auto scalar = [this](const char *sql) {
    Query q(db, sql);
    EXPECT_TRUE(q.next()) << sql;
    return q.value(0).toString();
  };
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(scalar("PRAGMA synchronous"), "2"); // FULL
  EXPECT_EQ(scalar("PRAGMA busy_timeout"), QString::number(Db::kBusyTimeoutMs));
  // SQLite reports a cache size in kibibytes as a negative number, hence the negated constant.
  EXPECT_EQ(scalar("PRAGMA cache_size"), QString::number(-Db::kBackgroundCacheKb))
      << "a connection of its own";
  // iif treats NULL like false, so the three parts give yes, no, no.
  EXPECT_EQ(scalar("SELECT iif(1, 'yes', 'no') || iif(0, 'yes', 'no') || iif(NULL, 'yes', 'no')"), "yesnono");
  EXPECT_EQ(scalar("SELECT iif(0, 0, -1)"), "-1");
  // Prices set from prices round as the program rounds money, under the
  // money format in force.
  const QString format = CurrentSettings()->MoneyFormat;
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.#"); });
  // 19.9 * 8.8 / 10 is 17.512, which rounds to 17.5 under "0.#" and to 17.51 under "0.##". 7.25
  // rounds up to 7.3, and NULL passes through as NULL.
  EXPECT_EQ(scalar("SELECT RoundMoney(19.9 * 8.8 / 10) || ',' || RoundMoney(7.25) || ',' || "
                   "ifnull(RoundMoney(NULL), 'null')"),
            "17.5,7.3,null");
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = QStringLiteral("0.##"); });
  EXPECT_EQ(scalar("SELECT RoundMoney(19.9 * 8.8 / 10)"), "17.51");
  // The earlier format is put back so later tests see the settings they started with.
  ChangeSettings([&](ShopSettings &s) { s.MoneyFormat = format; });
}

TEST_F(DbTest, TheLogOfOneLargeWriteIsCutBackOnceCopied) {
  Query limit(db, "PRAGMA journal_size_limit");
  ASSERT_TRUE(limit.next());
  const qint64 limitBytes = limit.value(0).toLongLong();
  ASSERT_GT(limitBytes, 0);
  const QString wal = home.file("data/t.db-wal");

  {
    Transaction import(db);
    Query insert(db, "INSERT INTO T(Name) VALUES(hex(randomblob(4000)) || :N)");
    // hex() of 4000 random bytes is 8000 characters. Writing 3 * limit / 8000 rows therefore puts
    // about three limits of text into one transaction.
    for (int i = 0; i < 3 * limitBytes / 8000; ++i)
      insert.bind(":N", i).exec();
    import.commit();
  }
  EXPECT_GT(QFileInfo(wal).size(), 2 * limitBytes);

  // The commit copied the log into the file; the next writes start it over
  // and cut it back.
  for (int i = 0; i < 3; ++i)
    Query(db, "UPDATE T SET V = :V WHERE ID = 1").bind(":V", i).exec();
  // Once the log has been copied into the file, the following writes restart it and truncate it to
  // at most journal_size_limit.
  EXPECT_LE(QFileInfo(wal).size(), limitBytes);
}

TEST(DbFile, WrongKeyIsRefusedAndFileIsNotPlainSqlite) {
  TestHome home;
  const QString path = home.file("data/k.db");
  {
    Db db;
    db.open(path, "right");
    db.exec("CREATE TABLE A(X)");
  }
  Db other;
  try {
    other.open(path, "wrong", false);
    FAIL() << "wrong key accepted";
  } catch (const DbError &e) {
    EXPECT_EQ(e.kind(), DbError::Kind::WrongKey);
  }
  // A refused key leaves the Db closed, not half-open.
  EXPECT_FALSE(other.isOpen());

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));

  // Opening a path that holds no database throws here.
  EXPECT_THROW(other.open(home.file("data/none.db"), "right", false), DbError);
}

} // namespace
