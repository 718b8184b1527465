// The maintenance commands as the main window runs them: their questions,
// file dialogs and messages, with the data module on a real database.
#include "ui/common/MaintenanceCommands.h"
#include "common/Gbk.h"
#include "common/Restart.h"
#include "data/Clock.h"
#include "data/ConnectionPause.h"
#include "data/Db.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "tests/support/ProgramLogFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Defined before the include as the SQLCipher header expects. The tests use the header only for
// sqlite3_busy_timeout on the module's connection.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <functional>

namespace {

QString scalar(Db &db, const QString &sql) {
  Query q(db, sql);
  return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

int owners(Db &db) { return scalar(db, "SELECT count(*) FROM KeHu").toInt(); }

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readFile(const QString &path) {
  QFile f(path);
  // A file that cannot be opened reads as empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every test runs on a real encrypted database in a TestHome, with the clock fixed at 2026-03-07
// 14:30:05 and restarts counted rather than done. The session rights "_0_2_3_" let every command
// run unless a test replaces them.
class MaintenanceCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClockForTesting([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 30, 5)); });
    SetRestartActionForTesting([this] { ++restarts; });
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
    CurrentSession().userName = "店长";
    // Rights are whole numbers between underscores: SqlFileIsOnlyForTheMaintenanceRight shows that
    // "_10_" does not grant right 0.
    CurrentSession().quanXian = "_0_2_3_";
  }
  void TearDown() override {
    module.reset();
    MyDataModule = nullptr;
    ReleaseInstanceLock();
    SetRestartActionForTesting(nullptr);
    SetClockForTesting(nullptr);
    CurrentSession().quanXian.clear();
  }
  Db &db() { return module->db(); }
  void addOwner(const QString &name) {
    Query(db(), "INSERT INTO KeHu (Name) VALUES (:N)").bind(":N", name).exec();
  }
  // Another connection writes and keeps the write lock; the module's
  // connection gives up after a short wait instead of the usual busy time.
  void holdWriteLock() {
    writer = std::make_unique<Db>();
    writer->open(home.dbFile(), TestHome::defaultKey(), false);
    // BEGIN IMMEDIATE takes the write lock at once, and the insert keeps it. Resetting writer
    // closes the connection, and the uncommitted row is rolled back.
    writer->exec("BEGIN IMMEDIATE");
    writer->exec("INSERT INTO RiZhi (MiaoShu) VALUES ('held')");
    sqlite3_busy_timeout(db().handle(), 100);
  }
  // Counts log lines that start with the backup wording and the operator name set in SetUp.
  int backupLogLines() {
    return scalar(db(), "SELECT count(*) FROM RiZhi WHERE MiaoShu LIKE '备份数据，操作人：店长%'").toInt();
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
  std::unique_ptr<Db> writer;
  int restarts = 0;
};

// ---------------------------------------------------------------- backup

