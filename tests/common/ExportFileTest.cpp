// Exported files: written whole or not at all, with the user's normal mode.

#include "common/ExportFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Gives the permission bits of the file, or -1 when stat fails.
int modeOf(const QString &path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray contentsOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Umask {
  // The umask is process-wide, so the old mask is restored on destruction and later tests are not
  // affected.
  explicit Umask(mode_t mask) : saved(::umask(mask)) {}
  ~Umask() { ::umask(saved); }
  mode_t saved;
};

TEST(ExportFileTest, ReplacesWithTheUsersModeOnlyWhenCommitted) {
  // With umask 027, a new file's normal mode is 0666 & ~027 = 0640, which the committed file must
  // have instead of the old file's 0600.
  const Umask umask(027);
  QTemporaryDir dir;
  const QString path = dir.filePath("报表.htm");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
  {
    // Destroyed without commit: the old contents stay, and no temporary file is left behind
    // (Hidden also lists dot files).
    ExportFile abandoned(path);
    ASSERT_TRUE(abandoned.open());
    ASSERT_TRUE(abandoned.write("half"));
  }
  EXPECT_EQ(contentsOf(path), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"报表.htm"}));

  ExportFile file(path);
  ASSERT_TRUE(file.open());
  ASSERT_TRUE(file.write("new"));
  ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
  EXPECT_EQ(contentsOf(path), "new");
  EXPECT_EQ(modeOf(path), 0640);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"报表.htm"}));
}

TEST(ExportFileTest, AFolderThatCannotBeWrittenIsReported) {
  // In a missing folder, open fails with an error text, and commit after the failed open fails
  // too.
  ExportFile file("/nonexistent/folder/报表.htm");
  EXPECT_FALSE(file.open());
  EXPECT_FALSE(file.errorString().isEmpty());
  EXPECT_FALSE(file.commit());
}

} // namespace
