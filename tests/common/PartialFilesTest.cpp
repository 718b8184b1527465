// The half-written files of a program killed during an export are removed at
// its next start; nothing else beside the user's files is.
#include "common/PartialFiles.h"
#include "common/ExportFile.h"
#include "data/GlobalVar.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

QByteArray listed() {
  QFile list(PartialFilesListPath());
  return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

class PartialFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedAppPath_ = AppPath;
    AppPath = home.path();
  }
  void TearDown() override { AppPath = savedAppPath_; }

  TestHome home;
  QTemporaryDir folder;

private:
  QString savedAppPath_;
};

TEST_F(PartialFilesTest, AnExportKilledHalfWayIsRemovedAtTheNextStart) {
  const QString target = folder.filePath("报表.xlsx");
  // The user's own hidden file that looks like a temporary of ours.
  const QString own = folder.filePath(".报表-0badf00d.xlsx");
  QFile ownFile(own);
  ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
  ownFile.close();

  EXPECT_EXIT(
      {
        ExportFile file(target);
        if (file.open() && file.write("half"))
          ::kill(::getpid(), SIGKILL);
        std::_Exit(1);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_EQ(filesIn(folder.path()).size(), 2) << "the killed export's temporary is left";

  // Exports that finish or give up take their temporaries off the list.
  {
    ExportFile finished(target);
    ASSERT_TRUE(finished.open() && finished.write("whole") && finished.commit());
    ExportFile abandoned(target);
    ASSERT_TRUE(abandoned.open() && abandoned.write("half"));
  }
  EXPECT_EQ(listed().count('\n'), 1);

  RemovePartialFiles();
  EXPECT_EQ(filesIn(folder.path()), QStringList({".报表-0badf00d.xlsx", "报表.xlsx"}));
  EXPECT_TRUE(listed().isEmpty());
}

TEST_F(PartialFilesTest, WithoutAProgramFolderNothingIsListed) {
  AppPath.clear();
  ExportFile file(folder.filePath("报表.htm"));
  ASSERT_TRUE(file.open() && file.write("x") && file.commit());
  EXPECT_FALSE(QFile::exists(home.file("data/PartialFiles.lst")));
  RemovePartialFiles(); // nothing to do, nothing to fail
  EXPECT_EQ(filesIn(folder.path()), QStringList({"报表.htm"}));
}

} // namespace
