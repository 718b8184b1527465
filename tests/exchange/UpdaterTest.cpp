// tsy-updater itself, on a throw-away program folder: a stand-in program
// that reports how it was started, a folder of downloads, and a short-lived
// process in place of the program that has to end first.
#include "exchange/UpdateInstall.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The stand-in program writes "<version> <arguments>" beside itself.
QByteArray standIn(const char *version) {
  return QByteArray("#!/bin/sh\necho ") + version + " \"$@\" > \"$(dirname \"$0\")/started\"\n";
}

bool writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdaterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(programFolder.isValid() && downloadParent.isValid());
    ASSERT_TRUE(writeFile(program(), standIn("old")));
    ASSERT_TRUE(QFile::setPermissions(program(), QFile::permissions(program()) | QFile::ExeOwner));
    folder = downloadParent.filePath("TSYManager-update-test");
    ASSERT_TRUE(QDir().mkpath(folder));
    // In place of the program: a process that ends when the test says so.
    running.start("cat", {});
    ASSERT_TRUE(running.waitForStarted());
  }

  void TearDown() override {
    running.closeWriteChannel();
    running.waitForFinished();
  }

  QString program() const { return programFolder.filePath("TSYManager"); }

  // Starts the updater and waits until it waits for the program.
  void startUpdater(QProcess &updater) {
    updater.start(TSY_UPDATER, {program(), folder, QString::number(running.processId()), "+/afterupgrade0"});
    ASSERT_TRUE(updater.waitForStarted());
    ASSERT_TRUE(updater.waitForReadyRead(10000));
    EXPECT_TRUE(updater.readAllStandardOutput().contains("waiting for process"));
  }

  // Ends the program and waits for the updater's end and the restart.
  int endProgramAndWait(QProcess &updater) {
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished());
    EXPECT_TRUE(updater.waitForFinished(30000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !readFile(programFolder.filePath("started")).isEmpty(); }, 10000));
    return updater.exitCode();
  }

  QStringList leftBeside() const {
    return QDir(programFolder.path())
        .entryList(QDir::Files | QDir::Hidden)
        .filter(QRegularExpression("^\\."));
  }

  QTemporaryDir programFolder;
  QTemporaryDir downloadParent;
  QString folder;
  QProcess running;
};

TEST_F(UpdaterTest, ReplacesTheFilesOnceTheProgramHasEndedAndStartsItAgain) {
  ASSERT_TRUE(writeFile(folder + "/TSYManager", standIn("new")));
  ASSERT_TRUE(writeFile(folder + "/说明.txt", "新版本"));

  QProcess updater;
  startUpdater(updater);
  // Time enough for an updater that did not wait to have done everything;
  // one that waits cannot pass this however slow the machine.
  QTest::qWait(300);
  EXPECT_EQ(updater.state(), QProcess::Running) << "the program has not ended yet";
  EXPECT_EQ(readFile(program()), standIn("old"));
  EXPECT_FALSE(QFileInfo::exists(programFolder.filePath("started")));

  EXPECT_EQ(endProgramAndWait(updater), 0) << updater.readAllStandardError().toStdString();
  EXPECT_EQ(readFile(program()), standIn("new"));
  EXPECT_TRUE(QFile::permissions(program()) & QFile::ExeOwner) << "the replaced program keeps its rights";
  EXPECT_EQ(readFile(programFolder.filePath("说明.txt")), QByteArray("新版本"));
  EXPECT_EQ(readFile(programFolder.filePath("started")), QByteArray("new /afterupgrade\n"));
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the downloads are removed";
  EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(' ').toStdString();
}

TEST_F(UpdaterTest, AFileThatCannotBePutInPlaceLeavesEveryOldFile) {
  ASSERT_TRUE(writeFile(folder + "/TSYManager", standIn("new")));
  // A download named as a folder of the program's cannot replace it.
  ASSERT_TRUE(QDir(programFolder.path()).mkdir("data"));
  ASSERT_TRUE(writeFile(folder + "/data", "not a folder"));

  QProcess updater;
  startUpdater(updater);
  EXPECT_EQ(endProgramAndWait(updater), 1);
  EXPECT_EQ(readFile(program()), standIn("old"));
  EXPECT_TRUE(QFileInfo(programFolder.filePath("data")).isDir());
  EXPECT_EQ(readFile(programFolder.filePath("started")), QByteArray("old /afterupgrade\n"));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(' ').toStdString();
}

TEST(UpdaterArgumentsTest, TheParametersAskForTheRestartAndGiveItsArguments) {
  const struct {
    const char *parameters;
    bool restart;
    QStringList arguments;
  } cases[] = {
      {"+/afterupgrade0", true, {"/afterupgrade"}},
      {"+/afterupgrade1", true, {"/afterupgrade"}},
      {"+ 0", true, {}}, // an empty RestartParams is kept as " "
      {"/afterupgrade0", false, {}},
  };
  for (const auto &c : cases) {
    const RestartRequest request = ReadRestartParameters(QString::fromLatin1(c.parameters));
    EXPECT_EQ(request.restart, c.restart) << c.parameters;
    EXPECT_EQ(request.arguments, c.arguments) << c.parameters;
  }
  EXPECT_FALSE(ReadUpdaterArguments({"/p/TSYManager", "/tmp/f", "no pid", "+0"}));
  EXPECT_FALSE(ReadUpdaterArguments({"/p/TSYManager", "/tmp/f", "12"}));
}

} // namespace
