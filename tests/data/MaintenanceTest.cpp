// Backups, restore, clearing, compaction and SQL files on real database
// files, with the data module running on them.
#include "data/Maintenance.h"
#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/GlobalVar.h"
#include "data/GoodsGrams.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/RiZhiCount.h"
#include "data/Schema.h"
#include "data/SellSums.h"
#include "data/Settings.h"
#include "tests/data/SellSumsRows.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

QString scalar(Db &db, const QString &sql) {
  Query q(db, sql);
  return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// The table name is joined into the SQL, so it must be a plain name given by the test itself.
int rowCount(Db &db, const QString &table) { return scalar(db, "SELECT count(*) FROM " + table).toInt(); }

void addOwner(Db &db, const QString &name) {
  Query(db, "INSERT INTO KeHu (Name) VALUES (:N)").bind(":N", name).exec();
}

// True when at least one owner row has this exact name.
bool hasOwner(Db &db, const QString &name) {
  Query q(db, "SELECT 1 FROM KeHu WHERE Name = :N");
  q.bind(":N", name);
  return q.next();
}

// The log descriptions that start with the given text, in the order they were written. The '%'
// appended to the parameter makes LIKE match by prefix.
QStringList logLines(Db &db, const QString &start) {
  Query q(db, "SELECT MiaoShu FROM RiZhi WHERE MiaoShu LIKE :P ORDER BY ID");
  q.bind(":P", start + "%");
  QStringList lines;
  while (q.next())
    lines << q.value(0).toString();
  return lines;
}

// Fills the log with rows big enough to span many pages.
void fillLog(Db &db, int rows) {
  // One transaction for all rows, so thousands of inserts commit once. Each row carries about 410
  // characters, so 3000 rows put roughly 1.2 million characters of text into the log.
  Transaction t(db);
  Query insert(db, "INSERT INTO RiZhi (MiaoShu, CreateDt) VALUES (:M, '2026-01-01 00:00:00')");
  for (int i = 0; i < rows; ++i)
    insert.bind(":M", QString("filler %1 ").arg(i) + QString(400, QChar('x'))).exec();
  t.commit();
}

// Takes a lock on the database's instance lock file through an open of its
// own, as a second running program does.
class OtherProgram {
public:
  // Opens the lock file, creating it if needed, and asks for a shared lock over the whole file.
  // l_start and l_len stay zero, which covers the file to its end. F_OFD_SETLK does not wait: a
  // conflicting lock makes it fail at once.
  explicit OtherProgram(const QString &database) {
    fd_ = ::open(QFile::encodeName(InstanceLockPath(database)).constData(), O_RDWR | O_CREAT, 0644);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    // locked_ is true only when both the open and the lock succeeded.
    locked_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  // Closing the descriptor releases the lock that belongs to it, so the "other program" ends with
  // this object.
  ~OtherProgram() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool locked() const { return locked_; }

private:
  int fd_ = -1;
  bool locked_ = false;
};

// Stands for the upload thread: a connection of its own on the database that
// it closes when paused and opens again when resumed.
class UploadConnection : public PausableConnectionOwner {
public:
  // Registers itself so that maintenance's pause guards reach it. With releases false it counts
  // the pause but keeps its connection open, which is the "stubborn owner" case in the restore
  // test.
  UploadConnection(const QString &file, bool releases) : file_(file), releases_(releases) {
    db.open(file_, TestHome::defaultKey(), false);
    RegisterConnectionOwner(this);
  }
  ~UploadConnection() override { UnregisterConnectionOwner(this); }
  // Each pause is counted, so tests can assert that one restore or one clearing paused it exactly
  // once.
  void pauseAndRelease() override {
    ++pauses;
    if (releases_)
      db.close();
  }
  // Reopens the same file with the default key, so after a restore the connection reads the
  // replaced file.
  void resume() override {
    ++resumes;
    db.open(file_, TestHome::defaultKey(), false);
  }
  Db db;
  int pauses = 0, resumes = 0;

private:
  QString file_;
  bool releases_;
};

// Each test gets its own home folder and scripted prompts, built before SetUp as declared members.
// The data module runs on that home with the clock fixed at 2026-03-07 14:30:05.
class MaintenanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
    SetClockForTesting([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 30, 5)); });
  }
  // Frees the module and clears the global pointer before the instance lock is released and the
  // clock restored. The home folder goes only after this, when the members are destroyed.
  void TearDown() override {
    module.reset();
    MyDataModule = nullptr;
    ReleaseInstanceLock();
    SetClockForTesting(nullptr);
  }
  Db &db() { return module->db(); }

  // A backup of the database as it is now, holding the owner "在备份里".
  QString makeBackup() {
    // The owner is added and the stamp written before the copy is made. The backup therefore holds
    // both, and a later restore can log the backup's stamp.
    addOwner(db(), "在备份里");
    StampBackup(db(), Now(), "店长", DefaultBackupFileName(Now()));
    const QString backup = home.file("backup.mdb");
    BackupDatabase(*module, backup);
    return backup;
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};

// ---------------------------------------------------------------- backup

