// Files kept in the database: storing, restoring, and the operators' layout
// files.
#include "reports/StoredFiles.h"
#include "data/Db.h"
#include "data/GlobalVar.h"
#include "data/OperationError.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test gets a fresh database and home folder from TestHome. AppPath points at that home, and
// an operator with ID 2 is added to Users. SaveFileToDB and LoadFileFromDB move one file between
// disk and a MyFiles row by name, while SaveUserConfigsToDB and LoadUserConfigsFromDB do the same
// for every operator's CONFIG file. ScriptedPrompts records any prompt shown, so the tests can
// require that failures throw OperationError instead of showing anything. The helpers write and
// read files directly, and rows counts the stored entries.
class StoredFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = home.createDatabase();
    AppPath = home.path();
    Query(*db, "Insert into Users(ID, UID) values(2, 'cashier')").exec();
  }
  // Cleared so later tests do not resolve paths into this test's home.
  void TearDown() override { AppPath.clear(); }

  void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QByteArray read(const QString &path) {
    QFile file(path);
    // The marker can never equal expected content, so a file that should exist but does not fails
    // the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  int rows() {
    Query q(*db, "Select count(*) from MyFiles");
    q.next();
    return q.value(0).toInt();
  }

  TestHome home;
  ScriptedPrompts prompts;
  std::unique_ptr<Db> db;
  // Bytes that no text conversion would survive.
  const QByteArray binary = QByteArray("[Form]\r\nA=1\n\0\xff\xfe\x80", 16);
};

TEST_F(StoredFilesTest, FileComesBackByteForByte) {
  const QString path = home.file("CONFIG001.ini");
  write(path, binary);
  // The file is overwritten right after storing, so only a real restore brings the stored bytes
  // back.
  ASSERT_TRUE(SaveFileToDB(*db, path, "CONFIG001.ini"));
  write(path, "changed");
  ASSERT_TRUE(LoadFileFromDB(*db, path, "CONFIG001.ini"));
  // The bytes include a NUL and high bytes and keep their full length of 16, so equality shows
  // they were stored as raw bytes, not text.
  EXPECT_EQ(read(path), binary);
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(StoredFilesTest, StoringAgainReplacesTheStoredFile) {
  const QString path = home.file("a.ini");
  write(path, "first");
  SaveFileToDB(*db, path, "a.ini");
  write(path, "second");
  SaveFileToDB(*db, path, "a.ini");
  // A second store under the same name leaves one row, and restoring after the file is removed
  // gives the second content.
  EXPECT_EQ(rows(), 1);
  QFile::remove(path);
  LoadFileFromDB(*db, path, "a.ini");
  EXPECT_EQ(read(path), "second");
}

TEST_F(StoredFilesTest, NothingToStoreOrRestoreIsQuiet) {
  // A source file that does not exist returns false without throwing and stores nothing.
  EXPECT_FALSE(SaveFileToDB(*db, home.file("missing.ini"), "missing.ini"));
  EXPECT_EQ(rows(), 0);
  const QString path = home.file("kept.ini");
  write(path, "kept");
  // Restoring a name that was never stored returns false and leaves the file on disk as it was.
  EXPECT_FALSE(LoadFileFromDB(*db, path, "never-stored.ini"));
  EXPECT_EQ(read(path), "kept");
  EXPECT_TRUE(prompts.shown().isEmpty());
}

// The operator's message travels in the error for the window to show; the
// routine itself shows nothing.
QString thrownMessage(const std::function<void()> &call) {
  try {
    call();
  } catch (const OperationError &e) {
    return e.message();
  }
  // This marker keeps "nothing thrown" apart from a thrown empty message.
  return QStringLiteral("<nothing thrown>");
}

TEST_F(StoredFilesTest, FailuresThrowTheirMessages) {
  const QString folder = home.file("a-folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  // A folder cannot be read as a file, so storing it throws. Restoring a stored row onto the
  // folder's path throws as well.
  EXPECT_EQ(thrownMessage([&] { SaveFileToDB(*db, folder, "a-folder"); }), "在保存用户文件时发生错误！");

  write(home.file("x.ini"), "x");
  SaveFileToDB(*db, home.file("x.ini"), "x.ini");
  EXPECT_EQ(thrownMessage([&] { LoadFileFromDB(*db, folder, "x.ini"); }), "在恢复用户文件时发生错误！");
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(StoredFilesTest, LayoutFilesOfEveryOperatorGoBothWays) {
  write(home.file("CONFIG001.ini"), binary);
  // Operator 2 has no layout file: nothing is stored for him.
  SaveUserConfigsToDB(*db);
  // Saving a second time must still leave only one row.
  SaveUserConfigsToDB(*db);
  Query names(*db, "Select CName from MyFiles");
  ASSERT_TRUE(names.next());
  EXPECT_EQ(names.value(0).toString(), "CONFIG001.ini");
  EXPECT_FALSE(names.next());

  QFile::remove(home.file("CONFIG001.ini"));
  LoadUserConfigsFromDB(*db);
  EXPECT_EQ(read(home.file("CONFIG001.ini")), binary);
  // Restoring writes only the names that have rows, so operator 2 gets no file.
  EXPECT_FALSE(QFile::exists(home.file("CONFIG002.ini")));
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(StoredFilesTest, UnreadableOperatorsThrowTheirMessages) {
  // With Users dropped, the operator list cannot be read, and each routine throws its own message.
  db->exec("Drop Table Users");
  EXPECT_EQ(thrownMessage([&] { SaveUserConfigsToDB(*db); }), "保存文件到数据库是发生错误！");
  EXPECT_EQ(thrownMessage([&] { LoadUserConfigsFromDB(*db); }), "在加载用户配置文件时发生错误！");
  EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(StoredFilesTest, OneOperatorsFailureDoesNotStopTheOthers) {
  // Operator 1's layout "file" is a folder and cannot be read; operator 2's is stored all the same.
  ASSERT_TRUE(QDir().mkpath(home.file("CONFIG001.ini")));
  write(home.file("CONFIG002.ini"), binary);
  // The call throws because of operator 1's folder, yet operator 2's file is stored.
  EXPECT_EQ(thrownMessage([&] { SaveUserConfigsToDB(*db); }), "在保存用户文件时发生错误！");
  Query names(*db, "Select CName from MyFiles");
  ASSERT_TRUE(names.next());
  EXPECT_EQ(names.value(0).toString(), "CONFIG002.ini");
  EXPECT_FALSE(names.next());

  QFile::remove(home.file("CONFIG002.ini"));
  // A row for operator 1 is added so that restoring it hits the folder and throws, while operator
  // 2's file is still written back.
  Query(*db, "Insert Into MyFiles(CName, CValue) values('CONFIG001.ini', 'a')").exec();
  EXPECT_EQ(thrownMessage([&] { LoadUserConfigsFromDB(*db); }), "在恢复用户文件时发生错误！");
  EXPECT_EQ(read(home.file("CONFIG002.ini")), binary);
}

} // namespace
