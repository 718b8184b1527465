// The start-up order with scripted steps over a real database.
#include "app/StartUp.h"
#include "app/ProgramSteps.h"
#include "data/Db.h"
#include "data/InstanceLock.h"
#include "data/MyDataModule.h"
#include "data/PrivateFiles.h"
#include "data/ProgramLog.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"
#include "updates/UpdateInstall.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

namespace {

// Records the name of each step RunProgram calls into order, so a test can compare the whole
// sequence as one comma-joined string; the public fields decide what createDataModule, runLogin
// and runMainWindow answer.
class RecordingSteps : public StartUpSteps {
public:
  explicit RecordingSteps(Db &db) : db_(db) {}

  // Logs "data" and answers connects, so setting connects to false shows which steps RunProgram
  // still takes after a failed connection.
  bool createDataModule() override { return log("data", connects); }
  Db &database() override { return db_; }
  void setApplicationTitle() override { log("title"); }
  void checkCompactReminder() override { log("compact"); }
  void loadGlobalConfig() override { log("config"); }
  // The mode is appended to the step name, so an upgrade with mode 1 is recorded as "upgrade1" in
  // the order.
  void upgradeDB(int mode) override { log(QStringLiteral("upgrade%1").arg(mode)); }
  int runLogin() override {
    log("login");
    return loginResult;
  }
  int runMainWindow() override {
    log("main");
    if (mainThrows)
      throw std::runtime_error("boom");
    return 0;
  }
  void freeDataModule() override { log("free"); }

  bool connects = true;
  // At 1 RunProgram goes on to the main window; at -1, as in CancelledLoginEndsWithoutMainWindow,
  // the order skips "main" but still ends with "free".
  int loginResult = 1;
  bool mainThrows = false;
  QStringList order;

private:
  // Appends the step, then returns result (true by default), so each override records and answers
  // in one line.
  bool log(const QString &step, bool result = true) {
    order << step;
    return result;
  }
  Db &db_;
};

class StartUpTest : public ::testing::Test {
protected:
  void SetUp() override { db = home.createDatabase(); }
  // Deletes every Versions row before inserting; an empty list leaves the table empty, and the
  // last case expects that to run like the normal order.
  void setVersions(const QStringList &versions) {
    db->exec("Delete from Versions");
    for (const QString &v : versions)
      Query(*db, "Insert into Versions(Versions) values(:V)").bind(":V", v).exec();
  }
  TestHome home;
  std::unique_ptr<Db> db;
  ScriptedPrompts prompts;
};

// Per case: "9.43" alone or with "9.42" runs the normal order; "9.42" and "8.1" add upgrade1
// between config and login; "9.5" runs normally but shows the server warning; no row at all runs
// normally without a warning.
TEST_F(StartUpTest, VersionDecidesBetweenNothingUpgradeAndWarning) {
  const QString normal = "data,title,compact,config,login,main,free";
  struct Case {
    QStringList versions;
    QString order;
    bool warned;
  } cases[] = {
      {{"9.43"}, normal, false},
      {{"9.42"}, "data,title,compact,config,upgrade1,login,main,free", false},
      {{"8.1"}, "data,title,compact,config,upgrade1,login,main,free", false},
      {{"9.5"}, normal, true},
      {{"9.43", "9.42"}, normal, false},
      {{}, normal, false},
  };
  for (const auto &c : cases) {
    setVersions(c.versions);
    // Each case checks the warning through its own ScriptedPrompts, made fresh inside the loop.
    ScriptedPrompts local;
    RecordingSteps steps(*db);
    // RunProgram returns 0 in every case, the warned one included.
    EXPECT_EQ(RunProgram(steps), 0);
    EXPECT_EQ(steps.order.join(','), c.order) << c.versions.join('/').toStdString();
    EXPECT_EQ(local.sawText("服务器端软件必须升级了！"), c.warned) << c.versions.join('/').toStdString();
  }
}

TEST_F(StartUpTest, CancelledLoginEndsWithoutMainWindow) {
  RecordingSteps steps(*db);
  steps.loginResult = -1;
  EXPECT_EQ(RunProgram(steps), 0);
  EXPECT_EQ(steps.order.join(','), "data,title,compact,config,login,free");
}

// After a failed connection only "free" follows "data", and the result is nonzero.
TEST_F(StartUpTest, UnreachableDatabaseEndsCleanly) {
  RecordingSteps steps(*db);
  steps.connects = false;
  EXPECT_NE(RunProgram(steps), 0);
  EXPECT_EQ(steps.order.join(','), "data,free");
}

// The program's own first step on a database its key does not open.
TEST_F(StartUpTest, ADatabaseThatCannotBeOpenedIsToldAndTheProgramEnds) {
  // Drops the test's own connection, so only ProgramSteps opens the database, with a password in
  // the INI that does not open it.
  db.reset();
  QSettings(home.file("TSYManager.ini"), QSettings::IniFormat)
      .setValue("Config/LocalDBPassword", "not-the-key");
  // No desktop session: the keyring answers at once.
  const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  // Points the session bus at a socket path under the test home that nothing creates.
  qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + home.file("no-bus")));
  ProgramSteps steps;
  // The real ProgramSteps: RunProgram returns 1 here.
  EXPECT_EQ(RunProgram(steps), 1);
  // The bus variable is restored before the checks on the boxes.
  if (bus.isEmpty())
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
  // Exactly one box, the local connection failure, with the error icon, and MyDataModule is left
  // null.
  EXPECT_EQ(prompts.texts(), QStringList{kLocalDbConnectFailed});
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
  EXPECT_EQ(MyDataModule, nullptr);
}