TEST_F(MaintenanceTest, BackupNameAndStampCarryTimeAndVersion) {
  // Each case is a time and the exact default file name expected for it. The separators are
  // full-width colons.
  struct Case {
    QDateTime at;
    const char *name;
  } cases[] = {
      {QDateTime(QDate(2011, 8, 25), QTime(14, 30, 5)), "TSY[V9.43][2011-08-25 14：30：05].mdb"},
      // A second backup in the same minute differs by its seconds only.
      {QDateTime(QDate(2011, 8, 25), QTime(14, 30, 59)), "TSY[V9.43][2011-08-25 14：30：59].mdb"},
      {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 0)), "TSY[V9.43][2026-01-02 03：04：00].mdb"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DefaultBackupFileName(c.at), QString::fromUtf8(c.name));

  // The stamp stores the date and time without leading zeros, plus the version, in Config's
  // BackDt. It also writes one log line naming the operator and the default file name.
  const QDateTime at(QDate(2011, 8, 25), QTime(14, 30, 5));
  StampBackup(db(), at, "店长", DefaultBackupFileName(at));
  EXPECT_EQ(GetConfigStr(db(), "BackDt", ""), "2011-8-25 14:30:05【9.43】");
  EXPECT_EQ(logLines(db(), "备份数据"),
            QStringList{"备份数据，操作人：店长  操作时间：2011-8-25 14:30:05  "
                        "默认文件名：TSY[V9.43][2011-08-25 14：30：05].mdb  版本号：9.43"});
}

