// The database, its -wal and -shm, backups, restored and compacted files and
// the program INI are their owner's alone, also when the umask would let
// everyone read them.
#include "data/PrivateFiles.h"
#include "data/Db.h"
#include "data/DbFiles.h"
#include "data/GlobalVar.h"
#include "data/InstanceLock.h"
#include "data/Maintenance.h"
#include "data/MyDataModule.h"
#include "data/Settings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The umask of a careless desktop session, for as long as the test runs.
class PermissiveUmask {
public:
  PermissiveUmask() : previous_(::umask(0)) {}
  ~PermissiveUmask() { ::umask(previous_); }

private:
  mode_t previous_;
};

::testing::AssertionResult isPrivate(const QString &path) {
  const int mode = FileMode(path);
  if (mode == kPrivateFileMode)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path.toStdString() << " has mode " << std::oct << mode;
}

void writeWorldReadable(const QString &path, const QByteArray &contents) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
  file.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
}

class PrivateFilesTest : public ::testing::Test {
protected:
  void startModule() {
    module = std::make_unique<TMyDataModule>(ResolveAppPath());
    MyDataModule = module.get();
    ASSERT_NO_THROW(module->DataModuleCreate());
  }
  void TearDown() override {
    module.reset();
    MyDataModule = nullptr;
    ReleaseInstanceLock();
  }

  PermissiveUmask permissiveUmask;
  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<TMyDataModule> module;
};

TEST_F(PrivateFilesTest, NewDatabaseItsLogAndTheIniArePrivate) {
  startModule();
  SetConfigStr(module->db(), "LabeledEdit_PiaoTitle", "小店"); // a write: the -wal holds it
  EXPECT_GT(QFile(home.dbFile() + "-wal").size(), 0);
  for (const char *file :
       {"data/TSYData.mdb", "data/TSYData.mdb-wal", "data/TSYData.mdb-shm", "TSYManager.ini"})
    EXPECT_TRUE(isPrivate(home.file(file)));

  // The INI stays private once QSettings has written it through its own
  // temporary file.
  module->ini().setValue("Config/LastUID", "店长");
  module->ini().sync();
  EXPECT_TRUE(isPrivate(home.file("TSYManager.ini")));
  EXPECT_EQ(QSettings(home.file("TSYManager.ini"), QSettings::IniFormat).value("Config/LastUID"), "店长");
}

TEST_F(PrivateFilesTest, FilesPutInPlaceArePrivate) {
  startModule();
  const QByteArray key = TestHome::defaultKey();
  const QString backup = home.file("backup.mdb");
  const QString plainCopy = home.file("plain-copy.mdb");
  // A file already there keeps neither its contents nor its rights.
  writeWorldReadable(backup, "an older file");

  struct Case {
    const char *what;
    std::function<void()> run;
    QString result;
  } cases[] = {
      {"backup", [&] { EXPECT_TRUE(BackupDatabase(*module, backup)); }, backup},
      {"copy of a closed file", [&] { CopyDatabaseFile(backup, home.file("copy.mdb"), key); },
       home.file("copy.mdb")},
      {"byte copy", [&] { ReplaceDatabaseFile(backup, plainCopy); }, plainCopy},
      {"restore",
       [&] {
         EXPECT_EQ(RestoreDatabase(*module, backup, "店长", [](TMyDataModule &m) { return m.db().isOpen(); }),
                   RestoreResult::Restored);
       },
       home.dbFile()},
      {"compaction", [&] { EXPECT_EQ(CompactDB(*module, home.dbFile(), key), CompactDone); }, home.dbFile()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_THROW(c.run());
    EXPECT_TRUE(isPrivate(c.result));
  }
  // The database in place still takes writes, and its new log is private.
  SetConfigStr(module->db(), "LabeledEdit_PiaoTitle", "压缩之后");
  EXPECT_TRUE(isPrivate(home.dbFile() + "-wal"));
}

TEST_F(PrivateFilesTest, FilesOfAnOlderVersionAreMadePrivateWhenOpened) {
  {
    startModule();
    module->ini().setValue("Config/LocalDBPassword", "vadrok");
    module->ini().sync();
    module.reset();
    ReleaseInstanceLock();
  }
  for (const char *file : {"data/TSYData.mdb", "TSYManager.ini"})
    ASSERT_EQ(::chmod(QFile::encodeName(home.file(file)).constData(), 0644), 0);

  startModule();
  for (const char *file : {"data/TSYData.mdb", "data/TSYData.mdb-wal", "TSYManager.ini"})
    EXPECT_TRUE(isPrivate(home.file(file)));
  EXPECT_EQ(module->localDBPassword(), "vadrok");
}

// A program folder the program makes: the INI, the database and the log
// are made in it, and none of them is anyone else's business.
TEST(PrivateFolders, ANewFolderIsItsOwnersOnlyAnExistingOneIsLeftAsItIs) {
  for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
    SCOPED_TRACE(mask);
    QTemporaryDir root;
    const mode_t previous = ::umask(mask);
    const QString folder = root.filePath("shops/小店");
    ASSERT_NO_THROW(CreatePrivateFolderIfMissing(folder + "/"));
    const QString shared = root.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    EXPECT_NO_THROW(CreatePrivateFolderIfMissing(shared));
    writeWorldReadable(root.filePath("a file"), "in the way");
    EXPECT_THROW(CreatePrivateFolderIfMissing(root.filePath("a file")), DbError);
    ::umask(previous);

    EXPECT_EQ(FileMode(folder), kPrivateFolderMode);
    EXPECT_EQ(FileMode(root.filePath("shops")), kPrivateFolderMode) << "made on the way to it";
    EXPECT_EQ(FileMode(shared), 0755) << "the executable's own folder may be shared";
  }
}

} // namespace