// An exception out of runMainWindow still reaches "free"; RunProgram returns 1 and shows the error
// box.
TEST_F(StartUpTest, ExceptionFromMainWindowIsReportedAndEndsCleanly) {
  RecordingSteps steps(*db);
  steps.mainThrows = true;
  EXPECT_EQ(RunProgram(steps), 1);
  EXPECT_EQ(steps.order.join(','), "data,title,compact,config,login,main,free");
  EXPECT_TRUE(prompts.sawText("软件在运行过程中遇到异常需要退出！"));
  EXPECT_EQ(prompts.shown().last().icon, TiShi_IconError);
}

// The first call finds the recorded failure, shows kUpdateNotInstalled and returns true; the
// second returns false, so the operator is told only once.
TEST_F(StartUpTest, AnUpdateThatWasNotInstalledIsToldOnce) {
  ASSERT_TRUE(
      WriteUpdateFailure(home.path(), {QStringLiteral("/tmp/TSYManager-update-x"), "cannot replace x"}));
  EXPECT_TRUE(TellOfUpdateNotInstalled(home.path()));
  EXPECT_TRUE(prompts.sawText(kUpdateNotInstalled));
  EXPECT_FALSE(TellOfUpdateNotInstalled(home.path()));
}

// An environment variable set while it lives.
class ScopedEnvironment {
public:
  // had_ tells an unset variable from one set to an empty value, so the destructor either restores
  // previous_ or unsets the variable.
  ScopedEnvironment(const char *name, const QString &value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name, QFile::encodeName(value));
  }
  ~ScopedEnvironment() {
    if (had_)
      qputenv(name_, previous_);
    else
      qunsetenv(name_);
  }
  // Copying is deleted so that only one destructor restores each variable.
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
  const char *name_;
  bool had_;
  QByteArray previous_;
};

// The first start in a program folder that does not exist yet: the folder
// is made owner-only before anything is written there, so the log keeps the
// start from its first line and the INI (which holds the key of the stored
// mail password where no keyring answers) is private from the start.
TEST(FirstStart, ANewProgramFolderIsOwnerOnlyWithItsLogAndIni) {
  QTemporaryDir parent;
  // Two levels of the path do not exist yet; both "shops" and its subfolder are checked to be
  // owner-only below.
  const QString folder = parent.filePath("shops/小店");
  {
    const ScopedEnvironment home("TSYMANAGER_HOME", folder);
    // No desktop session: the keyring answers at once, and the key goes to
    // the INI.
    const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + parent.filePath("no-bus"));
    // Under 0022 new folders and files would be readable by group and others; the modes checked
    // below must hold despite it, and the old umask is put back afterwards.
    const mode_t umask = ::umask(0022); // the desktop's usual
    ScriptedPrompts prompts;
    // The folder comes back with a trailing slash.
    EXPECT_EQ(PrepareProgramFolder(), folder + "/");
    {
      ProgramSteps steps;
      EXPECT_TRUE(steps.createDataModule());
    }
    RemoveProgramLog();
    ReleaseInstanceLock();
    ::umask(umask);
    EXPECT_EQ(prompts.unexpected(), 0) << prompts.texts().join(' ').toStdString();
  }

  // The parent folder made along the way gets the same private mode as the program folder.
  EXPECT_EQ(FileMode(folder), kPrivateFolderMode);
  EXPECT_EQ(FileMode(parent.filePath("shops")), kPrivateFolderMode);
  for (const QString &file : {QStringLiteral("TSYManager.ini"), kProgramLogName})
    EXPECT_EQ(FileMode(QDir(folder).filePath(file)), kPrivateFileMode) << file.toStdString();
  // With no keyring answering, a non-empty SecretKey is written to the INI.
  EXPECT_FALSE(QSettings(QDir(folder).filePath("TSYManager.ini"), QSettings::IniFormat)
                   .value("Config/SecretKey")
                   .toString()
                   .isEmpty());
  QFile log(QDir(folder).filePath(kProgramLogName));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The log's first line is the start message naming the folder, so nothing was logged before it.
  EXPECT_TRUE(text.section('\n', 0, 0).endsWith("info: the program starts in " + folder + "/"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("could not be made private")) << text.toStdString();
}

} // namespace