TEST_F(MaintenanceTest, BackupTakenWhileAnotherConnectionWritesIsConsistent) {
  // 3000 long log rows make the file span many pages, so each copy takes long enough for the
  // writer to commit while it runs.
  fillLog(db(), 3000);
  // Every transaction of the writer adds a row and counts it, so a copy that
  // caught half a transaction, or pages of two moments, shows a mismatch.
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable started;
  int commits = 0;
  QString writerError;
  // The writer uses a connection of its own and loops until stop is set. The test expects every
  // copy to show as many 'w' rows as SellNum's count, which holds only if each transaction was
  // copied whole or not at all.
  std::thread writer([&] {
    try {
      Db other;
      other.open(home.dbFile(), TestHome::defaultKey(), false);
      while (!stop) {
        Transaction t(other);
        Query(other, "INSERT INTO ZhangWu (Name, JinE) VALUES ('w', 1)").exec();
        Query(other, "UPDATE SellNum SET Num = Num + 1").exec();
        t.commit();
        std::lock_guard lock(mutex);
        ++commits;
        started.notify_all();
      }
    } catch (const std::exception &e) {
      writerError = QString::fromUtf8(e.what());
      std::lock_guard lock(mutex);
      // A huge count ends the main thread's wait at once when the writer fails, instead of leaving
      // it waiting for commits that will never come.
      commits = 1 << 30;
      started.notify_all();
    }
  });
  {
    std::unique_lock lock(mutex);
    // Backups start only after the writer has committed at least 20 times, so they surely overlap
    // its writes.
    started.wait(lock, [&] { return commits >= 20; });
  }
  QStringList backups;
  QString backupError;
  try {
    for (int i = 0; i < 3; ++i) {
      backups << home.file(QString("during-%1.mdb").arg(i));
      // Three backups in a row, each through the live connection and the database's key, while the
      // writer keeps committing.
      BackupDatabaseTo(db(), TestHome::defaultKey(), backups.last());
    }
  } catch (const std::exception &e) {
    backupError = QString::fromUtf8(e.what());
  }
  stop = true;
  writer.join();
  ASSERT_TRUE(writerError.isEmpty()) << writerError.toStdString();
  ASSERT_TRUE(backupError.isEmpty()) << backupError.toStdString();

  // Each copy must open on its own, pass the integrity check, match the writer's two counts, and
  // still hold all 3000 log rows.
  for (const QString &file : backups) {
    EXPECT_FALSE(QFile::exists(file + "-wal")); // complete in its one file
    Db copy;
    copy.open(file, TestHome::defaultKey(), false);
    EXPECT_EQ(scalar(copy, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(scalar(copy, "SELECT count(*) FROM ZhangWu WHERE Name = 'w'"),
              scalar(copy, "SELECT Num FROM SellNum"));
    EXPECT_EQ(rowCount(copy, "RiZhi"), 3000);
  }

  // The copy keeps the database's key.
  Db wrongKey;
  // Opening with a wrong key must fail, which shows the copy is encrypted with the original key.
  EXPECT_THROW(wrongKey.open(backups.first(), "not-the-key", false), DbError);
}

// Both targets name the live file, the second through "data/../data". Both must be refused, and
// the live data must stay readable and intact afterwards.
TEST_F(MaintenanceTest, BackupOverTheLiveDatabaseIsRefused) {
  addOwner(db(), "仍在");
  for (const QString &target : {home.dbFile(), home.file("data/../data/TSYData.mdb")}) {
    EXPECT_THROW(BackupDatabase(*module, target), DbError) << target.toStdString();
    EXPECT_TRUE(hasOwner(db(), "仍在"));
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check"), "ok");
  }
}

// ---------------------------------------------------------------- restore

TEST_F(MaintenanceTest, RestoreReplacesTheRunningDatabaseWithOtherConnectionsReleased) {
  const QString backup = makeBackup();
  const QString backupStamp = GetConfigStr(db(), "BackDt", "");
  addOwner(db(), "备份之后");
  SetClockForTesting([] { return QDateTime(QDate(2026, 3, 9), QTime(8, 0, 0)); });

  // This connection closes when paused. The restore must pause it once, replace the file, then
  // reopen it once on the restored file.
  UploadConnection upload(home.dbFile(), /*releases=*/true);
  bool upgradeRan = false;
  // Runs in the middle of the restore. It checks that the upload connection is closed, that the
  // module already sees the backup's contents, and that the safety copy holds the data as it was
  // before. Returning true reports the upgrade as done.
  auto upgrade = [&](TMyDataModule &m) {
    upgradeRan = true;
    // By now the backup is the database and the previous one is kept aside.
    EXPECT_FALSE(upload.db.isOpen());
    EXPECT_TRUE(hasOwner(m.db(), "在备份里"));
    EXPECT_FALSE(hasOwner(m.db(), "备份之后"));
    Db safety;
    safety.open(SafetyCopyPath(home.dbFile()), TestHome::defaultKey(), false);
    EXPECT_TRUE(hasOwner(safety, "备份之后"));
    return true;
  };
  // The restore log line carries the new clock time and the BackDt stamp read from the live file
  // just before; the backup stored that same stamp.
  EXPECT_EQ(RestoreDatabase(*module, backup, "店长", upgrade), RestoreResult::Restored);
  EXPECT_TRUE(upgradeRan);

  EXPECT_TRUE(module->isConnected());
  EXPECT_TRUE(hasOwner(db(), "在备份里"));
  EXPECT_FALSE(hasOwner(db(), "备份之后"));
  EXPECT_EQ(logLines(db(), "恢复数据"),
            QStringList{"恢复数据，操作人：店长  操作时间：2026-3-9 8:00:00  备份文件信息：" + backupStamp});
  // After success the safety copy is gone.
  EXPECT_FALSE(QFile::exists(SafetyCopyPath(home.dbFile())));
  EXPECT_EQ(upload.pauses, 1);
  EXPECT_EQ(upload.resumes, 1);
  EXPECT_TRUE(hasOwner(upload.db, "在备份里")); // the upload goes on with the restored file
}

TEST_F(MaintenanceTest, RestoreRunsTheUpgradeInItsAfterRestoreMode) {
  const QString backup = makeBackup();
  SetConfigStr(db(), "HasClearTestData", "false");
  // HasClearTestData is set false in the live file after the backup was taken. The test expects it
  // true after the restore, and the ini's Config/HasLogin true as well, as results of the
  // after-restore upgrade.
  EXPECT_EQ(RestoreDatabase(*module, backup, "店长", UpgradeAfterRestore({})), RestoreResult::Restored);
  EXPECT_TRUE(hasOwner(db(), "在备份里"));
  EXPECT_TRUE(HasClearTestData(db()));
  EXPECT_TRUE(module->ini().value("Config/HasLogin").toBool());
  EXPECT_EQ(logLines(db(), "恢复数据").size(), 1);
  EXPECT_FALSE(QFile::exists(SafetyCopyPath(home.dbFile())));
}

// Each case feeds the restore a file that must fail at some step. After every case the module is
// connected, the post-backup owner is still there, no restore line was logged, no safety copy is
// left, and the file passes the integrity check.
TEST_F(MaintenanceTest, FailedRestoreLeavesTheDatabaseAsItWas) {
  const QString backup = makeBackup();
  addOwner(db(), "备份之后");

  // 8192 bytes of 'g', so the file is big enough to be read but is no database.
  const QString garbage = home.file("garbage.mdb");
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'g'));
  }
  const QString otherKey = home.file("other-key.mdb");
  {
    Db other;
    other.open(otherKey, "another-key");
    CreateSchema(other);
  }
  // The QFile is opened for writing and dropped at once, leaving a file of zero bytes.
  const QString empty = home.file("empty.mdb");
  QFile(empty).open(QIODevice::WriteOnly);
  // Another program's database under the very key of this one.
  const QString foreign = home.file("foreign.mdb");
  {
    Db other;
    other.open(foreign, TestHome::defaultKey());
    other.exec(
        "CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT); INSERT INTO Notes (Text) VALUES ('x')");
  }

  // An Access 2007 file, as the older program kept its data.
  const QString access = home.file("TSYData.accdb.mdb");
  {
    QFile f(access);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length of 20 keeps the embedded zero bytes in the literal; 4096 zero bytes follow.
    f.write(QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20) + QByteArray(4096, '\0'));
  }

  // Hold the extra connection or lock a case's setUp creates. They are reset after each case so
  // the next case starts without them.
  std::unique_ptr<UploadConnection> stubborn;
  std::unique_ptr<Db> stray;
  std::unique_ptr<OtherProgram> otherProgram;
  struct Case {
    const char *what;
    std::function<QString()> setUp; // returns the file to restore
    std::function<bool(TMyDataModule &)> upgrade;
    RestoreResult expected;
  } cases[] = {
      {"not a database", [&] { return garbage; }, nullptr, RestoreResult::NotABackup},
      {"an empty file", [&] { return empty; }, nullptr, RestoreResult::NotABackup},
      {"another program's database", [&] { return foreign; }, nullptr, RestoreResult::NotABackup},
      {"an Access database", [&] { return access; }, nullptr, RestoreResult::AccessFile},
      {"made with another key", [&] { return otherKey; }, nullptr, RestoreResult::NotABackup},
      {"missing file", [&] { return home.file("missing.mdb"); }, nullptr, RestoreResult::CopyFailed},
      {"the live file itself", [&] { return home.dbFile(); }, nullptr, RestoreResult::CopyFailed},
      {"an owner that keeps its connection",
       [&] {
         stubborn = std::make_unique<UploadConnection>(home.dbFile(), /*releases=*/false);
         return backup;
       },
       nullptr, RestoreResult::CopyFailed},
      {"a connection nobody paused",
       [&] {
         stray = std::make_unique<Db>();
         stray->open(home.dbFile(), TestHome::defaultKey(), false);
         return backup;
       },
       nullptr, RestoreResult::CopyFailed},
      {"another program on the database",
       [&] {
         otherProgram = std::make_unique<OtherProgram>(home.dbFile());
         EXPECT_TRUE(otherProgram->locked());
         return backup;
       },
       nullptr, RestoreResult::CopyFailed},
      // An upgrade that failed without putting the previous file back itself.
      {"failed upgrade", [&] { return backup; }, [](TMyDataModule &) { return false; },
       RestoreResult::UpgradeFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = c.setUp();
    // Cases without an upgrade of their own get one that records a failure if it is ever called,
    // since those restores must stop before the upgrade step.
    auto upgrade = c.upgrade ? c.upgrade : [](TMyDataModule &) {
      ADD_FAILURE() << "the upgrade must not run";
      return true;
    };
    EXPECT_EQ(RestoreDatabase(*module, file, "店长", upgrade), c.expected);
    // Released only after RestoreDatabase returns, so the connection or lock was in place during
    // the whole restore.
    stubborn.reset();
    stray.reset();
    otherProgram.reset();

    EXPECT_TRUE(module->isConnected());
    EXPECT_TRUE(hasOwner(db(), "备份之后"));
    EXPECT_TRUE(logLines(db(), "恢复数据").isEmpty());
    EXPECT_FALSE(QFile::exists(SafetyCopyPath(home.dbFile())));
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check"), "ok");
  }
}

