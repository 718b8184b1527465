// tsy-updater itself, on a throw-away program folder: a stand-in program
// that reports how it was started, a folder of downloads, and a short-lived
// process in place of the program that has to end first. A file made
// immutable stands for one that cannot be replaced.
#include "updates/UpdateInstall.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

  // After a failure: the old files, the old program started again, the
  // downloads kept for the next check, and the note for the operator.
  void expectOldSetKept(const QStringList &downloaded) {
    EXPECT_EQ(readFile(program()), standIn("old"));
    EXPECT_EQ(readFile(programFolder.filePath("started")), QByteArray("old /afterupgrade\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), downloaded);
    EXPECT_EQ(leftBeside(), QStringList{kUpdateFailureNoteName});
    const std::optional<UpdateFailure> note = TakeUpdateFailure(programFolder.path());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->folder, folder);
    EXPECT_FALSE(note->reason.isEmpty());
    EXPECT_FALSE(TakeUpdateFailure(programFolder.path())) << "the note is read once";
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
  expectOldSetKept({"TSYManager", "data"});
  EXPECT_TRUE(QFileInfo(programFolder.filePath("data")).isDir());
}

// Clears the immutable flag of a file again as it goes.
class ImmutableFile {
public:
  explicit ImmutableFile(const QString &path) : path_(path) { set_ = setImmutable(true); }
  ~ImmutableFile() {
    if (set_)
      setImmutable(false);
  }
  bool isSet() const { return set_; }

private:
  bool setImmutable(bool on) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  QString path_;
  bool set_ = false;
};

// The program is replaced first; the data file beside it then cannot be:
// the program goes back too, and the old program starts on its old files.
TEST_F(UpdaterTest, AReplacementThatFailsMidwayPutsEveryOldFileBack) {
  ASSERT_TRUE(writeFile(programFolder.filePath("说明.txt"), "旧版本"));
  ImmutableFile readOnly(programFolder.filePath("说明.txt"));
  if (!readOnly.isSet())
    GTEST_SKIP() << "a file cannot be made immutable here (it takes CAP_LINUX_IMMUTABLE)";
  ASSERT_TRUE(writeFile(folder + "/TSYManager", standIn("new")));
  ASSERT_TRUE(writeFile(folder + "/说明.txt", "新版本"));

  QProcess updater;
  startUpdater(updater);
  EXPECT_EQ(endProgramAndWait(updater), 1);
  expectOldSetKept({"TSYManager", "说明.txt"});
  EXPECT_EQ(readFile(programFolder.filePath("说明.txt")), QByteArray("旧版本"));
}

// Every point where putting the files in place can fail: the old set is
// whole again afterwards, a file the update adds is gone, and nothing is
// left beside the files.
TEST(InstallDownloadsTest, AllFilesOrNone) {
  // In the order they are put in place: the program (its old one aside,
  // then in), a new file (in), the data file (aside, then in).
  const QStringList names = {"TSYManager", QStringLiteral("新增.txt"), QStringLiteral("说明.txt")};
  for (int failing = 1; failing <= 6; ++failing) {
    SCOPED_TRACE(failing);
    QTemporaryDir programFolder, downloads;
    ASSERT_TRUE(writeFile(programFolder.filePath(names[0]), "old program"));
    ASSERT_TRUE(writeFile(programFolder.filePath(names[2]), "old data"));
    for (const QString &name : names)
      ASSERT_TRUE(writeFile(downloads.filePath(name), "new " + name.toUtf8()));
    int renames = 0;
    const QString reason =
        InstallDownloads(downloads.path(), programFolder.path(), [&](const QString &from, const QString &to) {
          return ++renames != failing && RenameFile(from, to);
        });
    const QStringList left = QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden);
    if (failing == 6) { // past the last rename: all in place
      EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
      EXPECT_EQ(renames, 5);
      EXPECT_EQ(left.size(), 3) << left.join(' ').toStdString();
      for (const QString &name : names)
        EXPECT_EQ(readFile(programFolder.filePath(name)), "new " + name.toUtf8());
      continue;
    }
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(readFile(programFolder.filePath(names[0])), QByteArray("old program"));
    EXPECT_EQ(readFile(programFolder.filePath(names[2])), QByteArray("old data"));
    EXPECT_EQ(left, (QStringList{names[0], names[2]}));
  }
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
