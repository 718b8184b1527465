// The encrypted page size: new files get the program's 4 KB pages, files of
// older versions (1 KB pages) still open, read and write, and every copy the
// program makes of either opens again; compaction moves a file to 4 KB.
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/Maintenance.h"
#include "data/MyDataModule.h"
#include "data/Schema.h"
#include "tests/support/OldSchema.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString scalar(Db &db, const QString &sql) {
  Query q(db, sql);
  return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Inserts one owner by name through a bound parameter; every other column of KeHu takes its
// declared default.
void addOwner(Db &db, const QString &name) {
  Query(db, "INSERT INTO KeHu (Name) VALUES (:N)").bind(":N", name).exec();
}

// Opens the file on a connection that lives only inside this call, with the default key and false
// as the third argument of Db::open, and returns the page size that connection reports.
int pageSizeOf(const QString &path) {
  Db db;
  db.open(path, TestHome::defaultKey(), false);
  return db.pageSize();
}

TEST(PageSize, NewFilesHaveFourKilobytePagesAndOldOnesStillOpen) {
  TestHome home;
  const QString path = home.dbFile();
  // The new file gets a row before its page size is checked, so that the rewrite at the old page
  // size has data to carry over.
  home.createDatabase()->exec("INSERT INTO KeHu (Name) VALUES ('新')");
  EXPECT_EQ(pageSizeOf(path), Db::kPageSize);

  // Rewrites the file at the old page size under the same key; the block below checks that the
  // earlier row survived and that the file still takes a write.
  UseOldPageSize(path, TestHome::defaultKey());
  {
    Db old;
    old.open(path, TestHome::defaultKey(), false);
    EXPECT_EQ(old.pageSize(), Db::kOldPageSize);
    EXPECT_EQ(scalar(old, "SELECT Name FROM KeHu"), "新");
    addOwner(old, "旧");
    // integrity_check returns the single row "ok" for a sound file, and any other text fails the
    // comparison.
    EXPECT_EQ(scalar(old, "PRAGMA integrity_check"), "ok");
  }
  Db reader;
  // The read-only connection must see both rows, the one written at the new size and the one added
  // at the old size, and its insert must raise DbError.
  reader.openReadOnly(path, TestHome::defaultKey());
  EXPECT_EQ(scalar(reader, "SELECT count(*) FROM KeHu"), "2");
  EXPECT_THROW(reader.exec("INSERT INTO KeHu (Name) VALUES ('x')"), DbError);
  reader.close();

  // A wrong key is refused whatever the page size.
  const QString fresh = home.file("data/fresh.mdb");
  {
    Db created;
    // Opened with two arguments only, so a missing file is created; it is made at the program's
    // page size.
    created.open(fresh, TestHome::defaultKey());
    created.exec("CREATE TABLE A(X)");
  }
  // One file at each page size, so the WrongKey kind is checked for the old and the new layout
  // alike.
  for (const QString &file : {path, fresh}) {
    Db wrong;
    try {
      wrong.open(file, "not-the-key", false);
      ADD_FAILURE() << "wrong key accepted for " << file.toStdString();
    } catch (const DbError &e) {
      EXPECT_EQ(e.kind(), DbError::Kind::WrongKey);
    }
  }
}

class PageSizeMaintenance : public ::testing::Test {
protected:
  // The order matters: the file is filled and moved to the old page size before the data module
  // exists, so the module opens the old file; the global MyDataModule is set before
  // DataModuleCreate runs.
  void SetUp() override {
    // The shop's file was written by an older version.
    home.createDatabase()->exec("INSERT INTO KeHu (Name) VALUES ('老格主')");
    UseOldPageSize(home.dbFile(), TestHome::defaultKey());
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
  }
  // Undoes SetUp in reverse: the module goes before the global pointer is cleared, and the
  // instance lock is released so that the next test can start its own module.
  void TearDown() override {
    module.reset();
    MyDataModule = nullptr;
    ReleaseInstanceLock();
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};

TEST_F(PageSizeMaintenance, BackupsAndRestoresOfAnOldFileOpenAndCompactionMovesItToFourKilobytes) {
  Db &db = module->db();
  EXPECT_EQ(db.pageSize(), Db::kOldPageSize);

  const QString backup = home.file("old-backup.mdb");
  // A backup of the old file keeps its 1 KB pages.
  BackupDatabase(*module, backup);
  EXPECT_EQ(pageSizeOf(backup), Db::kOldPageSize);

  // This owner is added after the backup, so the restore must drop it: the count returns to the
  // one owner written in SetUp.
  addOwner(module->db(), "备份之后");
  // The check passed to RestoreDatabase accepts every restored module, so the result depends only
  // on the restore itself.
  ASSERT_EQ(RestoreDatabase(*module, backup, "店长", [](TMyDataModule &) { return true; }),
            RestoreResult::Restored);
  EXPECT_EQ(scalar(module->db(), "SELECT count(*) FROM KeHu"), "1");
  EXPECT_EQ(module->db().pageSize(), Db::kOldPageSize);

  // Compaction of the open file leaves the module's connection on the new page size, with the same
  // single row and a sound file.
  EXPECT_EQ(CompactDB(*module, home.dbFile(), TestHome::defaultKey()), CompactDone);
  EXPECT_EQ(module->db().pageSize(), Db::kPageSize);
  EXPECT_EQ(scalar(module->db(), "SELECT Name FROM KeHu"), "老格主");
  EXPECT_EQ(scalar(module->db(), "PRAGMA integrity_check"), "ok");

  // A backup of the compacted file has its pages, and opens.
  const QString newBackup = home.file("new-backup.mdb");
  // Backed up after compaction, so the copy must carry the 4 KB pages.
  BackupDatabase(*module, newBackup);
  EXPECT_EQ(pageSizeOf(newBackup), Db::kPageSize);
}

} // namespace