// ---------------------------------------------------------------- clearing

TEST_F(MaintenanceTest, ClearingKeepsSettingsOperatorsAndTopCategoriesAndRestartsCounters) {
  // The six kept tables must keep every row. The three special tables have checks of their own
  // below. Every other schema table gets two default rows, which clearing must remove.
  const QStringList kept = {"Config", "QuanXian", "Users", "MyFiles", "Languages", "Versions"};
  const QStringList special = {"HuiYuanFenLei", "WuPinNum", "SellNum"};
  for (const QString &table : SchemaTableNames())
    if (!kept.contains(table) && !special.contains(table))
      for (int i = 0; i < 2; ++i)
        db().exec("INSERT INTO " + table + " DEFAULT VALUES");
  db().exec("INSERT INTO Users (UID) VALUES ('收银员')");
  db().exec("INSERT INTO MyFiles (CName) VALUES ('a.fr3')");
  db().exec("INSERT INTO Languages (JianTi, FanTi) VALUES ('会员', '會員')");
  // One category row with PID 1 and one with PID 0. The check further down expects "会员分类,散客" in ID
  // order afterwards.
  db().exec("INSERT INTO HuiYuanFenLei (PID, Name) VALUES (1, '金卡'), (0, '散客')");
  // Counters are set to 57 and 99 so that a reset to 1 can be seen.
  db().exec("UPDATE WuPinNum SET MaxNum = 57");
  db().exec("UPDATE SellNum SET Num = 99");
  // A table that is not in the schema list. Clearing must leave it and its row alone.
  db().exec("CREATE TABLE ShopNotes (Text TEXT)");
  db().exec("INSERT INTO ShopNotes VALUES ('not the program''s')");
  // The highest owner ID before clearing, used to show that IDs are not handed out again.
  const int lastOwnerId = scalar(db(), "SELECT max(ID) FROM KeHu").toInt();

  EXPECT_FALSE(HasClearTestData(db()));
  QMap<QString, int> before;
  for (const QString &table : SchemaTableNames())
    before[table] = rowCount(db(), table);

  // Clearing must pause this connection once and resume it once.
  UploadConnection upload(home.dbFile(), /*releases=*/true);
  ClearDatabase(db());
  EXPECT_EQ(upload.pauses, 1);
  EXPECT_EQ(upload.resumes, 1);

  for (const QString &table : SchemaTableNames()) {
    SCOPED_TRACE(table.toStdString());
    // Config gains exactly one row, the clearing's mark, while all its earlier rows stay.
    if (table == "Config") // the settings, and the clearing's mark beside them
      EXPECT_EQ(rowCount(db(), table), before[table] + 1);
    else if (kept.contains(table) || table == "WuPinNum" || table == "SellNum")
      EXPECT_EQ(rowCount(db(), table), before[table]);
    else if (table == "HuiYuanFenLei")
      EXPECT_EQ(scalar(db(), "SELECT group_concat(Name) FROM (SELECT Name FROM HuiYuanFenLei ORDER BY ID)"),
                "会员分类,散客");
    else
      EXPECT_EQ(rowCount(db(), table), 0);
  }
  // With DISTINCT, the value "1" shows that every row of the counter table was reset to 1.
  EXPECT_EQ(scalar(db(), "SELECT group_concat(DISTINCT MaxNum) FROM WuPinNum"), "1");
  EXPECT_EQ(scalar(db(), "SELECT group_concat(DISTINCT Num) FROM SellNum"), "1");
  EXPECT_EQ(rowCount(db(), "ShopNotes"), 1);
  EXPECT_TRUE(HasClearTestData(db()));
  // The sale lines' sums are emptied with them, leaving no change per line
  // for the sums to take later.
  for (const QString &table : SellSumsTableNames())
    EXPECT_EQ(rowCount(db(), table), 0) << table.toStdString();

  // Cleared rows keep their IDs spent: the server addresses rows by ID.
  addOwner(db(), "新格主");
  // A new owner gets an ID above the highest ID used before clearing.
  EXPECT_GT(scalar(db(), "SELECT ID FROM KeHu").toInt(), lastOwnerId);
}