TEST_F(MaintenanceCommandsTest, BackupIsStampedBeforeTheDialogEvenWhenCancelled) {
  // Even a cancelled dialog leaves the backup stamp and one log line. At 2026-03-07 14:30:05 the
  // proposed name is "TSY[V9.43][2026-03-07 14：30：05].mdb", with full-width colons, while BackDt
  // holds "2026-3-7 14:30:05【9.43】" without zero padding. No backup path is remembered and no
  // message is shown.
  EXPECT_FALSE(BackupDB(*module));
  ASSERT_EQ(prompts.fileRequests.size(), 1);
  const FileDialogRequest &request = prompts.fileRequests.first();
  EXPECT_EQ(request.kind, FileDialogRequest::Kind::Save);
  EXPECT_EQ(QFileInfo(request.directory).fileName(), "TSY[V9.43][2026-03-07 14：30：05].mdb");
  EXPECT_EQ(request.filter, "mdb (*.mdb)");
  EXPECT_EQ(GetConfigStr(db(), "BackDt", ""), "2026-3-7 14:30:05【9.43】");
  EXPECT_EQ(backupLogLines(), 1);
  EXPECT_TRUE(GetConfigStr(db(), "BackDBPath", "").isEmpty());
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(MaintenanceCommandsTest, BackupWritesTheChosenFileAndRemembersIt) {
  addOwner("甲");
  const QString chosen = home.file("backups/shop"); // the extension is added
  ASSERT_TRUE(QDir().mkpath(home.file("backups")));
  prompts.answerFile(chosen);
  // "backups/shop" is saved as "backups/shop.mdb", and that full path becomes BackDBPath.
  EXPECT_TRUE(BackupDB(*module));
  EXPECT_EQ(prompts.texts(), QStringList{"数据库备份成功！"});
  EXPECT_EQ(GetConfigStr(db(), "BackDBPath", ""), chosen + ".mdb");
  Db copy;
  // Opens with the program's key, so the copy is encrypted the same way.
  copy.open(chosen + ".mdb", TestHome::defaultKey(), false);
  EXPECT_EQ(owners(copy), 1);
  // The copy carries the stamp of its own backup.
  EXPECT_EQ(GetConfigStr(copy, "BackDt", ""), "2026-3-7 14:30:05【9.43】");
  copy.close();

  // The next backup is proposed in the same folder.
  prompts.answerFile(QString());
  // This backup is cancelled; only its proposed directory is checked.
  BackupDB(*module);
  EXPECT_EQ(QFileInfo(prompts.fileRequests.last().directory).absolutePath(), home.file("backups"));
}

// An existing file brings a yes/no question. No leaves the old bytes and returns false; Yes
// replaces the file with a database that opens with the key.
TEST_F(MaintenanceCommandsTest, ExistingBackupFileIsOverwrittenOnlyOnYes) {
  const QString chosen = home.file("old.mdb");
  writeFile(chosen, "an older backup");
  prompts.answerFile(chosen).answer(TiShi_No);
  EXPECT_FALSE(BackupDB(*module));
  EXPECT_EQ(readFile(chosen), "an older backup");
  EXPECT_EQ(prompts.texts(), QStringList{"该文件已经存在是否要覆盖？"});
  EXPECT_EQ(prompts.shown().first().buttons, TiShi_ButtonsYesNo);
  EXPECT_EQ(prompts.shown().first().icon, TiShi_IconQuestion);

  prompts.answerFile(chosen).answer(TiShi_Yes);
  EXPECT_TRUE(BackupDB(*module));
  EXPECT_TRUE(prompts.sawText("数据库备份成功！"));
  Db copy;
  EXPECT_NO_THROW(copy.open(chosen, TestHome::defaultKey(), false));
}

// Choosing the live database file as the target fails with an error, and the connection, the data
// and the file's integrity all survive.
TEST_F(MaintenanceCommandsTest, BackupOverTheLiveDatabaseFailsAndTheProgramGoesOn) {
  addOwner("甲");
  prompts.answerFile(home.dbFile()).answer(TiShi_Yes);
  EXPECT_FALSE(BackupDB(*module));
  ASSERT_TRUE(prompts.sawText("数据库备份失败！"));
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_TRUE(module->isConnected());
  EXPECT_EQ(owners(db()), 1);
  EXPECT_EQ(scalar(db(), "PRAGMA integrity_check"), "ok");
}

// With the write lock held, the copy is still made and reported. BackDBPath cannot be written,
// though, so the message adds a notice and the path, and the setting stays empty.
TEST_F(MaintenanceCommandsTest, BackupIsDoneEvenWhenItsPathCannotBeRememberedAtOnce) {
  addOwner("甲");
  const QString chosen = home.file("busy.mdb");
  holdWriteLock();
  prompts.answerFile(chosen);
  EXPECT_TRUE(BackupDB(*module));
  // Released before the copy is opened, so nothing waits on the lock.
  writer.reset();
  ASSERT_EQ(prompts.shown().size(), 1);
  EXPECT_EQ(prompts.shown().first().text,
            "数据库备份成功！\n但数据库正忙，没有记下这个备份文件的位置：恢复数据时请自己选择\n" + chosen);
  EXPECT_TRUE(GetConfigStr(db(), "BackDBPath", "").isEmpty());
  Db copy;
  copy.open(chosen, TestHome::defaultKey(), false);
  EXPECT_EQ(owners(copy), 1);
  EXPECT_EQ(scalar(copy, "PRAGMA integrity_check"), "ok");
}

// The registered owner stands in for another connection. pickFile is overridden to record whether
// the owner was paused when the file dialog opened; afterwards the owner must have been resumed,
// even though the dialog was cancelled.
TEST_F(MaintenanceCommandsTest, BackupCommandPausesTheOtherConnections) {
  struct Owner : PausableConnectionOwner {
    bool paused = false;
    bool pausedDuringDialog = false;
    void pauseAndRelease() override { paused = true; }
    void resume() override { paused = false; }
  } upload;
  RegisterConnectionOwner(&upload);
  struct Watching : ScriptedPrompts {
    Owner *owner = nullptr;
    QString pickFile(const FileDialogRequest &request) override {
      owner->pausedDuringDialog = owner->paused;
      return ScriptedPrompts::pickFile(request);
    }
  } watching;
  watching.owner = &upload;
  watching.answerFile(QString());
  N_BeiFenDataClick(*module);
  // Unregistered before the local owner goes out of scope.
  UnregisterConnectionOwner(&upload);
  EXPECT_TRUE(upload.pausedDuringDialog);
  EXPECT_FALSE(upload.paused);
}

// ---------------------------------------------------------------- restore

TEST_F(MaintenanceCommandsTest, RestoreAsksThreeTimesAndStopsAtAnyNo) {
  const QStringList questions = {"确实要恢复数据？", "再次确实要恢复数据？", "再次再次确实要恢复数据？"};
  for (int no = 0; no < 3; ++no) {
    ScriptedPrompts script;
    for (int i = 0; i < no; ++i)
      script.answer(TiShi_Yes);
    script.answer(TiShi_No);
    N_HuiFuDataClick(*module, [](TMyDataModule &) {
      ADD_FAILURE() << "restored after a No";
      return true;
    });
    EXPECT_EQ(script.texts(), questions.mid(0, no + 1));
    EXPECT_TRUE(script.fileRequests.isEmpty());
    for (const ShownPrompt &shown : script.shown())
      EXPECT_EQ(shown.icon, TiShi_IconQuestion);
  }
  EXPECT_EQ(restarts, 0);
}

TEST_F(MaintenanceCommandsTest, RestoreOfTheLastBackupReplacesTheDatabaseAndRestarts) {
  addOwner("在备份里");
  const QString backup = home.file("last.mdb");
  prompts.answerFile(backup);
  ASSERT_TRUE(BackupDB(*module));
  // Added after the backup, so a correct restore leaves one owner.
  addOwner("备份之后");

  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(backup);
  // The restored file goes through the real upgrade. The dialog starts at the remembered backup
  // path, the command restarts once, and the log line lands in the restored database.
  N_HuiFuDataClick(*module, UpgradeAfterRestore({}));
  EXPECT_EQ(prompts.fileRequests.last().kind, FileDialogRequest::Kind::Open);
  EXPECT_EQ(prompts.fileRequests.last().directory, backup); // the last backup is offered
  EXPECT_EQ(prompts.fileRequests.last().filter, "mdb (*.mdb)");
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(owners(db()), 1);
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM RiZhi WHERE MiaoShu LIKE '恢复数据，操作人：店长%'"), "1");
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The upgrade of the restored file says why it failed, once, and the
// database is the one there was.
TEST_F(MaintenanceCommandsTest, RestoreOfABackupOfANewerProgramSaysSoAndKeepsTheDatabase) {
  addOwner("仍在");
  const QString backup = home.file("newer.mdb");
  prompts.answerFile(backup);
  ASSERT_TRUE(BackupDB(*module));
  {
    Db newer;
    newer.open(backup, TestHome::defaultKey(), /*create=*/false);
    // Marks the backup as written by version 9.5, newer than 9.43.
    newer.exec("UPDATE Versions SET Versions = '9.5'");
  }
  addOwner("备份之后");

  ScriptedPrompts seen;
  seen.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(backup);
  N_HuiFuDataClick(*module, UpgradeAfterRestore({}));
  // mid(3) skips the three questions, so the only other message is the newer-database text. The
  // database keeps both owners, no restart happens and no safety copy is left beside it.
  EXPECT_EQ(seen.texts().mid(3), QStringList{kDbNewerText});
  EXPECT_EQ(seen.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(owners(db()), 2);
  EXPECT_FALSE(QFileInfo::exists(SafetyCopyPath(home.dbFile())));
}

// A backup that went away between the file dialog and the copy.
TEST_F(MaintenanceCommandsTest, RestoreThatCannotCopySaysSoAndKeepsTheDatabase) {
  addOwner("仍在");
  const QString gone = home.file("gone.mdb");
  // The file was never written, so the copy itself fails after all three Yes answers.
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(gone);
  N_HuiFuDataClick(*module, [](TMyDataModule &) { return true; });
  EXPECT_EQ(restarts, 0);
  ASSERT_TRUE(prompts.sawText("数据库恢复失败！"));
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(owners(db()), 1);
}

// Older installations kept their data in Access files of the same names:
// such a file is refused with the reason, before anything is touched.
TEST_F(MaintenanceCommandsTest, RestoreOfAnAccessFileIsRefusedWithNothingChanged) {
  addOwner("仍在");
  // The data folder listing, hidden files included, is compared at the end to prove no file was
  // added or removed.
  const QStringList before = QDir(home.file("data")).entryList(QDir::Files | QDir::Hidden);
  const QString access = home.file("TSY[V9.43][2024-05-01 18：30：05].mdb");
  // A Jet database header followed by 4096 zero bytes, so the file has the shape of an Access
  // database rather than random data.
  writeFile(access, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\0'));
  prompts.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(access);
  N_HuiFuDataClick(*module, [](TMyDataModule &) {
    ADD_FAILURE() << "an Access file reached the upgrade";
    return true;
  });
  EXPECT_EQ(prompts.texts().last(), kRestoreAccessFile);
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(owners(db()), 1);
  EXPECT_EQ(QDir(home.file("data")).entryList(QDir::Files | QDir::Hidden), before);
}

// A file that is no database of this program is refused with the reason
// before anything is touched, as an Access file is: the upgrade would
// otherwise fail on it with a message that sends the shop to the maker.
TEST_F(MaintenanceCommandsTest, RestoreOfAFileThatIsNoBackupOfThisProgramIsRefusedWithNothingChanged) {
  addOwner("仍在");
  const QString empty = home.file("empty.mdb");
  writeFile(empty, {});
  const QString random = home.file("random.mdb");
  // An 8192-byte file filled by a formula, so it is neither empty nor a database.
  QByteArray bytes(8192, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char((i * 7919 + 13) % 251);
  writeFile(random, bytes);
  const QString foreign = home.file("notes.mdb");
  {
    Db other;
    // Opened with the program's key, so only the missing program tables set it apart from a
    // backup.
    other.open(foreign, TestHome::defaultKey());
    other.exec(
        "CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Text TEXT); INSERT INTO Notes (Text) VALUES ('x')");
  }
  const QStringList before = QDir(home.file("data")).entryList(QDir::Files | QDir::Hidden);

  // All three files must be refused with the same reason before the upgrade. The data folder and
  // the chosen file stay unchanged, no "-wal" file appears beside it, and no restore log line is
  // written.
  for (const QString &file : {empty, random, foreign}) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray chosen = readFile(file);
    ScriptedPrompts seen;
    seen.answer(TiShi_Yes).answer(TiShi_Yes).answer(TiShi_Yes).answerFile(file);
    N_HuiFuDataClick(*module, [](TMyDataModule &) {
      ADD_FAILURE() << "a file of no backup reached the upgrade";
      return true;
    });
    EXPECT_EQ(seen.texts().mid(3), QStringList{kRestoreNotABackup});
    EXPECT_EQ(seen.shown().last().icon, TiShi_IconError);
    EXPECT_EQ(seen.unexpected(), 0);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(owners(db()), 1);
    EXPECT_EQ(QDir(home.file("data")).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(readFile(file), chosen) << "the chosen file is only read";
    EXPECT_FALSE(QFileInfo::exists(file + "-wal"));
  }
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM RiZhi WHERE MiaoShu LIKE '恢复数据%'"), "0");
}

// Hidden from him is not enough: run without the settings right (a
// shortcut, a command board), neither command asks or changes anything.
TEST_F(MaintenanceCommandsTest, WithoutTheSettingsRightNeitherRestoreNorClearingRuns) {
  addOwner("仍在");
  // These rights lack one that the fixture's "_0_2_3_" carries. Both commands show only their
  // refusal messages, in order, and open no file dialog.
  CurrentSession().quanXian = "_22_37_43_69_";
  N_HuiFuDataClick(*module, [](TMyDataModule &) {
    ADD_FAILURE() << "restored without the right";
    return true;
  });
  N_ClearClick(*module);
  EXPECT_EQ(prompts.texts(), (QStringList{kNoRestoreRight, kNoClearRight}));
  EXPECT_TRUE(prompts.fileRequests.isEmpty());
  EXPECT_EQ(owners(db()), 1);
  EXPECT_EQ(restarts, 0);
}

// ---------------------------------------------------------------- clearing

TEST_F(MaintenanceCommandsTest, ClearingAsksThenClearsAndRestarts) {
  // The first No leaves the owner and shows the warning question. Yes clears the records, sets
  // HasClearTestData to "true", shows the re-login message and restarts once.
  addOwner("测试格主");
  prompts.answer(TiShi_No);
  N_ClearClick(*module);
  EXPECT_EQ(owners(db()), 1);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(prompts.shown().first().text, "这将数据库中的所有记录，是否继续？");
  EXPECT_EQ(prompts.shown().first().icon, TiShi_IconQuestion);

  prompts.answer(TiShi_Yes);
  N_ClearClick(*module);
  EXPECT_EQ(owners(db()), 0);
  EXPECT_EQ(GetConfigStr(db(), "HasClearTestData", ""), "true");
  EXPECT_EQ(prompts.texts().last(), "数据已经清空，请重新登陆！");
  EXPECT_EQ(restarts, 1);
}

// The trigger aborts any delete on KeHu with "kept", and the held lock outlasts the 100 ms busy
// time. Either way the message starts with the nothing-cleared wording and includes the reason,
// the owner stays, and HasClearTestData is not set.
TEST_F(MaintenanceCommandsTest, FailedClearingSaysSoAndChangesNothing) {
  addOwner("测试格主");
  struct Case {
    const char *what;
    std::function<void()> setUp;
    const char *reason;
  } cases[] = {
      {"a table refuses",
       [&] {
         db().exec("CREATE TRIGGER keep_owners BEFORE DELETE ON KeHu BEGIN SELECT "
                   "RAISE(ABORT, 'kept'); END");
       },
       "kept"},
      {"another connection holds the write lock past the busy time", [&] { holdWriteLock(); },
       "数据库正被另一个程序或窗口占用，请稍后再试。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Dropped at the start of each case, so the first case's trigger cannot decide the second.
    db().exec("DROP TRIGGER IF EXISTS keep_owners");
    c.setUp();
    ScriptedPrompts script;
    script.answer(TiShi_Yes);
    N_ClearClick(*module);
    // Releases the lock, if held, before the checks read the database.
    writer.reset();
    ASSERT_EQ(script.shown().size(), 2);
    const QString message = script.shown().last().text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("清空数据库失败，没有清空任何记录。")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    EXPECT_EQ(script.shown().last().icon, TiShi_IconError);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(owners(db()), 1);
    EXPECT_NE(GetConfigStr(db(), "HasClearTestData", ""), "true");
  }
}

// ---------------------------------------------------------------- compaction

TEST_F(MaintenanceCommandsTest, CompactionSaysHowItWent) {
  std::unique_ptr<Db> second;
  struct Case {
    const char *what;
    std::function<void()> setUp;
    const char *message;
  } cases[] = {
      {"free file", [] {}, "数据库压缩修复完成！"},
      {"file in use",
       [&] {
         second = std::make_unique<Db>();
         second->open(home.dbFile(), TestHome::defaultKey(), false);
       },
       "数据库压缩修复失败！"},
      {"compaction fails", [&] { QDir().mkpath(home.file("data/tmpDB.mdb")); }, "数据库压缩修复失败！"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompts script;
    c.setUp();
    N_CRDBClick(*module);
    // Closes the second connection, so the next case starts with the file free.
    second.reset();
    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_TRUE(module->isConnected());
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check"), "ok");
  }
}

// ---------------------------------------------------------------- SQL file

TEST_F(MaintenanceCommandsTest, SqlFileIsOnlyForTheMaintenanceRight) {
  // "_" has no right, and "_3_10_" and "_10_" lack 0 as a whole number, so none may run a file and
  // N_ExeSQLClick shows nothing; "_3_0_" may.
  for (const char *rights : {"_", "_3_10_", "_10_"}) {
    CurrentSession().quanXian = rights;
    EXPECT_FALSE(MayRunSqlFile(CurrentSession().quanXian)) << rights;
    N_ExeSQLClick(*module);
  }
  EXPECT_TRUE(prompts.shown().isEmpty());
  EXPECT_TRUE(prompts.fileRequests.isEmpty());
  EXPECT_TRUE(MayRunSqlFile("_3_0_"));
}

// A No after the warning ends the command before the file dialog. In the bad file the third
// statement fails, the first two inserts are rolled back, and the message names statement 3.
TEST_F(MaintenanceCommandsTest, SqlFileRunsAfterTheWarningAndRollsBackOnError) {
  const QString good = home.file("good.txt");
  // Written in GBK.
  writeFile(good, ToGbk("INSERT INTO KeHu (Name) VALUES ('甲');\nINSERT INTO KeHu (Name) VALUES ('乙');"));
  const QString bad = home.file("bad.txt");
  writeFile(bad, "INSERT INTO KeHu (Name) VALUES ('丙');\nINSERT INTO KeHu (Name) VALUES ('丁');\n"
                 "INSERT INTO KeHu (NoSuchColumn) VALUES (1);");

  prompts.answer(TiShi_No);
  N_ExeSQLClick(*module);
  EXPECT_EQ(prompts.shown().first().text, "确保执行的是官方发来的SQL文件！");
  EXPECT_EQ(prompts.shown().first().icon, TiShi_IconError);
  EXPECT_TRUE(prompts.fileRequests.isEmpty());

  prompts.answer(TiShi_Yes).answerFile(bad);
  N_ExeSQLClick(*module);
  EXPECT_EQ(prompts.fileRequests.last().filter, "Text (*.txt)");
  EXPECT_EQ(owners(db()), 0);
  EXPECT_TRUE(prompts.shown().last().text.contains("第3条语句")) << prompts.shown().last().text.toStdString();
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);

  // A file in the Chinese code page reads as well as a UTF-8 one.
  prompts.answer(TiShi_Yes).answerFile(good);
  N_ExeSQLClick(*module);
  EXPECT_EQ(prompts.texts().last(), "执行成功，请勿重复执行！！！");
  // Ordered by ID to show the statements ran in file order.
  EXPECT_EQ(scalar(db(), "SELECT group_concat(Name) FROM (SELECT Name FROM KeHu ORDER BY ID)"), "甲,乙");

  // So does one saved by an editor that starts its files with a byte-order mark.
  const QString marked = home.file("marked.txt");
  writeFile(marked, "\xEF\xBB\xBFINSERT INTO KeHu (Name) VALUES ('丙');");
  prompts.answer(TiShi_Yes).answerFile(marked);
  N_ExeSQLClick(*module);
  EXPECT_EQ(prompts.texts().last(), "执行成功，请勿重复执行！！！");
  // Two owners come from the GBK file and one from the marked file.
  EXPECT_EQ(owners(db()), 3);
}

// Each failure shows an error with the nothing-changed wording and writes a warning with the
// detail to the program log. A busy database shows kDatabaseBusy while the log keeps SQLite's
// "database is locked". No case leaves an owner, so the first insert of the missing-table case is
// rolled back.
TEST_F(MaintenanceCommandsTest, AFailingSqlFileIsShownAndItsDetailLogged) {
  const struct {
    const char *what;
    const char *sql;
    std::function<void()> setUp;
    QString shown, logged;
  } cases[] = {
      {"a missing table", "INSERT INTO KeHu (Name) VALUES ('甲');\nDELETE FROM NoSuchTable;", [] {},
       "执行失败，没有做任何修改。第2条语句：no such table: NoSuchTable",
       "running an SQL file: 第2条语句：no such table: NoSuchTable"},
      {"a statement refused", "PRAGMA rekey = 'other';", [] {},
       "执行失败，没有做任何修改。第1条语句（PRAGMA）不能执行：SQL文件只能修改数据和表结构。",
       "running an SQL file: 第1条语句（PRAGMA）不能执行"},
      {"the database held by another program", "INSERT INTO KeHu (Name) VALUES ('甲');",
       [&] { holdWriteLock(); }, kDatabaseBusy, "running an SQL file: database is locked"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = home.file("maker.txt");
    writeFile(path, c.sql);
    c.setUp();
    ProgramLogFile log;
    ScriptedPrompts script;
    script.answer(TiShi_Yes).answerFile(path);
    N_ExeSQLClick(*module);
    writer.reset();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().last().text, c.shown);
    EXPECT_EQ(script.shown().last().icon, TiShi_IconError);
    EXPECT_TRUE(log.text().contains(c.logged)) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("warning: running an SQL file:")) << log.text().toStdString();
    EXPECT_EQ(owners(db()), 0);
  }
}

TEST_F(MaintenanceCommandsTest, SqlFileOutsideDataAndSchemaIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char *what;
    QByteArray bytes;
    const char *message;
  } cases[] = {
      {"a NUL byte",
       QByteArray("INSERT INTO KeHu (Name) VALUES ('甲');\n") + '\0' +
           "INSERT INTO KeHu (Name) VALUES ('乙');",
       "执行失败，没有做任何修改。文件第2行有空字符（NUL），不是SQL文本文件。"},
      {"a new key", "INSERT INTO KeHu (Name) VALUES ('甲');\nPRAGMA rekey = 'other';",
       "执行失败，没有做任何修改。第2条语句（PRAGMA）不能执行：SQL文件只能修改数据和表结构。"},
      {"the key behind a comment",
       "/* from the maker */ pragma key='other';\nINSERT INTO KeHu (Name) VALUES ('甲');",
       "执行失败，没有做任何修改。第1条语句（PRAGMA）不能执行：SQL文件只能修改数据和表结构。"},
      {"another file", "INSERT INTO KeHu (Name) VALUES ('甲');\nATTACH DATABASE 'x.mdb' AS x KEY '';",
       "执行失败，没有做任何修改。第2条语句（ATTACH）不能执行：SQL文件只能修改数据和表结构。"},
      {"a rewrite of the file", "VACUUM;",
       "执行失败，没有做任何修改。第1条语句（VACUUM）不能执行：SQL文件只能修改数据和表结构。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = home.file("maker.txt");
    writeFile(path, c.bytes);
    ScriptedPrompts script;
    script.answer(TiShi_Yes).answerFile(path);
    N_ExeSQLClick(*module);
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(script.shown().last().icon, TiShi_IconError);
    EXPECT_EQ(owners(db()), 0);
    EXPECT_FALSE(db().inTransaction());
  }
  // The program's key still opens the file.
  module->closeLocalDB();
  Db reopened;
  ASSERT_NO_THROW(reopened.open(home.dbFile(), TestHome::defaultKey(), false));
  EXPECT_EQ(owners(reopened), 0);
}

} // namespace