TEST_F(MaintenanceTest, FailedClearingLeavesEveryTableAsItWas) {
  addOwner(db(), "留着");
  db().exec("INSERT INTO ZhangWu (Name) VALUES ('账')");
  db().exec("UPDATE SellNum SET Num = 99");
  // The trigger aborts any delete from ZhangWu, so clearing fails partway. Every table must roll
  // back: no transaction left open, the owner kept, the counter still 99, and no mark written.
  db().exec("CREATE TRIGGER keep_books BEFORE DELETE ON ZhangWu BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_THROW(ClearDatabase(db()), DbError);
  EXPECT_FALSE(db().inTransaction());
  EXPECT_TRUE(hasOwner(db(), "留着"));
  EXPECT_EQ(rowCount(db(), "ZhangWu"), 1);
  EXPECT_EQ(scalar(db(), "SELECT Num FROM SellNum"), "99");
  EXPECT_FALSE(HasClearTestData(db()));
}

// ---------------------------------------------------------------- compaction

TEST_F(MaintenanceTest, CompactionShrinksTheFileKeepsItsKeyAndSpentIds) {
  // 4000 long rows, then all deleted, leave many free pages in the file.
  fillLog(db(), 4000);
  const int lastLogId = scalar(db(), "SELECT max(ID) FROM RiZhi").toInt();
  db().exec("DELETE FROM RiZhi");
  module->closeLocalDB(); // checkpoints, so the size below is the file's
  const qint64 before = QFileInfo(home.dbFile()).size();

  // On success CompactDB returns CompactDone and leaves the module connected again.
  EXPECT_EQ(CompactDB(*module, home.dbFile(), TestHome::defaultKey()), CompactDone);
  EXPECT_TRUE(module->isConnected());
  // The fixed clock of 2026-03-07 gives "2026-3-7" in the CampactAccessDt value.
  EXPECT_EQ(GetConfigStr(db(), "CampactAccessDt", ""), "2026-3-7"); // the short date form
  EXPECT_EQ(scalar(db(), "PRAGMA integrity_check"), "ok");
  // Compaction must keep every view of the schema.
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM sqlite_master WHERE type = 'view'").toInt(),
            SchemaViewNames().size());
  addOwner(db(), "压缩之后");
  db().exec("INSERT INTO RiZhi (MiaoShu) VALUES ('after')");
  // The new log row's ID is above every ID used before compaction, so the autoincrement sequence
  // survived.
  EXPECT_GT(scalar(db(), "SELECT ID FROM RiZhi").toInt(), lastLogId);
  module->closeLocalDB();

  // Closed first so the -wal is checkpointed; the file must come out smaller than a quarter of its
  // size before.
  EXPECT_LT(QFileInfo(home.dbFile()).size(), before / 4);
  // Compaction's temporary file must not be left behind.
  EXPECT_FALSE(QFile::exists(home.file("data/tmpDB.mdb")));
  Db wrongKey;
  EXPECT_THROW(wrongKey.open(home.dbFile(), "not-the-key", false), DbError);
}

// The goods search's pieces and their counts as kept, one text per row.
QStringList keptGrams(Db &db) {
  // Both queries sort fully, so two lists are equal only when both tables hold the same rows. Each
  // entry is the gram with either its item ID or its count.
  QStringList rows;
  for (const char *sql : {"SELECT Gram, WuPinID FROM WuPinGram ORDER BY 1, 2",
                          "SELECT Gram, Goods FROM WuPinGramCount ORDER BY 1, 2"}) {
    Query query(db, sql);
    while (query.next())
      rows << query.value(0).toString() + '|' + query.value(1).toString();
  }
  return rows;
}

// The tables kept for speed, changed behind the program's back as another
// tool or a damaged page would: the compaction makes them again from their
// sources.
TEST_F(MaintenanceTest, CompactionMendsTheKeptTablesFromTheirSources) {
  {
    Transaction t(db());
    // Twelve sale lines spread over months 01 to 03, two owners, two cubbies, four item numbers
    // and amounts from 0.1 to 1.2. For example, i = 4 gives month 02, 李四, B02, TSY0 and 0.5.
    Query line(db(), "INSERT INTO Sell (SellDt, KeHu, KeHuID, GeZi, WuPin, WuPinNum, Seller, ShuLiang, JinE, "
                     "JieSuan) VALUES (:SellDt, :KeHu, 1, :GeZi, '牙刷', :WuPinNum, '小王', 1, :JinE, 0)");
    for (int i = 0; i < 12; ++i)
      line.bind(":SellDt", QStringLiteral("2025-%1-05 10:00:00").arg(1 + i % 3, 2, 10, QChar('0')))
          .bind(":KeHu", i % 2 ? "张三" : "李四")
          .bind(":GeZi", i % 2 ? "A01" : "B02")
          .bind(":WuPinNum", QStringLiteral("TSY%1").arg(i % 4))
          .bind(":JinE", 0.1 * (i + 1))
          .exec();
    for (const char *name : {"儿童牙刷", "TSY-001", "格主张三"})
      Query(db(), "INSERT INTO WuPin (WuPinNum, WuPin, GeZi, KeHu) VALUES (:N, :N, 'A01', '张三')")
          .bind(":N", QString::fromUtf8(name))
          .exec();
    for (int i = 0; i < 5; ++i)
      db().exec("INSERT INTO RiZhi (MiaoShu) VALUES ('一行')");
    t.commit();
  }
  // What the triggers kept: equal to the sources.
  const QStringList sums = SellSumsRows(db()), grams = keptGrams(db());
  ASSERT_EQ(sums, RebuiltSellSumsRows(db()));
  ASSERT_FALSE(grams.isEmpty());
  const qint64 logLines = scalar(db(), "SELECT count(*) FROM RiZhi").toLongLong();
  ASSERT_EQ(KeptRiZhiCount(db()), logLines);

  // Spoils every sums table by adding 5 to its largest amount, then removes the smallest month
  // row. The gram and count tables and the log count are spoiled too. The two ASSERT_NE checks
  // prove that the edits took effect.
  for (const QString &table : SellSumsTableNames())
    db().exec("UPDATE " + table + " SET JinE = JinE + 5 WHERE JinE = (SELECT max(JinE) FROM " + table + ")");
  db().exec("DELETE FROM SellMonthSums WHERE JinE = (SELECT min(JinE) FROM SellMonthSums)");
  db().exec(
      "DELETE FROM WuPinGram WHERE Gram = '牙刷'; INSERT INTO WuPinGram (Gram, WuPinID) VALUES ('zz', 1); "
      "UPDATE WuPinGramCount SET Goods = Goods + 3 WHERE Gram = 'ts'");
  db().exec("UPDATE RiZhiCount SET Lines = Lines + 7");
  ASSERT_NE(SellSumsRows(db()), sums);
  ASSERT_NE(keptGrams(db()), grams);

  // Compaction must rebuild each kept table from its sources, giving back the values recorded
  // before they were spoiled.
  EXPECT_EQ(CompactDB(*module, home.dbFile(), TestHome::defaultKey()), CompactDone);
  EXPECT_EQ(SellSumsRows(db()), sums);
  EXPECT_EQ(keptGrams(db()), grams);
  EXPECT_EQ(KeptRiZhiCount(db()), scalar(db(), "SELECT count(*) FROM RiZhi").toLongLong());

  // The triggers watch again.
  db().exec("INSERT INTO Sell (SellDt, KeHu, GeZi, JinE, ShuLiang, JieSuan) "
            "VALUES ('2025-02-07 09:00:00', '张三', 'A01', 2.5, 1, 0)");
  Query(db(), "UPDATE WuPin SET WuPin = '牙膏' WHERE WuPinNum = 'TSY-001'").exec();
  db().exec("INSERT INTO RiZhi (MiaoShu) VALUES ('又一行')");
  EXPECT_EQ(SellSumsRows(db()), RebuiltSellSumsRows(db()));
  const QStringList now = keptGrams(db());
  // The triggers' result is compared with a full rebuild of the grams.
  RebuildGoodsGrams(db());
  EXPECT_EQ(now, keptGrams(db()));
  EXPECT_EQ(KeptRiZhiCount(db()), scalar(db(), "SELECT count(*) FROM RiZhi").toLongLong());
}

// Missing or empty names must return CompactNoFile. A second connection of this program, or
// another program's lock, must return CompactInUse. In every case nothing is changed and no
// compaction date is stored.
TEST_F(MaintenanceTest, CompactionRefusesMissingAndHeldFiles) {
  addOwner(db(), "仍在");
  std::unique_ptr<Db> second;
  std::unique_ptr<OtherProgram> otherProgram;
  struct Case {
    const char *what;
    std::function<QString()> setUp;
    int expected;
  } cases[] = {
      {"no file name", [] { return QString(); }, CompactNoFile},
      {"no such file", [&] { return home.file("data/none.mdb"); }, CompactNoFile},
      {"a second connection of ours",
       [&] {
         second = std::make_unique<Db>();
         second->open(home.dbFile(), TestHome::defaultKey(), false);
         return home.dbFile();
       },
       CompactInUse},
      {"another program on the database",
       [&] {
         otherProgram = std::make_unique<OtherProgram>(home.dbFile());
         return home.dbFile();
       },
       CompactInUse},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = c.setUp();
    EXPECT_EQ(CompactDB(*module, file, TestHome::defaultKey()), c.expected);
    second.reset();
    otherProgram.reset();
    EXPECT_TRUE(module->isConnected());
    EXPECT_TRUE(hasOwner(db(), "仍在"));
    // The default "never" is returned only when the date was never stored.
    EXPECT_EQ(GetConfigStr(db(), "CampactAccessDt", "never"), "never");
  }
}

// The bytes of the database file and of its -wal, as digests: a compaction
// that fails must leave both as they were.
QString bytesOfDatabase(const QString &path) {
  // A SHA-256 hex digest for the file and for its -wal, or "no file" for either one missing. Equal
  // strings mean both files are byte for byte the same.
  QStringList digests;
  for (const QString &name : {path, path + "-wal"}) {
    QFile file(name);
    digests << (file.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(
                          QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
                    : QStringLiteral("no file"));
  }
  return digests.join(" / ");
}

// Spoils one page of the file on disk, as a failing disk would: the page no
// longer decrypts with the key.
void damagePage(const QString &path, qint64 page) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Pages are numbered from 1, so page p starts at (p - 1) × kPageSize. For p = 5 the 64 bytes of
  // 0xa5 land at 4 × kPageSize + 200.
  ASSERT_TRUE(file.seek((page - 1) * Db::kPageSize + 200));
  ASSERT_EQ(file.write(QByteArray(64, '\xa5')), 64);
}

TEST_F(MaintenanceTest, FailedCompactionLeavesTheDatabaseAsItWas) {
  addOwner(db(), "仍在");
  // Closing first settles the file and its -wal on disk before they are hashed.
  module->closeLocalDB();
  const QString before = bytesOfDatabase(home.dbFile());
  // The temporary file cannot be created where a folder has its name.
  ASSERT_TRUE(QDir().mkpath(home.file("data/tmpDB.mdb")));
  // A failure while working, unlike a missing or held file, is thrown as DbError, not returned as
  // a code.
  EXPECT_THROW(CompactDB(*module, home.dbFile(), TestHome::defaultKey()), DbError);
  EXPECT_TRUE(module->isConnected());
  EXPECT_TRUE(hasOwner(db(), "仍在"));
  EXPECT_EQ(scalar(db(), "PRAGMA integrity_check"), "ok");
  module->closeLocalDB();
  EXPECT_EQ(bytesOfDatabase(home.dbFile()), before);
}

// A page that only the copy reads is damaged: a long log line's last pages,
// after the sale lines, goods and log lines whose kept rows a compaction
// makes again. The compaction fails on it without having written a page
// into the file.
TEST_F(MaintenanceTest, CompactionOfADamagedFileFailsWithoutWritingIntoIt) {
  {
    Transaction t(db());
    for (int i = 0; i < 30; ++i)
      Query(db(), "INSERT INTO Sell (SellDt, KeHu, GeZi, WuPin, WuPinNum, ShuLiang, JinE, JieSuan) "
                  "VALUES (:SellDt, '张三', 'A01', '牙刷', :WuPinNum, 1, :JinE, 0)")
          .bind(":SellDt", QStringLiteral("2025-%1-05 10:00:00").arg(1 + i % 12, 2, 10, QChar('0')))
          .bind(":WuPinNum", QStringLiteral("TSY%1").arg(i % 5))
          .bind(":JinE", 1.5 * i)
          .exec();
    for (int i = 0; i < 20; ++i)
      Query(db(), "INSERT INTO WuPin (WuPinNum, WuPin, GeZi, KeHu) VALUES (:N, :W, 'A01', '张三')")
          .bind(":N", QStringLiteral("TSY%1").arg(i))
          .bind(":W", QStringLiteral("儿童牙刷%1号").arg(i))
          .exec();
    fillLog(db(), 50);
    t.commit();
  }
  // Written last and outside the transaction above. This 40000-character line fills the file's
  // final pages.
  Query(db(), "INSERT INTO RiZhi (MiaoShu) VALUES (:M)").bind(":M", QString(40000, QChar('z'))).exec();
  module->closeLocalDB();
  // The number of whole pages in the checkpointed file. The third page from the end is the one
  // spoiled.
  const qint64 pages = QFileInfo(home.dbFile()).size() / Db::kPageSize;
  damagePage(home.dbFile(), pages - 3);
  const QString before = bytesOfDatabase(home.dbFile());

  // The copy reads the damaged page and fails. The file's digests must match the ones taken
  // before.
  EXPECT_THROW(CompactDB(*module, home.dbFile(), TestHome::defaultKey()), DbError);
  EXPECT_TRUE(module->isConnected());
  module->closeLocalDB();
  EXPECT_EQ(bytesOfDatabase(home.dbFile()), before);
  EXPECT_FALSE(QFile::exists(home.file("data/tmpDB.mdb")));
}

// ---------------------------------------------------------------- SQL file

TEST_F(MaintenanceTest, SqlFileRunsWholeOrNotAtAll) {
  // Each case gives the text of the file, whether the run must succeed, and the owners left
  // afterwards, joined in ID order. For failures it also gives how the error text must start; that
  // start names the failing statement by its number.
  struct Case {
    const char *what;
    const char *text;
    bool succeeds;
    const char *owners; // after the run
    const char *errorPart;
  } cases[] = {
      {"three statements, comments and a semicolon in a literal",
       "-- from the maker\nINSERT INTO KeHu (Name) VALUES ('甲;乙');\n/* two */ UPDATE KeHu SET Phone = "
       "'1';\n"
       "INSERT INTO KeHu (Name, Phone) SELECT '丙', Phone FROM KeHu;\n  \n",
       true, "甲;乙,丙", ""},
      {"an error in the third statement",
       "INSERT INTO KeHu (Name) VALUES ('甲');\nINSERT INTO KeHu (Name) VALUES ('乙');\nINSERT INTO "
       "NoSuchTable VALUES (1);\n"
       "INSERT INTO KeHu (Name) VALUES ('丁');",
       false, "", "第3条语句"},
      {"a failure while the third statement runs",
       "INSERT INTO KeHu (Name) VALUES ('甲');\nINSERT INTO KeHu (Name) VALUES ('乙');\n"
       "INSERT INTO Config (CName) VALUES (NULL);",
       false, "", "第3条语句"},
      {"a statement that would commit early",
       "INSERT INTO KeHu (Name) VALUES ('甲');\nCOMMIT;\nINSERT INTO KeHu (Name) VALUES ('乙');", false, "",
       "第2条语句"},
      {"a statement without its end", "INSERT INTO KeHu (Name) VALUES ('甲');\nINSERT INTO KeHu (Name", false,
       "", "第2条语句"},
      {"a table made by the file and filled by it, the last statement without its ';'",
       "CREATE TABLE FromMaker (Name TEXT);\nINSERT INTO FromMaker VALUES ('甲;');\n"
       "INSERT INTO KeHu (Name) SELECT Name FROM FromMaker;\nDROP TABLE FromMaker",
       true, "甲;", ""},
      {"a trigger body with statements of its own",
       "CREATE TRIGGER Stamp AFTER INSERT ON KeHu BEGIN UPDATE KeHu SET Phone = '1' WHERE ID = new.ID; "
       "SELECT 1; END;\nINSERT INTO KeHu (Name) VALUES ('乙');\nDROP TRIGGER Stamp;",
       true, "乙", ""},
      {"a savepoint", "INSERT INTO KeHu (Name) VALUES ('甲');\nSAVEPOINT x;", false, "",
       "第2条语句（SAVEPOINT）"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no owners, so the expected list counts only what the file added.
    db().exec("DELETE FROM KeHu");
    // For failing cases Config is compared before and after, to show that the rollback covers more
    // than the owners.
    const QString configBefore = scalar(db(), "SELECT group_concat(CName || '=' || CValue) FROM Config");
    if (c.succeeds) {
      EXPECT_NO_THROW(RunSqlFile(db(), QString::fromUtf8(c.text)));
    } else {
      try {
        RunSqlFile(db(), QString::fromUtf8(c.text));
        ADD_FAILURE() << "no error";
      } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.errorPart))) << e.text().toStdString();
      }
      EXPECT_EQ(scalar(db(), "SELECT group_concat(CName || '=' || CValue) FROM Config"), configBefore);
    }
    // Success or failure, no transaction may stay open.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(scalar(db(), "SELECT ifnull(group_concat(Name), '') FROM (SELECT Name FROM KeHu ORDER BY ID)"),
              QString::fromUtf8(c.owners));
  }
}

// ---------------------------------------------------------------- building blocks

TEST(MaintenanceConnectionPause, NestedGuardsPauseOnceAndLateOwnersStartPaused) {
  // An owner that only counts its calls.
  struct Owner : PausableConnectionOwner {
    int pauses = 0, resumes = 0;
    void pauseAndRelease() override { ++pauses; }
    void resume() override { ++resumes; }
  } early, late;
  RegisterConnectionOwner(&early);
  {
    ConnectionPauseGuard outer;
    {
      ConnectionPauseGuard inner;
      // An owner that registers while a guard holds the pause is paused at once.
      RegisterConnectionOwner(&late);
      EXPECT_EQ(late.pauses, 1);
      // Only the inner guard gives up its hold here. The outer guard still keeps every owner
      // paused.
      inner.resumeNow();
      EXPECT_EQ(early.resumes, 0); // the outer guard still holds them
    }
    EXPECT_EQ(early.pauses, 1);
  }
  // When the last guard ends, each owner is resumed exactly once.
  EXPECT_EQ(early.resumes, 1);
  EXPECT_EQ(late.resumes, 1);
  UnregisterConnectionOwner(&early);
  UnregisterConnectionOwner(&late);
  // Both owners unregistered leaves none behind for later tests.
  EXPECT_EQ(RegisteredConnectionOwners(), 0);
}

TEST(MaintenanceInstanceLock, SeesOtherProgramsAndKeepsItsOwnLock) {
  TestHome home;
  const QString database = home.dbFile();
  EXPECT_FALSE(OtherProgramHoldsDatabase(database)); // no program yet
  // The program's own lock must not count as another program.
  ASSERT_TRUE(TakeInstanceLock(database));
  EXPECT_FALSE(OtherProgramHoldsDatabase(database)); // only this one
  {
    OtherProgram other(database);
    ASSERT_TRUE(other.locked());
    EXPECT_TRUE(OtherProgramHoldsDatabase(database));
    // Probing twice in a row shows that a probe does not remove the other program's lock.
    EXPECT_TRUE(OtherProgramHoldsDatabase(database));
  }
  EXPECT_FALSE(OtherProgramHoldsDatabase(database));
  {
    // The probes left this program's own lock in place.
    const int fd = ::open(QFile::encodeName(InstanceLockPath(database)).constData(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // From a new open, a write lock fails while any other lock is held on the file. The failure
    // shows this program's lock is still there.
    EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    ::close(fd);
  }
  ReleaseInstanceLock();
}

TEST(MaintenanceDbFiles, OpenConnectionsAreSeenWithoutDisturbingTheirLocks) {
  TestHome home;
  auto db = home.createDatabase();
  // The first call sees this program's open connection. The repeated call after it shows that
  // looking left the engine's locks in place.
  EXPECT_TRUE(OpenConnectionsOn(home.dbFile()).thisProgram);
  EXPECT_FALSE(OpenConnectionsOn(home.dbFile()).otherPrograms);
  // Still locked after being looked at: the engine's locks are intact.
  EXPECT_TRUE(OpenConnectionsOn(home.dbFile()).thisProgram);

  // Nothing replaces a file that a connection still has open.
  const QString copy = home.file("copy.mdb");
  CopyDatabaseFile(home.dbFile(), copy, TestHome::defaultKey());
  try {
    // While a connection is open, replacement must throw a DbError of kind Busy.
    ReplaceDatabaseFile(copy, home.dbFile());
    ADD_FAILURE() << "replaced under an open connection";
  } catch (const DbError &e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Busy);
  }
  db->close();
  EXPECT_FALSE(OpenConnectionsOn(home.dbFile()).any());
  ReplaceDatabaseFile(copy, home.dbFile());
  // The source file is still there afterwards, so replacement copies it rather than moving it.
  EXPECT_TRUE(QFile::exists(copy));
}

TEST(MaintenanceDbFiles, ReplacementDropsTheLogOfTheFileItReplaces) {
  TestHome home;
  const QString target = home.dbFile();
  home.createDatabase(); // created and closed
  const QString source = home.file("source.mdb");
  {
    Db c;
    c.open(source, TestHome::defaultKey());
    CreateSchema(c);
    addOwner(c, "新的");
  }
  // A log with pages of another file, left beside the target as a crash
  // would leave one.
  {
    // A copy of the target gets one more owner written only into its -wal. Checkpoints are turned
    // off, so the owner stays there.
    const QString other = home.file("other.mdb");
    CopyDatabaseFile(target, other, TestHome::defaultKey());
    Db b;
    b.open(other, TestHome::defaultKey(), false);
    b.exec("PRAGMA wal_autocheckpoint=0");
    addOwner(b, "日志里的");
    // Copied while b is still open, so the -wal exists and still holds the owner.
    ASSERT_TRUE(QFile::copy(other + "-wal", target + "-wal"));
  }
  ReplaceDatabaseFile(source, target);
  // Replacement must remove the stale -wal. The result holds the source's owner and not the one
  // from the -wal.
  EXPECT_FALSE(QFile::exists(target + "-wal"));
  Db result;
  result.open(target, TestHome::defaultKey(), false);
  EXPECT_EQ(scalar(result, "PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(hasOwner(result, "新的"));
  EXPECT_FALSE(hasOwner(result, "日志里的"));
}

} // namespace
